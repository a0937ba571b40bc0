// A run on a month the SIM tables already hold, a run's writes made durable only at
// its end, and one run per body at a time.
#include "stored_month.h"

#include <gtest/gtest.h>

#include "generation_run.h"
#include "run_context.h"
#include "run_lock.h"
#include "statement.h"
#include "test_body.h"

using gen::testing::BodyDatabase;
using gen::testing::insertRow;
using gen::testing::RecordingUi;

namespace {

// Files item rows (SIMIR) and an AF row of a competence, and one benefit with its
// start marked in that competence and its end still pending.
void fileMonth(db::Connection& c, const std::string& am, int items) {
  // Item codes run 2110, 2111 and on, so one month's rows never share a code.
  for (int i = 0; i < items; ++i)
    insertRow(c, "SIMIR", {{"AM", am}, {"TPDOCUMENT", std::string("954")}, {"CDITEMREMU", "21" + std::to_string(10 + i)}});
  // One SIMAF row per competence, with the competence in both AM and DTCOMPFPAG.
  insertRow(c, "SIMAF", {{"AM", am}, {"DTVERORCA", std::string("202400")}, {"CDORGAO", std::string("01")},
                         {"CDUNIDADE", std::string("02")}, {"DTCOMPFPAG", am}, {"TPFOPAGAME", std::string("AN")},
                         {"DTEMISFPAG", std::string("20240110")}, {"CDCPFAGENT", std::string("1")},
                         {"FRMINGRESS", std::string("1")}, {"TIPOVINCUL", std::string("1")},
                         {"NUEXPENOME", std::string("1")}, {"CDITEMREMU", std::string("2101")},
                         {"VLITEMREMU", 100.0}});
}

// A BENEFICIO row whose start and end marks, each a status with a competence, are what replacing a
// month is checked against.
void addBenefit(db::Connection& c, const std::string& matricula, const std::string& startStatus,
                const std::string& startAm, const std::string& endStatus, const std::string& endAm) {
  insertRow(c, "BENEFICIO", {{"MATRICULA", matricula}, {"TIPO_BENEFICIARIO", std::string("2")},
                             {"STATUS_TRIB_INICIO", startStatus}, {"AM_TRIB_INICIO", startAm},
                             {"STATUS_TRIB_FIM", endStatus}, {"AM_TRIB_FIM", endAm}});
}

// An attachment outside any RunContext, which sees none of a run's uncommitted writes.
db::Connection attach(const BodyDatabase& body) {
  return db::Connection::attach(db::testing::paramsFor(db::testing::Engine::Embedded, body.file()));
}

long countWhere(db::Connection& c, const std::string& table, const std::string& condition) {
  db::Statement st(c, "select count(*) from " + table + " where " + condition);
  st.openFirst();
  return static_cast<long>(st.asInteger(0));
}

std::vector<std::string> benefitMarks(db::Connection& c) {
  db::Statement st(c, "select MATRICULA, STATUS_TRIB_INICIO, AM_TRIB_INICIO, STATUS_TRIB_FIM, AM_TRIB_FIM "
                      "from BENEFICIO order by MATRICULA");
  std::vector<std::string> rows;
  for (st.open(); st.next();) {
    std::string row;
    for (int i = 0; i < 5; ++i) {
      // NULL shows as <null>, distinct from an empty text, so the expected marks tell a cleared
      // competence from a blank one.
      std::string value = st.isNull(i) ? std::string("<null>") : st.asText(i);
      while (!value.empty() && value.back() == ' ') value.pop_back();  // CHAR columns keep their blanks
      row += value + "|";
    }
    rows.push_back(row);
  }
  return rows;
}

// Generators that write one SIMIR row of the month, so that a run leaves a trace.
class OneRowGenerators : public gen::Generators {
 public:
  // Writes through sim(), so the row joins the run's transaction, and calls counts how many runs
  // reached the generators.
  void generateAgents(gen::RunContext& ctx, const std::string&, const std::string&, const std::string&) override {
    ctx.sim().execute("insert into SIMIR (AM, TPDOCUMENT, CDITEMREMU) values ('" + ctx.args().am() + "', '954', '2999')");
    calls++;
  }
  void generateItems(gen::RunContext&, const std::string&, const std::string&, const std::string&) override {}
  void generatePayrollItems(gen::RunContext&, const std::string&, const std::string&, const std::string&,
                            const std::string&, const std::string&) override {}
  void generatePayrollTotals(gen::RunContext&, const std::string&, const std::string&, const std::string&) override {}
  int calls = 0;
};

}  // namespace

// Each case starts from a fresh body with 3 SIMIR and 1 SIMAF rows in 202401, 2 and 1 in 202312,
// and three benefits. The answer indexes are 0 replace, 1 add, 2 cancel.
TEST(StoredMonth, TheOperatorsChoiceDecidesWhatHappensToTheStoredRows) {
  struct Case {
    const char* name;
    std::optional<std::size_t> answer;  // none: the unattended choice
    bool replaceOption;
    bool asked;
    gen::RunOutcome outcome;
    long monthItemsAfter;  // SIMIR rows of 202401 after the run
    long monthAfAfter;
    std::string action;
  } cases[] = {
      {"unattended: added to", std::nullopt, false, true, gen::RunOutcome::Completed, 3 + 1, 1, "added"},
      {"replace chosen", 0, false, true, gen::RunOutcome::Completed, 1, 0, "replaced"},
      {"add chosen", 1, false, true, gen::RunOutcome::Completed, 3 + 1, 1, "added"},
      {"cancel chosen", 2, false, true, gen::RunOutcome::Stopped, 3, 1, "cancelled"},
      {"--replace-month: no question", std::nullopt, true, false, gen::RunOutcome::Completed, 1, 0, "replaced"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BodyDatabase body;
    fileMonth(body.setup(), "202401", 3);
    fileMonth(body.setup(), "202312", 2);
    addBenefit(body.setup(), "1", "T", "202401", "G", "");        // start filed in the month
    addBenefit(body.setup(), "2", "T", "202312", "T", "202401");  // end filed in the month
    addBenefit(body.setup(), "3", "T", "202312", "G", "");        // nothing of the month
    body.commit();
    std::vector<std::string> marksBefore;
    {
      db::Connection before = attach(body);
      marksBefore = benefitMarks(before);
    }
    RecordingUi ui;
    ui.answer = c.answer;
    OneRowGenerators g;
    {
      // The context lives only in this scope, so its connections are gone before the database is
      // checked from outside.
      gen::RunContext ctx(body.arguments(), ui, paths::DriveMap(body.drives()));
      ctx.replaceMonth = c.replaceOption;
      EXPECT_EQ(gen::runGeneration(ctx, g), c.outcome);
      EXPECT_EQ(ctx.report.storedAction(), c.action);
      const auto& rows = ctx.report.storedRows();
      // storedRows lists eight tables in a fixed order, SIMIR third and SIMAF sixth, with the
      // counts from before the run.
      ASSERT_EQ(rows.size(), 8u);
      EXPECT_EQ(rows[2], (std::pair<std::string, long>{"SIMIR", 3}));
      EXPECT_EQ(rows[5], (std::pair<std::string, long>{"SIMAF", 1}));
    }
    // Only the replace option skips the question here; the next test shows that an empty month
    // skips it too.
    ASSERT_EQ(ui.questions.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      const auto& q = ui.questions[0];
      EXPECT_EQ(q.caption, "Aviso");
      EXPECT_EQ(q.choices, gen::monthChoices());
      EXPECT_EQ(q.unattended, 1u) << "without an operator the run adds, as it always did";
      for (const char* needle : {"202401", "SIMIR 3", "SIMAF 1", "os valores desta geração serão somados aos já gravados"})
        EXPECT_NE(q.text.find(needle), std::string::npos) << needle << " in " << q.text;
      EXPECT_EQ(q.text.find("SIMAP"), std::string::npos) << "tables without rows are not listed";
    }
    // Cancel returns before the generators, so the month keeps 3 item rows, not 4.
    EXPECT_EQ(g.calls, c.outcome == gen::RunOutcome::Completed ? 1 : 0);
    db::Connection check = attach(body);
    // Add gives the 3 stored rows plus the generator's one, 4; replace leaves only the generator's
    // 1 and no SIMAF row.
    EXPECT_EQ(countWhere(check, "SIMIR", "AM = '202401'"), c.monthItemsAfter);
    EXPECT_EQ(countWhere(check, "SIMAF", "AM = '202401'"), c.monthAfAfter);
    EXPECT_EQ(countWhere(check, "SIMIR", "AM = '202312'"), 2) << "another month is never touched";
    EXPECT_EQ(countWhere(check, "SIMAF", "AM = '202312'"), 1);
    if (c.action == "replaced") {
      // Replace clears the marks filed in 202401: benefit 1's start becomes G with no competence,
      // and benefit 2's end becomes G with none. Benefit 3, filed in 202312, is unchanged.
      EXPECT_EQ(benefitMarks(check), (std::vector<std::string>{"1|G|<null>|G||", "2|T|202312|G|<null>|",
                                                               "3|T|202312|G||"}));
    } else {
      EXPECT_EQ(benefitMarks(check), marksBefore);
    }
  }
}

// With rows only in 202312 the stored total is 0, so there is no question, no message, and the
// action is "none".
TEST(StoredMonth, AMonthWithoutRowsRunsWithoutAQuestion) {
  BodyDatabase body;
  fileMonth(body.setup(), "202312", 2);
  body.commit();
  RecordingUi ui;
  OneRowGenerators g;
  gen::RunContext ctx(body.arguments(), ui, paths::DriveMap(body.drives()));
  EXPECT_EQ(gen::runGeneration(ctx, g), gen::RunOutcome::Completed);
  EXPECT_TRUE(ui.questions.empty());
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(ctx.report.storedAction(), "none");
  EXPECT_EQ(g.calls, 1);
}

// Nothing of a run is visible to another attachment, nor durable, before the run's
// end; a stop still commits what was written (the rules keep it).
TEST(RunTransaction, WritesBecomeDurableOnlyAtTheEndOrAtAStop) {
  class WriteThenLook : public OneRowGenerators {
   public:
    explicit WriteThenLook(BodyDatabase& body, bool stop) : body_(body), stop_(stop) {}
    void generatePayrollItems(gen::RunContext& ctx, const std::string&, const std::string&, const std::string&,
                              const std::string&, const std::string&) override {
      // The payroll items add their columns (a structure change) mid-run.
      ctx.payroll().execute("ALTER TABLE SIMAF ADD SECRETARIA VARCHAR(3)");
      // Attached while the run's transaction is open, so it must count none of the run's row.
      db::Connection outsider = attach(body_);
      seenOutside = countWhere(outsider, "SIMIR", "AM = '202401'");
      seenInside = countWhere(ctx.payroll(), "SIMIR", "AM = '202401'");
      // The error ends the run as a stop, yet the check below still finds the row, committed at
      // the end of runGeneration.
      if (stop_) throw db::Error("simulated failure");
    }
    long seenOutside = -1, seenInside = -1;

   private:
    BodyDatabase& body_;
    bool stop_;
  };
  // Both endings must leave the one row durable.
  for (bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "stopped" : "completed");
    BodyDatabase body;
    // Commits the tables that BodyDatabase laid out, so the run's own attachments find them.
    body.commit();
    RecordingUi ui;
    WriteThenLook g(body, stop);
    {
      gen::RunContext ctx(body.arguments(), ui, paths::DriveMap(body.drives()));
      gen::runGeneration(ctx, g);
    }
    EXPECT_EQ(g.seenInside, 1);
    EXPECT_EQ(g.seenOutside, 0) << "a write of the run was committed before its end";
    db::Connection check = attach(body);
    EXPECT_EQ(countWhere(check, "SIMIR", "AM = '202401'"), 1);
  }
}

// A mode that only reads takes the lock only where a run made its table and row: on a
// body never run it creates nothing; on one run before it is refused while a run holds
// the body, and holds the body against a run itself.
TEST(RunLock, AReadingModeTakesTheLockOnlyWhereItExists) {
  // Runs once per engine that this build offers.
  for (db::testing::Engine engine : db::testing::availableEngines()) {
    SCOPED_TRACE(db::testing::engineName(engine));
    db::testing::TempFolder folder;
    const db::ConnectParams params = db::testing::paramsFor(engine, folder.path() / "body.fdb");
    // A bare database, with no lock table yet.
    db::Connection::create(params).commit();
    // On that bare database the reading mode gets no lock and must not create the table, as the
    // next check confirms.
    EXPECT_FALSE(gen::RunLock::takeWhereItExists(params, "x").has_value());
    {
      db::Connection look = db::Connection::attach(params);
      EXPECT_FALSE(look.tableExists(gen::kRunLockTable)) << "the reading mode created the lock table";
    }
    {
      gen::RunLock run = gen::RunLock::take(params, "x");  // a run: the table and its row
      // While a run holds the body, the reading mode is refused with BodyBusy.
      EXPECT_THROW(gen::RunLock::takeWhereItExists(params, "x"), gen::BodyBusy);
    }
    // Once the run's lock is released at the end of its scope, the reading mode gets the lock, and
    // while it holds it a run is refused.
    std::optional<gen::RunLock> reading = gen::RunLock::takeWhereItExists(params, "x");
    EXPECT_TRUE(reading.has_value());
    EXPECT_THROW(gen::RunLock::take(params, "x"), gen::BodyBusy);
  }
}

TEST(RunLock, ASecondRunOnTheSameBodyIsRefusedUntilTheFirstEnds) {
  for (db::testing::Engine engine : db::testing::availableEngines()) {
    SCOPED_TRACE(db::testing::engineName(engine));
    db::testing::TempFolder folder;
    const db::ConnectParams params = db::testing::paramsFor(engine, folder.path() / "body.fdb");
    db::Connection::create(params).commit();
    {
      // The second argument is the text the busy message names, as the checks in the catch show.
      gen::RunLock first = gen::RunLock::take(params, "C:\\ORGAO\\BODY.FDB");
      try {
        gen::RunLock second = gen::RunLock::take(params, "C:\\ORGAO\\BODY.FDB");
        ADD_FAILURE() << "a second lock was granted";
      } catch (const gen::BodyBusy& e) {
        EXPECT_EQ(std::string(e.what()), gen::bodyBusyMessage("C:\\ORGAO\\BODY.FDB"));
        EXPECT_NE(std::string(e.what()).find("C:\\ORGAO\\BODY.FDB"), std::string::npos);
      }
    }
    gen::RunLock again = gen::RunLock::take(params, "x");  // released with the first
    db::ConnectParams wrong = params;
    // A database that does not exist must fail with a plain db::Error, never with BodyBusy.
    wrong.database += ".missing";
    EXPECT_THROW(
        {
          try {
            gen::RunLock::take(wrong, "x");
          } catch (const gen::BodyBusy&) {
            FAIL() << "a missing database is not a busy one";
          }
        },
        db::Error);
  }
}
