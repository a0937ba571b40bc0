// The updater's procedure on a temporary workstation with a real embedded PADRAO.FDB:
// start-up and the database's place, the version check, the version files, the release
// record, and the end of the run.
#include <gtest/gtest.h>

#include "paths/path_error.h"
#include "updater/database_location.h"
#include "fb/error.h"
#include "updater/update_error.h"
#include "updater/updater.h"
#include "updater/testing/updater_fixture.h"

namespace updater {
namespace {

using testing::Place;
using testing::releaseMarker;
using testing::versionLine;
using testing::Workstation;

using Strings = std::vector<std::string>;

// This is the expected server name line for the local case: the server is localhost and the
// database lies under C:\ZANTRO\EXE. A connection failure message repeats this line after its
// fixed prefix.
constexpr const char* kLocalServerLine = "SERVER NAME=localhost:C:\\ZANTRO\\EXE\\PADRAO.FDB";
// The server name line of a network workstation: the server its NET USE output names.
std::string networkServerLine(const Workstation& w) { return "SERVER NAME=" + w.server + ":C:\\ZANTRO\\EXE\\PADRAO.FDB"; }
// These are the four texts the view records. A completed run shows kStarted then kCompleted as
// statuses, and a failed copy replaces the second with kNotCompleted. kOlder is the message shown
// when the waiting version does not pass the installed one.
constexpr const char* kStarted = "Atualização Iniciada, aguarde término do processo.";
constexpr const char* kCompleted = "Processo de atualização concluído.";
constexpr const char* kNotCompleted = "Não concluída, feche todos os modulos e tente novamente.";
constexpr const char* kOlder = "A versão atual é maior que a versão a ser atualizada.";

// ---------------------------------------------------------------- start-up

TEST(UpdaterStart, LocalCaseUsesThisMachineWithoutNetUse) {
  // The local place makes no service call at start-up: services.calls stays empty, so no NET USE
  // query runs and the database is reached on this machine.
  Workstation w(Place::Local);
  w.createDatabase("2503-A");
  auto u = w.updater();
  ASSERT_TRUE(u->create()) << ::testing::PrintToString(w.view.messageTexts());
  EXPECT_TRUE(u->connected());
  EXPECT_EQ(u->serverNameLine(), kLocalServerLine);
  EXPECT_EQ(w.services.calls, Strings{});
  EXPECT_EQ(w.view.installedVersion, "2503-A");
  // No release marker exists here, so release mode stays off. The view shows only the version read
  // from the database, with no message.
  EXPECT_FALSE(w.view.releaseMode);
  EXPECT_TRUE(w.view.messages.empty());
}

// The single call is the NET USE query for L:, with its output sent to C:\SERV.TXT. The server is
// read from that output and the folder from the INI's HOOT= line; here that line holds C:\ZANTRO\,
// which gives the folder C:\ZANTRO\EXE.
TEST(UpdaterStart, NetworkCaseTakesTheServerFromNetUseAndTheFolderFromTheIni) {
  Workstation w(Place::Network);
  w.createDatabase("2503-A");
  auto u = w.updater();
  ASSERT_TRUE(u->create()) << ::testing::PrintToString(w.view.messageTexts());
  EXPECT_EQ(w.services.calls, Strings{"netuse L: C:\\SERV.TXT"});
  EXPECT_EQ(u->server(), w.server);
  EXPECT_EQ(u->serverFolder(), "C:\\ZANTRO\\EXE");
  EXPECT_EQ(u->serverNameLine(), networkServerLine(w));
  EXPECT_NE(u->networkConfig().find("HOOT=C:\\ZANTRO\\"), std::string::npos);
  EXPECT_EQ(w.view.installedVersion, "2503-A");
}

TEST(UpdaterStart, AnEmptyHootMeansTheDefaultFolder) {
  Workstation w(Place::Network);
  w.createDatabase("2503-A");
  // HOOT= stands on the sixth line with nothing after it; an empty value still yields the default
  // folder instead of a refusal.
  w.write("L:\\INS\\ZANTRO.INI", "1\r\n2\r\n3\r\n4\r\n5\r\nHOOT=\r\n");
  auto u = w.updater();
  ASSERT_TRUE(u->create());
  EXPECT_EQ(u->serverFolder(), "C:\\ZANTRO\\EXE");
}

// The database that a made-up folder would reach exists: a silent fallback would connect.
TEST(UpdaterStart, ANetworkIniThatDoesNotSayWhereTheSystemIsStopsWithAMessage) {
  // Each case must leave exactly one message: the caption, the fixed prefix naming the INI, a
  // reason matched as a substring, and the closing sentence saying the update was not done.
  struct Case {
    const char* name;
    const char* ini;  // nullptr: no INI at all
    const char* reason;
  } cases[] = {
      {"missing", nullptr, "o arquivo não existe"},
      {"five lines", "1\r\n2\r\n3\r\n4\r\nHOOT=C:\\ZANTRO\\\r\n", "linha(s)"},
      {"HOOT= on the seventh line", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\nHOOT=C:\\ZANTRO\\\r\n", "não traz HOOT="},
      {"no trailing backslash", "1\r\n2\r\n3\r\n4\r\n5\r\nHOOT=C:\\ZANTRO\r\n", "terminar com \\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Workstation w(Place::Network);
    w.createDatabase("2503-A");
    // The missing case deletes the INI that the network workstation already holds, so create finds
    // no file at all.
    if (c.ini) w.write("L:\\INS\\ZANTRO.INI", c.ini);
    else std::filesystem::remove(w.native("L:\\INS\\ZANTRO.INI"));
    auto u = w.updater();
    // create returns false and connected() stays false, although the database reachable through
    // the default folder exists.
    EXPECT_FALSE(u->create());
    EXPECT_FALSE(u->connected());
    ASSERT_EQ(w.view.messages.size(), 1u);
    const auto& m = w.view.messages[0];
    EXPECT_EQ(m.caption, "Kelvast");
    EXPECT_TRUE(m.text.starts_with("Configuração de rede inválida em L:\\INS\\ZANTRO.INI: ")) << m.text;
    EXPECT_NE(m.text.find(c.reason), std::string::npos) << m.text;
    EXPECT_NE(m.text.find("A atualização não foi feita."), std::string::npos) << m.text;
  }
}

TEST(UpdaterStart, OnlyTheOutputOfThisNetUseQueryIsRead) {
  Workstation w(Place::Network);
  w.createDatabase("2503-A");
  w.write("C:\\SERV.TXT", "Nome remoto       \\\\localhost\\old\r\n");  // from an earlier run
  w.services.netUseOutput.reset();                                      // this query fails
  auto u = w.updater();
  // With the query failing the server stays empty, and the connection attempt uses a server name
  // line with nothing before the colon. This shows the old file's server was never read.
  EXPECT_FALSE(u->create());
  EXPECT_EQ(u->server(), "");
  EXPECT_EQ(w.view.messageTexts(),
            Strings{"Erro ao conectar o banco de dados, SERVER NAME=:C:\\ZANTRO\\EXE\\PADRAO.FDB"});
}

// The failure message is the fixed prefix plus the server name line and nothing more. A
// distinctive password is set in the settings so that every log line can be checked not to contain
// it.
TEST(UpdaterStart, AFailedConnectionShowsTheServerNameLineOnly) {
  Workstation w(Place::Local);  // no database
  Settings settings = Workstation::defaultSettings();
  settings.password = "secret-password-value";
  auto u = w.updater(settings);
  EXPECT_FALSE(u->create());
  ASSERT_EQ(w.view.messages.size(), 1u);
  EXPECT_EQ(w.view.messages[0].text, std::string("Erro ao conectar o banco de dados, ") + kLocalServerLine);
  EXPECT_EQ(w.view.messages[0].caption, "Kelvast");
  for (const auto& line : w.view.logLines) EXPECT_EQ(line.find("secret-password-value"), std::string::npos);
}

TEST(UpdaterStart, AReleaseMarkerSwitchesToReleaseMode) {
  // The loop runs the same checks for each place that can hold a database, with w.base as the
  // trace so that a failure names the place.
  for (const Place place : testing::placesWithADatabase()) {
    Workstation w(place);
    SCOPED_TRACE(w.base);
    w.createDatabase("2503-A");
    // The marker's four values are what a release row later holds, in the same order; this test
    // needs only the marker to be present.
    w.write(w.base + "\\TXT\\RELEASE.TXT", releaseMarker("R1", "14/03/2025", "2503-B", "x"));  // any case
    auto u = w.updater();
    ASSERT_TRUE(u->create());
    EXPECT_TRUE(w.view.releaseMode);
  }
}

TEST(UpdaterStart, WithoutTheVersionTableTheInstalledVersionStaysAsItStarted) {
  for (const Place place : testing::placesWithADatabase()) {
    Workstation w(place);
    SCOPED_TRACE(w.base);
    // Called with no version and false, createDatabase builds a database with TB_RELEASE but
    // without TB_VERSOES. create still succeeds, and the view keeps the starting value.
    w.createDatabase(std::nullopt, false);
    auto u = w.updater();
    ASSERT_TRUE(u->create());
    EXPECT_EQ(w.view.installedVersion, "0.0.0.0");
    EXPECT_FALSE(u->hasTable("TB_VERSOES"));
    EXPECT_TRUE(u->hasTable("TB_RELEASE"));
  }
}

// The server name is compared without regard to case, so LocalHost selects the embedded engine on
// the file the drive map gives for the C: path. Any other server yields the server:path form, and
// an empty server throws db::Error.
TEST(DatabaseLocation, LocalhostIsTheEmbeddedEngineOnTheMappedPathOthersGoOverTcp) {
  Workstation w(Place::Local);
  EXPECT_EQ(layerDatabaseFor("LocalHost", "C:\\ZANTRO\\EXE\\PADRAO.FDB", w.drives()),
            w.databaseFile().string());
  EXPECT_EQ(layerDatabaseFor("fs01", "C:\\ZANTRO\\EXE\\PADRAO.FDB", w.drives()), "fs01:C:\\ZANTRO\\EXE\\PADRAO.FDB");
  EXPECT_THROW(layerDatabaseFor("", "C:\\ZANTRO\\EXE\\PADRAO.FDB", w.drives()), db::Error);
}

// The mapped path would still contain a colon, so layerDatabaseFor must throw a PathError whose
// text mentions a symbolic link; returning normally counts as a failure.
TEST(DatabaseLocation, ARealPathWithAColonIsRefusedWithTheWayOut) {
  Workstation w(Place::Network);  // L: is a plain folder named "l:"
  try {
    layerDatabaseFor("localhost", "L:\\ZANTRO\\PADRAO.FDB", w.drives());
    ADD_FAILURE() << "accepted";
  } catch (const paths::PathError& e) {
    EXPECT_NE(std::string(e.what()).find("symbolic link"), std::string::npos) << e.what();
  }
}

// ---------------------------------------------------------------- the update

// A network workstation with installed version 2503-A and a release 2503-B waiting.
class UpdateTest : public ::testing::Test {
 protected:
  UpdateTest() : w(Place::Network) { w.createDatabase("2503-A"); }

  // Builds a fresh updater into u, so tests can inspect its state afterwards, and checks that
  // create succeeds, printing any messages if it does not. It then returns what activate reports.
  RunResult run() {
    u = w.updater();
    EXPECT_TRUE(u->create()) << ::testing::PrintToString(w.view.messageTexts());
    return u->activate();
  }
  // w.releaseFolder ends with a backslash, so names are appended directly. In the network place,
  // waiting("2503-B.VER", ...) writes L:\ZANTRO\EML\2503-B.VER, and at("\\EXE\\A.TXT") gives
  // L:\ZANTRO\EXE\A.TXT.
  void waiting(const std::string& name, const std::string& content) { w.write(w.releaseFolder + name, content); }
  std::string at(const std::string& relative) const { return w.base + relative; }

  Workstation w;
  std::unique_ptr<Updater> u;
};

TEST_F(UpdateTest, ACompletedUpdateCopiesRecordsTheReleaseAndStartsBrenlo) {
  // The source is written as Brenlo.exe while the version line names \EML\BRENLO.EXE; the
  // capitalised column still reaches it, and it replaces the old file in EXE.
  w.write(at("\\EML\\Brenlo.exe"), "new brenlo");
  w.write(at("\\EXE\\BRENLO.EXE"), "old brenlo");
  w.write(at("\\EML\\NOVO.INI"), "new ini");
  // No line names SETUP.EXE, yet it still leaves the release folder at the end of a completed run.
  w.write(at("\\EML\\SETUP.EXE"), "left in the release folder");
  // This marker in TXT supplies the release row; once the row is recorded, both the marker and the
  // packer in VER are removed.
  w.write(at("\\TXT\\release.txt"), releaseMarker("R2503-07", "14/03/2025 10:30:00", "2503-B", "Folha d'agua"));
  w.write(at("\\VER\\Strovel.exe"), "packer");
  // 'S' replaces an existing destination and removes its source. 'C' copies, and removes the
  // source, only when the destination is missing, which holds here for NOVO.INI in EXE.
  waiting("2503-B.VER", versionLine('S', "\\EML\\BRENLO.EXE", "\\EXE\\BRENLO.EXE") +
                            versionLine('C', "\\EML\\NOVO.INI", "\\EXE\\NOVO.INI"));

  EXPECT_EQ(run(), RunResult::Completed);

  EXPECT_EQ(w.read(at("\\EXE\\BRENLO.EXE")), "new brenlo");
  EXPECT_EQ(w.read(at("\\EXE\\NOVO.INI")), "new ini");
  EXPECT_EQ(w.filesIn(w.releaseFolder), Strings{});  // sources, version file and *.EXE gone
  EXPECT_TRUE(u->waitingFiles().empty());
  // The row holds the marker's values in order, with the day/month/year date turned into eight
  // digits, year first, and the time part dropped.
  EXPECT_EQ(w.releaseRows(), (std::vector<Strings>{{"R2503-07", "20250314", "2503-B", "Folha d'agua"}}));
  EXPECT_FALSE(w.exists(at("\\TXT\\release.txt")));
  EXPECT_FALSE(w.exists(at("\\VER\\Strovel.exe")));
  EXPECT_TRUE(w.view.messages.empty()) << ::testing::PrintToString(w.view.messageTexts());
  EXPECT_EQ(w.view.statuses, (Strings{kStarted, kCompleted}));
  EXPECT_EQ(w.view.waitingVersion, "2503-B");
  EXPECT_EQ(w.view.installedVersion, "2503-B");  // on the screen only:
  EXPECT_EQ(u->installedVersion(), "2503-B");
  // The animation is started once and stopped once per run, and a completed run hides the button.
  EXPECT_EQ(w.view.animationStarts, 1);
  EXPECT_EQ(w.view.animationStops, 1);
  EXPECT_TRUE(w.view.buttonHidden);
  // After the start-up NET USE query, a completed run makes two more calls: a wait of 5000 and the
  // start of the program in L:\EXE, the drive root's EXE folder rather than the base folder's.
  EXPECT_EQ(w.services.calls, (Strings{"netuse L: C:\\SERV.TXT", "wait 5000", "start L:\\EXE\\Brenlo.exe"}));
  // One log line is written for each version file carried out, naming its version.
  EXPECT_EQ(w.view.logLines, Strings{"Será atualizado para versão 2503-B"});
}

TEST_F(UpdateTest, TheInstalledVersionInTheDatabaseIsNeverWritten) {
  w.write(at("\\EML\\A.TXT"), "a");
  waiting("2503-B.VER", versionLine('S', "\\EML\\A.TXT", "\\EXE\\A.TXT"));
  ASSERT_EQ(run(), RunResult::Completed);
  // A second updater, created after the run, reads the installed version from the database again
  // and still gets 2503-A.
  auto again = w.updater();
  ASSERT_TRUE(again->create());
  EXPECT_EQ(again->installedVersion(), "2503-A");
}

TEST_F(UpdateTest, AnOlderVersionStopsAndEmptiesTheServerSideReleaseFolder) {
  // The installed 2503-C outranks the waiting 2503-B, so the run stops before any copy.
  w.setInstalledVersion("2503-C");
  // These two files sit in the server-side release folder C:\ZANTRO\EML, which is distinct from
  // the workstation's L:\ZANTRO\EML; only the server-side folder is emptied.
  w.write("C:\\ZANTRO\\EML\\PACOTE.ZIP", "server side");
  w.write("C:\\ZANTRO\\EML\\2503-C.VER", "server side");
  w.write(at("\\EML\\A.TXT"), "a");
  waiting("2503-B.VER", versionLine('S', "\\EML\\A.TXT", "\\EXE\\A.TXT"));

  EXPECT_EQ(run(), RunResult::Stopped);

  ASSERT_EQ(w.view.messages.size(), 1u);
  EXPECT_EQ(w.view.messages[0].text, kOlder);
  // This message carries a different caption and an information icon, unlike the error messages.
  EXPECT_EQ(w.view.messages[0].caption, "Kelvastdor");
  EXPECT_EQ(w.view.messages[0].icon, Icon::Information);
  EXPECT_EQ(w.filesIn("C:\\ZANTRO\\EML"), Strings{});
  EXPECT_EQ(w.filesIn(w.releaseFolder), (Strings{"2503-B.VER", "A.TXT"}));  // nothing copied
  EXPECT_FALSE(w.exists(at("\\EXE\\A.TXT")));
  EXPECT_TRUE(w.releaseRows().empty());
  EXPECT_EQ(w.services.calls, Strings{"netuse L: C:\\SERV.TXT"});  // no wait, no Brenlo.exe
}

// With no version file the waiting version is empty, which compares as older than 2503-A. The run
// stops with the same message and still empties the server-side folder.
TEST_F(UpdateTest, NothingWaitingCountsAsOlderThanAnyInstalledVersion) {
  w.write("C:\\ZANTRO\\EML\\OLD.TXT", "server side");
  EXPECT_EQ(run(), RunResult::Stopped);
  EXPECT_EQ(w.view.waitingVersion, "");
  EXPECT_EQ(w.view.messageTexts(), Strings{kOlder});
  EXPECT_EQ(w.filesIn("C:\\ZANTRO\\EML"), Strings{});
}

TEST_F(UpdateTest, TheComparisonReadsNumberAndLetter) {
  // Only the number's digits and the letter count. 25.03-A against 2503B compares 2503 with 2503
  // and then A with B, so the file is newer, and an equal version still completes. 2503-A stops
  // under an installed 2503-B, and 2503-Z stops under 2504, because the number decides before the
  // letter.
  struct Case {
    const char* installed;
    const char* file;
    RunResult result;
  } cases[] = {
      {"25.03-A", "2503B.VER", RunResult::Completed},
      {"2503-A", "2503-A.VER", RunResult::Completed},
      {"2503-B", "2503-A.VER", RunResult::Stopped},
      {"2504", "2503-Z.VER", RunResult::Stopped},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Workstation local(Place::Network);
    local.createDatabase(c.installed);
    local.write(local.releaseFolder + c.file, versionLine('S', "\\EML\\A.TXT", "\\EXE\\A.TXT"));
    local.write(local.base + "\\EML\\A.TXT", "a");
    auto up = local.updater();
    ASSERT_TRUE(up->create());
    EXPECT_EQ(up->activate(), c.result);
    // EXE\A.TXT must exist exactly when the case completes, and must be absent when it stops.
    EXPECT_EQ(local.exists(local.base + "\\EXE\\A.TXT"), c.result == RunResult::Completed);
  }
}

TEST_F(UpdateTest, ReleaseModeSkipsTheComparison) {
  // 2599-Z would stop a normal run; with the marker present the comparison is skipped, and both
  // the copy and the release row happen.
  w.setInstalledVersion("2599-Z");
  w.write(at("\\TXT\\release.txt"), releaseMarker("R1", "01/04/2025", "2503-B", "pacote"));
  w.write(at("\\EML\\A.TXT"), "a");
  waiting("2503-B.VER", versionLine('S', "\\EML\\A.TXT", "\\EXE\\A.TXT"));
  EXPECT_EQ(run(), RunResult::Completed);
  EXPECT_TRUE(w.view.releaseMode);
  EXPECT_EQ(w.read(at("\\EXE\\A.TXT")), "a");
  EXPECT_EQ(w.releaseRows().size(), 1u);
}

TEST_F(UpdateTest, CopyIfMissingLeavesAnExistingDestinationAndItsSource) {
  w.write(at("\\EML\\CONFIG.INI"), "new");
  w.write(at("\\EXE\\CONFIG.INI"), "the user's own");
  waiting("2503-B.VER", versionLine('C', "\\EML\\CONFIG.INI", "\\EXE\\CONFIG.INI"));
  // With CONFIG.INI already in EXE the 'C' line changes nothing: the user's file and the source
  // both stay. The line raises no message, and the version file is still deleted.
  EXPECT_EQ(run(), RunResult::Completed);
  EXPECT_EQ(w.read(at("\\EXE\\CONFIG.INI")), "the user's own");
  EXPECT_EQ(w.read(at("\\EML\\CONFIG.INI")), "new");
  EXPECT_TRUE(w.view.messages.empty());
  EXPECT_FALSE(w.exists(w.releaseFolder + "2503-B.VER"));
}

TEST_F(UpdateTest, ALineWhoseSourceIsItsDestinationNeverDeletesTheFile) {
  // Both paths are the base folder and the column in capitals: one file. Copying it
  // onto itself and deleting the source would lose its only copy.
  struct Case {
    const char* name;
    char action;
    const char* source;
    const char* destination;
  } cases[] = {
      {"same text", 'S', "\\EML\\UNICO.DAT", "\\EML\\UNICO.DAT"},
      {"same text in another case", 'S', "\\EML\\UNICO.DAT", "\\eml\\unico.dat"},
      {"copy only when missing", 'C', "\\EML\\UNICO.DAT", "\\eml\\unico.dat"},
  };
  for (const Case& c : cases) {
    Workstation ws(Place::Network);
    ws.createDatabase("2503-A");
    ws.write(ws.base + "\\EML\\UNICO.DAT", "the only copy");
    ws.write(ws.base + "\\EML\\B.TXT", "b");
    // The second line shows that the rest of the version file still runs after the self-copy line
    // is left alone.
    ws.write(ws.releaseFolder + "2503-B.VER", versionLine(c.action, c.source, c.destination) +
                                                  versionLine('S', "\\EML\\B.TXT", "\\EXE\\B.TXT"));
    auto up = ws.updater();
    ASSERT_TRUE(up->create()) << c.name;
    EXPECT_EQ(up->activate(), RunResult::Completed) << c.name;
    ASSERT_TRUE(ws.exists(ws.base + "\\EML\\UNICO.DAT")) << c.name;
    EXPECT_EQ(ws.read(ws.base + "\\EML\\UNICO.DAT"), "the only copy") << c.name;
    EXPECT_EQ(ws.read(ws.base + "\\EXE\\B.TXT"), "b") << c.name << ": the other lines are carried out";
    EXPECT_TRUE(ws.view.messages.empty()) << c.name << ": " << ::testing::PrintToString(ws.view.messageTexts());
    EXPECT_FALSE(ws.exists(ws.releaseFolder + "2503-B.VER")) << c.name;
  }
}

TEST_F(UpdateTest, AMissingSourceIsSkippedSilently) {
  // A source that does not exist raises no message, creates no destination and leaves the run
  // Completed.
  waiting("2503-B.VER", versionLine('S', "\\EML\\GONE.TXT", "\\EXE\\GONE.TXT"));
  EXPECT_EQ(run(), RunResult::Completed);
  EXPECT_TRUE(w.view.messages.empty());
  EXPECT_FALSE(w.exists(at("\\EXE\\GONE.TXT")));
}

TEST_F(UpdateTest, AVersionFileEndsAtItsFirstEmptyLine) {
  for (const char* name : {"A.TXT", "B.TXT", "D.TXT"}) w.write(at("\\EML\\") + name, name);
  // versionLine ends each line with a line break, so the extra "\r\n" makes an empty line. Parsing
  // stops there, and D.TXT stays uncopied in EML.
  waiting("2503-B.VER", versionLine('S', "\\EML\\A.TXT", "\\EXE\\A.TXT") +
                            versionLine('S', "\\EML\\B.TXT", "\\EXE\\B.TXT") + "\r\n" +
                            versionLine('S', "\\EML\\D.TXT", "\\EXE\\D.TXT"));
  EXPECT_EQ(run(), RunResult::Completed);
  EXPECT_TRUE(w.exists(at("\\EXE\\A.TXT")));
  EXPECT_TRUE(w.exists(at("\\EXE\\B.TXT")));
  EXPECT_FALSE(w.exists(at("\\EXE\\D.TXT")));
  EXPECT_TRUE(w.exists(at("\\EML\\D.TXT")));
}

TEST_F(UpdateTest, ThreeVersionFilesAreAllCarriedOutAndDeleted) {
  // The view's waiting version is the lowest of the three, 2503-B, while the log lists all three
  // in ascending order. The EXE listing also includes an entry named kelvast.
  for (const char* v : {"2503-B", "2503-C", "2503-D"}) {
    w.write(at("\\EML\\") + v + ".TXT", v);
    waiting(std::string(v) + ".VER", versionLine('S', "\\EML\\" + std::string(v) + ".TXT", "\\EXE\\" + std::string(v) + ".TXT"));
  }
  EXPECT_EQ(run(), RunResult::Completed);
  EXPECT_EQ(w.filesIn(at("\\EXE")), (Strings{"2503-B.TXT", "2503-C.TXT", "2503-D.TXT", "kelvast"}));
  EXPECT_EQ(w.filesIn(w.releaseFolder), Strings{});
  EXPECT_TRUE(u->waitingFiles().empty());
  EXPECT_EQ(w.view.waitingVersion, "2503-B");
  EXPECT_EQ(w.view.logLines, (Strings{"Será atualizado para versão 2503-B", "Será atualizado para versão 2503-C",
                                      "Será atualizado para versão 2503-D"}));
}

TEST_F(UpdateTest, ACopyFailureKeepsEveryVersionFileAndRecordsNothing) {
  w.write(at("\\EML\\A.TXT"), "a");
  w.write(at("\\EML\\B.TXT"), "b");
  w.write(at("\\EML\\C.TXT"), "c");
  w.write(at("\\TXT\\release.txt"), releaseMarker("R1", "14/03/2025", "2503-C", "x"));
  // The first line's destination folder does not exist, so its copy fails; the line after it and
  // the second version file are still carried out.
  waiting("2503-B.VER", versionLine('S', "\\EML\\A.TXT", "\\NOFOLDER\\A.TXT") +
                            versionLine('S', "\\EML\\B.TXT", "\\EXE\\B.TXT"));
  waiting("2503-C.VER", versionLine('S', "\\EML\\C.TXT", "\\EXE\\C.TXT"));

  EXPECT_EQ(run(), RunResult::NotCompleted);

  // The message joins the full source and destination paths, base folder included.
  EXPECT_EQ(w.view.messageTexts(), Strings{"Erro ao copiar L:\\ZANTRO\\EML\\A.TXT para L:\\ZANTRO\\NOFOLDER\\A.TXT"});
  EXPECT_EQ(w.view.messages[0].caption, "Kelvast");
  EXPECT_TRUE(u->errorFlag());
  EXPECT_EQ(w.read(at("\\EXE\\B.TXT")), "b");  // the other lines and files are still copied
  EXPECT_EQ(w.read(at("\\EXE\\C.TXT")), "c");
  // A.TXT stays because its copy failed, while B.TXT and C.TXT are gone because a replacing copy
  // removes its source. Both version files stay and remain listed as waiting.
  EXPECT_EQ(w.filesIn(w.releaseFolder), (Strings{"2503-B.VER", "2503-C.VER", "A.TXT"}));
  EXPECT_EQ(u->waitingFiles().size(), 2u);
  EXPECT_EQ(w.view.statuses, (Strings{kStarted, kNotCompleted}));
  EXPECT_TRUE(w.releaseRows().empty());
  // A failed run records no release and keeps the marker. It leaves the button visible and the
  // installed version on screen unchanged, yet it still waits and starts the program.
  EXPECT_TRUE(w.exists(at("\\TXT\\release.txt")));
  EXPECT_FALSE(w.view.buttonHidden);
  EXPECT_EQ(w.view.installedVersion, "2503-A");
  EXPECT_EQ(w.services.calls, (Strings{"netuse L: C:\\SERV.TXT", "wait 5000", "start L:\\EXE\\Brenlo.exe"}));
}

TEST_F(UpdateTest, AFailedReleaseRecordKeepsTheMarkerAndThePackerSilently) {
  // Each marker fails differently: a day and month out of range, the month written first (read day
  // first, which gives a month past twelve), only the marker's first line, and a first value of 40
  // characters, longer than its column. The run still completes; only the release step fails, and
  // it raises no message.
  struct Case {
    const char* name;
    std::string marker;
  } cases[] = {
      {"not a date", releaseMarker("R1", "32/13/2025", "2503-B", "x")},
      {"month first", releaseMarker("R1", "03/14/2025", "2503-B", "x")},
      {"one line only", "Release: R1\r\n"},
      {"refused by the database", releaseMarker(std::string(40, 'R'), "14/03/2025", "2503-B", "x")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Workstation local(Place::Network);
    local.createDatabase("2503-A");
    local.write(local.base + "\\TXT\\release.txt", c.marker);
    local.write(local.base + "\\VER\\Strovel.exe", "packer");
    local.write(local.base + "\\EML\\A.TXT", "a");
    local.write(local.releaseFolder + "2503-B.VER", versionLine('S', "\\EML\\A.TXT", "\\EXE\\A.TXT"));
    auto up = local.updater();
    ASSERT_TRUE(up->create());
    EXPECT_EQ(up->activate(), RunResult::Completed);
    // Calling recordRelease again after the run still fails for the same marker.
    EXPECT_FALSE(up->recordRelease());
    EXPECT_TRUE(local.view.messages.empty());
    EXPECT_TRUE(local.exists(local.base + "\\TXT\\release.txt"));
    EXPECT_TRUE(local.exists(local.base + "\\VER\\Strovel.exe"));
    EXPECT_TRUE(local.releaseRows().empty());
  }
}

TEST_F(UpdateTest, ReleaseValuesGoInAsValuesNotStatementText) {
  // The overlong first value makes the whole insert refused. The second marker has short values
  // full of quotes and statement characters, which must be stored exactly as written.
  // recordRelease works right after create, without activate.
  w.write(at("\\TXT\\release.txt"), releaseMarker("R'); DROP TABLE TB_VERSOES; --", "14/03/25", "2503-B", "o'k"));
  auto up = w.updater();
  ASSERT_TRUE(up->create());
  EXPECT_FALSE(up->recordRelease());  // the first value is longer than its column: refused whole
  w.write(at("\\TXT\\release.txt"), releaseMarker("R');--", "14/03/25", "'", "o'k"));
  EXPECT_TRUE(up->recordRelease());
  // The row shows each value unchanged and the two-digit year widened to four digits, and
  // TB_VERSOES still exists, so none of the text ran as a statement.
  EXPECT_EQ(w.releaseRows(), (std::vector<Strings>{{"R');--", "20250314", "'", "o'k"}}));
  EXPECT_TRUE(up->hasTable("TB_VERSOES"));
}

TEST_F(UpdateTest, PathsLeavingTheBaseFolderAreRefusedAsFailedCopies) {
  // The cases follow whyOutsideBase's reasons: a ".." part that climbs out, a drive letter at the
  // start or inside, a leading double backslash, and a path without a leading backslash.
  struct Case {
    const char* name;
    const char* source;
    const char* destination;
  } cases[] = {
      {"source climbs out", "\\..\\SECRET.TXT", "\\EXE\\SECRET.TXT"},
      {"destination climbs out", "\\EML\\A.TXT", "\\EXE\\..\\..\\A.TXT"},
      {"destination on a drive", "\\EML\\A.TXT", "C:\\A.TXT"},
      {"destination names a drive inside", "\\EML\\A.TXT", "\\C:\\A.TXT"},
      {"network path", "\\EML\\A.TXT", "\\\\SERVER\\SHARE\\A.TXT"},
      {"no leading backslash", "\\EML\\A.TXT", "EXTRA\\A.TXT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Workstation local(Place::Network);
    local.createDatabase("2503-A");
    // SECRET.TXT at the drive root is the file the first case would reach from L:\ZANTRO\..; it
    // must remain the only file there.
    local.write("L:\\SECRET.TXT", "secret");
    local.write(local.base + "\\EML\\A.TXT", "a");
    local.write(local.releaseFolder + "2503-B.VER", versionLine('S', c.source, c.destination));
    auto up = local.updater();
    ASSERT_TRUE(up->create());
    EXPECT_EQ(up->activate(), RunResult::NotCompleted);
    ASSERT_EQ(local.view.messages.size(), 1u);
    // The message is built from the raw column text, so a refused path appears as the base plus
    // the column. For example, L:\ZANTRO plus EXTRA\A.TXT reads L:\ZANTROEXTRA\A.TXT.
    EXPECT_EQ(local.view.messages[0].text,
              "Erro ao copiar " + local.base + c.source + " para " + local.base + c.destination);
    EXPECT_TRUE(up->errorFlag());
    EXPECT_EQ(local.filesIn("L:\\"), Strings{"SECRET.TXT"});
    EXPECT_EQ(local.filesIn("C:\\"), Strings{"SERV.TXT"});
    EXPECT_FALSE(local.exists(local.base + "\\EXE\\SECRET.TXT"));
    // base + "EXTRA" is L:\ZANTROEXTRA, where the case without a leading backslash would otherwise
    // write.
    EXPECT_FALSE(local.exists(local.base + "EXTRA"));
    EXPECT_TRUE(local.exists(local.base + "\\EML\\A.TXT"));
    EXPECT_TRUE(local.exists(local.releaseFolder + "2503-B.VER"));
  }
}

TEST_F(UpdateTest, PathsAreTheBaseFolderAndTheColumnInCapitals) {
  // The version file name, the action letter and both paths are in lower or mixed case. Because
  // the columns are capitalised, the file lands as NOVO.TXT and the mixed-case source is removed.
  w.write(at("\\Eml\\Novo.txt"), "novo");
  waiting("2503-B.ver", versionLine('s', "\\eml\\novo.txt", "\\exe\\novo.txt"));
  EXPECT_EQ(run(), RunResult::Completed);
  EXPECT_EQ(w.filesIn(at("\\EXE")), (Strings{"NOVO.TXT", "kelvast"}));
  EXPECT_FALSE(w.exists(at("\\Eml\\Novo.txt")));
}

TEST_F(UpdateTest, AVersionFileThatCannotBeReadStopsTheProcedureThere) {
  w.write(at("\\EML\\A.TXT"), "a");
  waiting("2503-B.VER", versionLine('S', "\\EML\\A.TXT", "\\EXE\\A.TXT"));
  u = w.updater();
  ASSERT_TRUE(u->create());
  // loadUpdates lists the waiting files; removing one afterwards means update finds it listed but
  // cannot read it.
  u->loadUpdates();
  std::filesystem::remove(w.native(w.releaseFolder + "2503-B.VER"));  // gone before it is read
  try {
    // update must throw an UpdateError that names the file; reaching the next line means the
    // procedure went on.
    u->update();
    ADD_FAILURE() << "the procedure went on";
  } catch (const UpdateError& e) {
    EXPECT_NE(std::string(e.what()).find(w.releaseFolder + "2503-B.VER"), std::string::npos) << e.what();
  }
  // After the throw the run is no longer marked running, the animation was stopped once, nothing
  // was copied and nothing was started.
  EXPECT_FALSE(u->running());
  EXPECT_EQ(w.view.animationStops, 1);
  EXPECT_FALSE(w.exists(at("\\EXE\\A.TXT")));
  EXPECT_EQ(w.services.started, Strings{});
  // The window stays open and the button runs the procedure again, on the same list.
  EXPECT_THROW(u->update(), UpdateError);
  EXPECT_FALSE(u->running());
}

TEST_F(UpdateTest, AVersionThatIsNotANumberStopsBeforeCopying) {
  w.write(at("\\EML\\A.TXT"), "a");
  // 25X3 is not a number, so activate throws an UpdateError before any copy and before the program
  // is started.
  waiting("25X3-B.VER", versionLine('S', "\\EML\\A.TXT", "\\EXE\\A.TXT"));
  u = w.updater();
  ASSERT_TRUE(u->create());
  EXPECT_THROW(u->activate(), UpdateError);
  EXPECT_FALSE(w.exists(at("\\EXE\\A.TXT")));
  EXPECT_TRUE(w.services.started.empty());
}

TEST_F(UpdateTest, WithoutTheVersionTableTheProgramEnds) {
  for (const Place place : testing::placesWithADatabase()) {
    Workstation local(place);
    SCOPED_TRACE(local.base);
    local.createDatabase(std::nullopt, false);
    local.write(local.base + "\\EML\\A.TXT", "a");
    local.write(local.releaseFolder + "2503-B.VER", versionLine('S', "\\EML\\A.TXT", "\\EXE\\A.TXT"));
    auto up = local.updater();
    ASSERT_TRUE(up->create());
    // The calls made during create are captured so the test can show that activate adds none: no
    // wait and no start.
    const Strings callsAtStart = local.services.calls;  // the network case's NET USE query
    EXPECT_EQ(up->activate(), RunResult::Stopped);
    EXPECT_EQ(local.view.messageTexts(), Strings{"Tabela de versões não existe. Contacte a zantro."});
    EXPECT_EQ(local.view.messages[0].caption, "Kelvast");
    EXPECT_FALSE(local.exists(local.base + "\\EXE\\A.TXT"));
    EXPECT_EQ(local.services.calls, callsAtStart);
  }
}

TEST_F(UpdateTest, AVersionFileThatCannotBeDeletedIsReportedAndTheProcedureGoesOn) {
  // The file's own line moves the version file away, so deleting it afterwards fails.
  waiting("2503-B.VER", versionLine('S', "\\EML\\2503-B.VER", "\\EXE\\2503-B.TXT"));
  EXPECT_EQ(run(), RunResult::Completed);
  // The deletion failure is only a message, not an error: the file stays listed as waiting,
  // errorFlag stays false, and the last status is still the completed one.
  EXPECT_EQ(w.view.messageTexts(), Strings{"ERRO ao excluir L:\\ZANTRO\\EML\\2503-B.VER"});
  EXPECT_EQ(u->waitingFiles(), Strings{"L:\\ZANTRO\\EML\\2503-B.VER"});
  EXPECT_FALSE(u->errorFlag());
  EXPECT_EQ(w.view.statuses.back(), kCompleted);
}

TEST_F(UpdateTest, ASecondRunCannotStartWhileOneIsGoing) {
  w.write(at("\\EML\\A.TXT"), "a");
  waiting("2503-B.VER", versionLine('S', "\\EML\\A.TXT", "\\EXE\\A.TXT"));
  std::vector<RunResult> clicks;
  // onProcessEvents runs while the view processes events during the run. Each call made while the
  // run is going stands for a button click, and every such call must return AlreadyRunning.
  w.view.onProcessEvents = [&] {
    if (u && u->running()) clicks.push_back(u->update());  // the button clicked while it runs
  };
  EXPECT_EQ(run(), RunResult::Completed);
  EXPECT_FALSE(clicks.empty());
  for (RunResult r : clicks) EXPECT_EQ(r, RunResult::AlreadyRunning);
  // The program is started once, and the statuses show a single run.
  EXPECT_EQ(w.services.started, Strings{"L:\\EXE\\Brenlo.exe"});
  EXPECT_EQ(w.view.statuses, (Strings{kStarted, kCompleted}));
}

TEST_F(UpdateTest, AMissingAnimationIsIgnored) {
  // With failAnimation set, the start is still attempted once; its failure raises no message and
  // does not stop the run.
  w.view.failAnimation = true;
  EXPECT_EQ(w.view.animationStarts, 0);
  w.write(at("\\EML\\A.TXT"), "a");
  waiting("2503-B.VER", versionLine('S', "\\EML\\A.TXT", "\\EXE\\A.TXT"));
  EXPECT_EQ(run(), RunResult::Completed);
  EXPECT_EQ(w.view.animationStarts, 1);
  EXPECT_TRUE(w.view.messages.empty());
}

TEST_F(UpdateTest, ABrenloThatCannotStartIsReported) {
  // failStart makes starting the program fail. The run still ends Completed, and that failure is
  // the only message, beginning with the text that names the executable.
  w.services.failStart = true;
  w.write(at("\\EML\\A.TXT"), "a");
  waiting("2503-B.VER", versionLine('S', "\\EML\\A.TXT", "\\EXE\\A.TXT"));
  EXPECT_EQ(run(), RunResult::Completed);
  ASSERT_EQ(w.view.messages.size(), 1u);
  EXPECT_TRUE(w.view.messages[0].text.starts_with("Não foi possível iniciar L:\\EXE\\Brenlo.exe")) << w.view.messages[0].text;
}

// The local case reads and writes under C:\ZANTRO and makes no NET USE query; after the wait it
// starts the program from C:\ZANTRO\EXE.
TEST(UpdaterLocal, TheLocalCaseUsesTheFixedFoldersOnC) {
  Workstation w(Place::Local);
  w.createDatabase("2503-A");
  w.write("C:\\ZANTRO\\EML\\A.TXT", "a");
  w.write("C:\\ZANTRO\\EML\\2503-B.VER", versionLine('S', "\\EML\\A.TXT", "\\EXE\\A.TXT"));
  auto u = w.updater();
  ASSERT_TRUE(u->create());
  EXPECT_EQ(u->activate(), RunResult::Completed);
  EXPECT_EQ(w.read("C:\\ZANTRO\\EXE\\A.TXT"), "a");
  EXPECT_EQ(w.services.calls, (Strings{"wait 5000", "start C:\\ZANTRO\\EXE\\Brenlo.exe"}));
}

TEST(UpdaterEnd, TheVersionPageOpensOnceWhenTheWindowGoes) {
  Workstation w(Place::Local);  // no database: the program ends at once, and still opens the page
  auto u = w.updater();
  EXPECT_FALSE(u->create());
  // The second destroy opens nothing more, so the page list keeps a single entry.
  u->destroy();
  u->destroy();
  EXPECT_EQ(w.services.pages, Strings{"https://example.invalid/versoes"});

  Settings none = Workstation::defaultSettings();
  // With versionPage empty, destroy opens no page, so the count stays at the one left by the first
  // updater.
  none.versionPage.clear();
  auto quiet = w.updater(none);
  quiet->destroy();
  EXPECT_EQ(w.services.pages.size(), 1u);
}

}  // namespace
}  // namespace updater
