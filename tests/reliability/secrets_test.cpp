// The database password comes from the environment (ISC_PASSWORD) only: it never
// appears in what the programs print, in the report they write, or in the command line
// that ps shows of a running program, whether the connection works or fails.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "support/child_process.h"
#include "support/firebird_tools.h"
#include "support/programs.h"
#include "support/sample_fixture.h"
#include "updater/testing/updater_fixture.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;

// The text shows the secret, or a large piece of it (a cut or quoted form).
bool shows(const std::string& text, const std::string& secret) {
  for (std::size_t at = 0; at + 8 <= secret.size(); ++at)
    if (text.find(secret.substr(at, 8)) != std::string::npos) return true;
  return false;
}

struct GeneratorCase {
  const char* name;
  std::vector<std::string> options;  // "{report}" and "{export}" stand for files of the case
  std::map<int, std::string> overrides;
  bool viaServer;                                       // the database path goes through the private server
  enum Password { Random, Servers, Default } password;  // Default: ISC_PASSWORD not set
  int exitStatus;
};

// The documented default the programs use when ISC_PASSWORD is not set.
constexpr const char* kDefaultPassword = "quillbark";

TEST(Secrets, TheGeneratorNeverShowsThePassword) {
  SampleFixture body;
  const std::string serverPassword = "srv-" + randomSecret();
  std::unique_ptr<PrivateServer> server;
  const std::string whyNoServer = PrivateServer::unavailableReason();
  if (whyNoServer.empty()) server = std::make_unique<PrivateServer>(serverPassword, 3091);
  const GeneratorCase cases[] = {
      {"a completed run with its report", {"--headless", "--report", "{report}"}, {}, false, GeneratorCase::Random, 0},
      {"the export", {"--export", "{export}"}, {}, false, GeneratorCase::Random, 0},
      {"a missing database",
       {"--headless", "--report", "{report}"},
       {{9, "/nonexistent/x.fdb"}},
       false,
       GeneratorCase::Random,
       1},
      {"no server on the port", {"--headless"}, {{9, "127.0.0.1/1:/x.fdb"}}, false, GeneratorCase::Random, 1},
      {"the default password, failing",
       {"--headless", "--report", "{report}"},
       {{9, "/nonexistent/x.fdb"}},
       false,
       GeneratorCase::Default,
       1},
      {"a wrong password at the server", {"--headless", "--report", "{report}"}, {}, true, GeneratorCase::Random, 1},
      {"a run through the server", {"--headless", "--report", "{report}"}, {}, true, GeneratorCase::Servers, 0},
  };
  for (const GeneratorCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.viaServer && !server) {
      std::cerr << "skipped case \"" << c.name << "\": " << whyNoServer << "\n";
      continue;
    }
    SampleFixture copy(SampleFixture::CopyOf{body});
    const fs::path report = copy.folder() / "report.json";
    const fs::path exported = copy.folder() / "export";
    fs::create_directories(exported);
    std::vector<std::string> options = c.options;
    for (std::string& o : options) {
      if (o == "{report}") o = report.string();
      if (o == "{export}") o = exported.string() + "/";
    }
    std::map<int, std::string> overrides = c.overrides;
    if (c.viaServer) overrides[9] = server->remotePath(copy.database());
    const std::string secret = c.password == GeneratorCase::Servers   ? serverPassword
                               : c.password == GeneratorCase::Default ? std::string(kDefaultPassword)
                                                                      : "pw-" + randomSecret();
    ChildCommand childRun = copy.tovrane(options, overrides);
    if (c.password == GeneratorCase::Default) {
      childRun.environment["ISC_PASSWORD"] = std::nullopt;
    } else {
      childRun.environment["ISC_PASSWORD"] = secret;
    }
    const ChildResult r = runChild(childRun);
    ASSERT_TRUE(r.exited()) << r.describe();
    EXPECT_EQ(r.exitStatus, c.exitStatus) << r.describe();
    EXPECT_FALSE(shows(r.out, secret)) << r.out;
    EXPECT_FALSE(shows(r.err, secret)) << r.err;
    EXPECT_FALSE(shows(r.err, serverPassword)) << r.err;
    if (fs::exists(report)) {
      EXPECT_FALSE(shows(fileContent(report), secret));
    }
    for (const auto& f : fs::directory_iterator(exported)) {
      EXPECT_FALSE(shows(fileContent(f.path()), secret));
    }
  }
  if (server) {
    EXPECT_FALSE(shows(commandLineOf(server->pid()), serverPassword)) << "the server's command line";
  }
}

// ps shows a running program's command line: the password is not on it.
TEST(Secrets, NotOnTheCommandLineOfARunningGenerator) {
  SampleFixture body(SampleOptions{.agents = 1500});
  const std::string secret = "pw-" + randomSecret();
  ChildCommand childRun = body.tovrane({"--headless"});
  childRun.environment["ISC_PASSWORD"] = secret;
  Child child(childRun);
  ASSERT_TRUE(child.waitForErrorLine([](const std::string& l) { return l.rfind("AP ", 0) == 0; }))
      << child.wait().describe();
  child.kill(SIGSTOP);  // held where it is while we look
  const std::string cmdline = commandLineOf(child.pid());
  const fs::path exe = executableOf(child.pid());
  child.kill(SIGCONT);
  EXPECT_EQ(fs::weakly_canonical(exe), fs::weakly_canonical(tovranePath()));
  EXPECT_NE(cmdline.find(body.database().string()), std::string::npos) << "not the run's command line";
  EXPECT_FALSE(shows(cmdline, secret));
  const ChildResult r = child.wait();
  EXPECT_EQ(r.exitStatus, 0) << r.describe();
  EXPECT_FALSE(shows(r.err + r.out, secret));
}

// The updater, connecting (the version check stops it: nothing is waiting) and failing
// to connect (no database), from drive C: as the payroll product starts it.
TEST(Secrets, TheUpdaterNeverShowsThePassword) {
  for (const bool withDatabase : {true, false}) {
    SCOPED_TRACE(withDatabase ? "connected" : "no database");
    updater::testing::Workstation w(updater::testing::Place::Local);
    if (withDatabase) w.createDatabase("2503-A");
    const std::string secret = "pw-" + randomSecret();
    ChildCommand childRun;
    childRun.program = kelvastPath();
    childRun.arguments = {"--headless"};
    childRun.workingDirectory = w.native("C:\\ZANTRO\\EXE");
    childRun.environment["ZANTRO_DRIVES"] = w.drives().root().string();
    childRun.environment["KELVAST_VERSION_PAGE"] = "";
    childRun.environment["ISC_PASSWORD"] = secret;
    const ChildResult r = runChild(childRun);
    ASSERT_TRUE(r.exited()) << r.describe();
    EXPECT_EQ(r.exitStatus, 1) << r.describe();
    EXPECT_FALSE(
        linesWith(r.err, withDatabase ? "A versão atual é maior" : "Erro ao conectar o banco de dados").empty())
        << r.describe();
    EXPECT_FALSE(shows(r.out + r.err, secret)) << r.describe();
  }
}

}  // namespace
}  // namespace reliability
