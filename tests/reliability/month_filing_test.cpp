// A month's filing is never doubled nor half-written, with the real program: a run
// killed at any point leaves the SIM tables and the benefits exactly as they were and
// the next run equals an uninterrupted one; a month run twice warns, and with
// --replace-month equals one run; two generators on one body: one runs, the other is
// refused.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <functional>

#include "support/child_process.h"
#include "support/fault_checks.h"
#include "support/firebird_tools.h"
#include "support/programs.h"
#include "support/sample_fixture.h"
#include "fb/statement.h"
#include "fb/testing/test_database.h"

namespace reliability {
namespace {

// What a filing may change: the eight SIM tables and the benefit marks.
DatabaseRows filed(const DatabaseRows& rows) {
  DatabaseRows out;
  for (const std::string& table : simTableNames()) out[table] = rows.at(table);
  out["BENEFICIO"] = rows.at("BENEFICIO");
  return out;
}

// Every table's rows read through an engine (a server may still hold the file).
DatabaseRows rowsThrough(const db::ConnectParams& params) {
  db::Connection c = db::Connection::attach(params);
  DatabaseRows rows = allRows(c);
  c.commit();
  return rows;
}

bool gaugeStart(const std::string& line, const std::string& code) { return line.rfind(code + " 1/", 0) == 0; }

// A body filed once before (December), its rows before a run, and the rows after one
// complete run of the month.
class MonthFiling : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    original_ = new SampleFixture(SampleOptions{.agents = 400});
    addEarlierFiling(original_->database());
    before_ = new DatabaseRows(allRows(original_->database()));
    SampleFixture reference(SampleFixture::CopyOf{*original_});
    const ChildResult r = runChild(reference.tovrane({"--headless"}));
    ASSERT_EQ(r.exitStatus, 0) << r.describe();
    complete_ = new DatabaseRows(allRows(reference.database()));
  }
  static void TearDownTestSuite() {
    delete original_;
    delete before_;
    delete complete_;
  }
  static SampleFixture* original_;
  static DatabaseRows* before_;
  static DatabaseRows* complete_;
};
SampleFixture* MonthFiling::original_ = nullptr;
DatabaseRows* MonthFiling::before_ = nullptr;
DatabaseRows* MonthFiling::complete_ = nullptr;

TEST_F(MonthFiling, AKilledRunLeavesNothingAndTheNextRunIsWhole) {
  if (const std::string why = gfixUnavailableReason(); !why.empty()) GTEST_SKIP() << why;
  ASSERT_NE(filed(*before_), filed(*complete_)) << "the sample must file something";
  struct KillPoint {
    const char* name;
    std::function<bool(const std::string&)> at;
  } points[] = {
      {"as the agents begin", [](const std::string& l) { return gaugeStart(l, "AP"); }},
      {"during the payroll items", [](const std::string& l) { return midGauge(l, "AF"); }},
  };
  for (const KillPoint& p : points) {
    SCOPED_TRACE(p.name);
    SampleFixture body(SampleFixture::CopyOf{*original_});
    {
      Child run(body.tovrane({"--headless"}));
      ASSERT_TRUE(run.waitForErrorLine(p.at)) << run.wait().describe();
      run.kill(SIGKILL);
      EXPECT_EQ(run.wait().signal, SIGKILL);
    }
    const Validation v = validateDatabase(body.database());
    EXPECT_TRUE(v.passed) << v.output;
    EXPECT_EQ(filed(allRows(body.database())), filed(*before_)) << "a killed run left rows or marks behind";

    const ChildResult again = runChild(body.tovrane({"--headless"}));
    ASSERT_EQ(again.exitStatus, 0) << again.describe();
    EXPECT_EQ(linesWith(again.err, "[Aviso]"), std::vector<std::string>{}) << "nothing of the month was stored";
    EXPECT_EQ(allRows(body.database()), *complete_);
  }
}

// Held inside the totals: through a server, this test keeps uncommitted the SIMFP row
// the run's first total will take (same SEQ), so the run waits on it there; then the
// generator is killed, and the server loses its attachment.
TEST_F(MonthFiling, ARunKilledInsideTheTotalsLeavesNothing) {
  if (db::testing::availableEngines().size() < 2) GTEST_SKIP() << "no server for tests (ZANTRO_FB_SERVER unset)";
  SampleFixture body(SampleFixture::CopyOf{*original_});
  const db::ConnectParams remote = db::testing::paramsFor(db::testing::Engine::Server, body.database());
  {
    db::Connection holder = db::Connection::attach(remote);
    db::Statement next(holder, "select coalesce(max(SEQ), 0) + 1 from SIMFP");
    ASSERT_TRUE(next.openFirst());
    const long seq = static_cast<long>(next.asInteger(0));
    next.close();
    holder.execute("insert into SIMFP (SEQ, AM, TPDOCUMENT, CDTCMCE, DTVERORCA, DTCOMPFPAG, TPFOPAGAME, DTEMISFPAG, "
                   "CDORGAO, CDUNIDADE) values (" + std::to_string(seq) +
                   ", '199901', '958', '063', '199900', '199901', 'XX', '19990101', '99', '99')");
    Child run(body.tovrane({"--headless"}, {{9, remote.database}}));
    ASSERT_TRUE(run.waitForErrorLine([](const std::string& l) { return gaugeStart(l, "FP"); })) << run.wait().describe();
    // The run now waits on the held row (or is about to): it cannot commit before we let go.
    run.kill(SIGKILL);
    EXPECT_EQ(run.wait().signal, SIGKILL);
    holder.rollback();
  }
  EXPECT_EQ(filed(rowsThrough(remote)), filed(*before_));
  const ChildResult again = runChild(body.tovrane({"--headless"}, {{9, remote.database}}));
  ASSERT_EQ(again.exitStatus, 0) << again.describe();
  EXPECT_EQ(rowsThrough(remote), *complete_);
}

TEST_F(MonthFiling, AMonthRunTwiceWarnsAndReplacingItEqualsOneRun) {
  SampleFixture body(SampleFixture::CopyOf{*original_});
  ASSERT_EQ(runChild(body.tovrane({"--headless"})).exitStatus, 0);
  ASSERT_EQ(allRows(body.database()), *complete_);
  std::string simafRows;
  for (const auto& [table, rows] : filed(*complete_))
    if (table == "SIMAF") simafRows = "SIMAF " + std::to_string(rows.size() - before_->at("SIMAF").size());

  const std::filesystem::path report = body.folder() / "replace.json";
  const ChildResult replaced = runChild(body.tovrane({"--headless", "--replace-month", "--report", report.string()}));
  ASSERT_EQ(replaced.exitStatus, 0) << replaced.describe();
  EXPECT_EQ(allRows(body.database()), *complete_) << "replacing the month must equal one run";
  EXPECT_NE(fileContent(report).find("\"action\": \"replaced\""), std::string::npos) << fileContent(report);

  // Without a window and without an option, a stored month stops the run before it
  // writes anything: exit status 3, the counts and the two options.
  const ChildResult twice = runChild(body.tovrane({"--headless"}));
  ASSERT_EQ(twice.exitStatus, 3) << twice.describe();
  EXPECT_EQ(allRows(body.database()), *complete_) << "a refused run wrote something";
  const std::vector<std::string> warnings = linesWith(twice.err, "[Aviso]");
  ASSERT_EQ(warnings.size(), 1u) << twice.describe();
  for (const std::string& needle : {std::string("202401"), simafRows, std::string("Nada foi gravado"),
                                    std::string("--replace-month"), std::string("--add-to-month")})
    EXPECT_NE(warnings[0].find(needle), std::string::npos) << needle << " in " << warnings[0];

  const ChildResult added = runChild(body.tovrane({"--headless", "--add-to-month"}));
  ASSERT_EQ(added.exitStatus, 0) << added.describe();
  EXPECT_NE(added.err.find("(added)"), std::string::npos) << "the summary names the stored rows";
  EXPECT_NE(allRows(body.database()), *complete_) << "the run was not added to the month";
}

TEST_F(MonthFiling, TwoGeneratorsOnOneBodyOneRunsTheOtherIsRefused) {
  for (db::testing::Engine engine : db::testing::availableEngines()) {
    SCOPED_TRACE(db::testing::engineName(engine));
    SampleFixture body(SampleFixture::CopyOf{*original_});
    const db::ConnectParams params = db::testing::paramsFor(engine, body.database());
    const std::string& path = params.database;
    Child first(body.tovrane({"--headless"}, {{9, path}}));
    ASSERT_TRUE(first.waitForErrorLine([](const std::string& l) { return gaugeStart(l, "AP"); }))
        << first.wait().describe();
    first.kill(SIGSTOP);  // held in the middle of its run
    const ChildResult second = runChild(body.tovrane({"--headless"}, {{9, path}}));
    first.kill(SIGCONT);
    EXPECT_EQ(second.exitStatus, 1) << second.describe();
    bool named = false;
    for (const std::string& line : linesWith(second.err, "está em uso por outra geração"))
      named = named || line.find(path) != std::string::npos;
    EXPECT_TRUE(named) << second.describe();
    const ChildResult r = first.wait();
    EXPECT_EQ(r.exitStatus, 0) << r.describe();
    EXPECT_EQ(rowsThrough(params), *complete_) << "nothing doubled, nothing lost";
  }
}

}  // namespace
}  // namespace reliability
