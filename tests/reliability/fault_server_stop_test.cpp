// The Firebird server stopped for real in the middle of a run: a private server of this
// test's own, its process killed by its id while the generator works through it. The
// run stops with the database's message and exit status 1; the rows committed before
// stay and nothing of the cut run does; the file passes gfix -v -full; the next run is
// whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "support/child_process.h"
#include "support/fault_checks.h"
#include "support/firebird_tools.h"
#include "support/programs.h"
#include "support/sample_fixture.h"
#include "fb/statement.h"

namespace reliability {
namespace {

// The password of the suite's servers, or one of this test's own.
std::string serverPassword() {
  const char* p = std::getenv("ISC_PASSWORD");
  return p && *p ? std::string(p) : "fault-" + randomSecret();
}

// The network failures the client library reports when its server goes away.
bool isLostConnectionMessage(const std::string& line) {
  for (const char* text : {"Error reading data from the connection", "Error writing data to the connection",
                           "connection shutdown", "Connection shutdown", "connection lost"})
    if (line.find(text) != std::string::npos) return true;
  return false;
}

TEST(Faults, TheServerKilledInTheMiddleOfARun) {
  if (const std::string why = PrivateServer::unavailableReason(); !why.empty()) GTEST_SKIP() << why;
  if (const std::string why = gfixUnavailableReason(); !why.empty()) GTEST_SKIP() << why;

  SampleFixture body(SampleOptions{.agents = 3000});
  addEarlierFiling(body.database());
  SampleFixture reference(SampleFixture::CopyOf{body});
  const ChildResult completeRun = runChild(reference.tovrane({"--headless"}));
  ASSERT_EQ(completeRun.exitStatus, 0) << completeRun.describe();
  const DatabaseRows complete = allRows(reference.database());
  const DatabaseRows before = allRows(body.database());

  const std::string password = serverPassword();
  PrivateServer server(password, 3077);
  const std::string remote = server.remotePath(body.database());
  ChildCommand childRun = body.tovrane({"--headless"}, {{9, remote}});
  childRun.environment["ISC_PASSWORD"] = password;
  Child run(childRun);
  ASSERT_TRUE(run.waitForErrorLine([](const std::string& l) { return midGauge(l, "AP"); })) << run.wait().describe();

  // Held between two agents while we look at what is committed, then the server goes.
  run.kill(SIGSTOP);
  DatabaseRows committed;
  {
    db::ConnectParams params;
    params.database = remote;
    params.password = password;
    db::Connection observer = db::Connection::attach(params);
    for (const std::string& table : simTableNames()) committed[table] = rowsOf(observer, table);
    observer.commit();
  }
  server.kill(SIGKILL);
  for (int i = 0; i < 600 && server.alive(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_FALSE(server.alive()) << "the server outlived SIGKILL";
  run.kill(SIGCONT);
  const ChildResult r = run.wait();

  ASSERT_TRUE(r.exited()) << r.describe();
  EXPECT_EQ(r.exitStatus, 1) << r.describe();
  bool shown = false;
  for (const std::string& line : linesWith(r.err, "[Tovrane] ")) shown = shown || isLostConnectionMessage(line);
  EXPECT_TRUE(shown) << r.describe();

  const Validation first = validateDatabase(body.database());
  EXPECT_TRUE(first.passed) << first.output;
  const Validation second = validateDatabase(body.database());  // orphan pages released by the first
  EXPECT_TRUE(second.passed && second.output.find("Number of") == std::string::npos) << second.output;

  const DatabaseRows after = allRows(body.database());
  EXPECT_EQ(wholeOrAbsent(before, complete, after), std::vector<std::string>{});
  // The run is one transaction: nothing of it outlives the lost server, and the next
  // run is whole.
  for (const std::string& table : simTableNames())
    EXPECT_EQ(after.at(table), before.at(table)) << table << ": rows of the cut run stayed";
  EXPECT_EQ(after.at("BENEFICIO"), before.at("BENEFICIO")) << "benefit marks of the cut run stayed";
  const ChildResult again = runChild(body.tovrane({"--headless"}));
  ASSERT_EQ(again.exitStatus, 0) << again.describe();
  EXPECT_EQ(allRows(body.database()), complete);
  for (const auto& [table, rows] : committed)
    for (const std::string& row : rows)
      EXPECT_TRUE(std::binary_search(after.at(table).begin(), after.at(table).end(), row))
          << table << ": a row committed before the fault is gone";
}

}  // namespace
}  // namespace reliability
