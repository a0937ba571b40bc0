// The run without a window: what reaches standard error and the exit status.
#include <gtest/gtest.h>

#include <sstream>

#include "updater/headless.h"
#include "updater/testing/updater_fixture.h"

namespace updater {
namespace {

using testing::Place;
using testing::versionLine;
using testing::Workstation;

// The exit status and everything the view wrote.
struct HeadlessRun {
  int status;
  std::string output;
};

// Builds the updater on the workstation fixture with default settings, capturing the view's lines
// in a string stream.
HeadlessRun runOn(Workstation& w) {
  std::ostringstream err;
  StreamView view(err);
  Updater u(w.folders(), w.drives(), w.services, view, Workstation::defaultSettings());
  const int status = runHeadless(u, view);
  return {status, err.str()};
}

// Network workstation at 2503-A, with release 2503-B copying \EML\A.TXT to \EXE\A.TXT. It must
// exit 0, print both versions and the completion line, start the sibling program once from L:\EXE
// and record one page.
TEST(Headless, ACompletedUpdateExitsWithZero) {
  Workstation w(Place::Network);
  w.createDatabase("2503-A");
  w.write(w.base + "\\EML\\A.TXT", "a");
  w.write(w.releaseFolder + "2503-B.VER", versionLine('S', "\\EML\\A.TXT", "\\EXE\\A.TXT"));
  const HeadlessRun run = runOn(w);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Sua versão atual é : 2503-A\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Nova versão 2503-B\n"), std::string::npos);
  EXPECT_NE(run.output.find("Processo de atualização concluído.\n"), std::string::npos);
  EXPECT_EQ(w.services.started, std::vector<std::string>{"L:\\EXE\\Brenlo.exe"});
  EXPECT_EQ(w.services.pages.size(), 1u);
}

// Every case runs on every place that has a database. Each run must exit 1, print the case's line
// and still record exactly one page.
TEST(Headless, EveryOtherEndExitsWithOneAndSaysWhy) {
  struct Case {
    const char* name;
    void (*prepare)(Workstation&);
    const char* line;  // "" for the server name line
  } cases[] = {
      {"no database", [](Workstation&) {}, ""},
      {"older version",
       [](Workstation& w) {
         // Installed 2504-A is newer than the waiting 2503-B.
         w.createDatabase("2504-A");
         w.write(w.releaseFolder + "2503-B.VER", versionLine('S', "\\EML\\A.TXT", "\\EXE\\A.TXT"));
       },
       "[Kelvastdor] A versão atual é maior que a versão a ser atualizada.\n"},
      {"copy failure",
       [](Workstation& w) {
         w.createDatabase("2503-A");
         w.write(w.base + "\\EML\\A.TXT", "a");
         // The destination \NONE\A.TXT is what makes this the copy-failure case.
         w.write(w.releaseFolder + "2503-B.VER", versionLine('S', "\\EML\\A.TXT", "\\NONE\\A.TXT"));
       },
       "Não concluída, feche todos os modulos e tente novamente.\n"},
      {"version that is not a number",
       [](Workstation& w) {
         w.createDatabase("2503-A");
         // "25X3" fails as an integer, and the error arrives under the Kelvast caption.
         w.write(w.releaseFolder + "25X3-B.VER", versionLine('S', "\\EML\\A.TXT", "\\EXE\\A.TXT"));
       },
       "[Kelvast] '25X3' não é um valor inteiro válido\n"},
  };
  for (const Place place : testing::placesWithADatabase()) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (place == Place::Local ? " (local)" : " (network)"));
      Workstation w(place);
      c.prepare(w);
      // Local runs name "localhost" in the message, and network runs name the fixture's server;
      // the path is the same for both.
      const std::string server = place == Place::Local ? "localhost" : w.server;
      const std::string line = *c.line ? std::string(c.line)
                                       : "[Kelvast] Erro ao conectar o banco de dados, SERVER NAME=" + server +
                                             ":C:\\ZANTRO\\EXE\\PADRAO.FDB\n";
      const HeadlessRun run = runOn(w);
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.output.find(line), std::string::npos) << run.output;
      EXPECT_EQ(w.services.pages.size(), 1u);  // the window's end, whatever ended the run
    }
  }
}

}  // namespace
}  // namespace updater
