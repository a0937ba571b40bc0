// A run on a month the SIM tables already hold, a run's writes made durable only at
// its end, and one run per body at a time.
#include "run/stored_month.h"

#include <gtest/gtest.h>

#include "run/generation_run.h"
#include "run/run_context.h"
#include "run/run_journal.h"
#include "run/run_lock.h"
#include "fb/catalogue.h"
#include "fb/statement.h"
#include "run/testing/test_body.h"

using gen::testing::BodyDatabase;
using gen::testing::insertRow;
using gen::testing::RecordingUi;

namespace {

// Files item rows (SIMIR) and an AF row of a competence, and one benefit with its
// start marked in that competence and its end still pending.
void fileMonth(db::Connection& c, const std::string& am, int items) {
  // Item codes are "21" followed by 10 + i, so three items give 2110, 2111 and 2112;
  // StoppingGenerators later deletes the 2110 row.
  for (int i = 0; i < items; ++i)
    insertRow(c, "SIMIR", {{"AM", am}, {"TPDOCUMENT", std::string("954")}, {"CDITEMREMU", "21" + std::to_string(10 + i)}});
  // Adds exactly one SIMAF row per call, its DTCOMPFPAG equal to the competence.
  insertRow(c, "SIMAF", {{"AM", am}, {"DTVERORCA", std::string("202400")}, {"CDORGAO", std::string("01")},
                         {"CDUNIDADE", std::string("02")}, {"DTCOMPFPAG", am}, {"TPFOPAGAME", std::string("AN")},
                         {"DTEMISFPAG", std::string("20240110")}, {"CDCPFAGENT", std::string("1")},
                         {"FRMINGRESS", std::string("1")}, {"TIPOVINCUL", std::string("1")},
                         {"NUEXPENOME", std::string("1")}, {"CDITEMREMU", std::string("2101")},
                         {"VLITEMREMU", 100.0}});
}

// An empty month string is stored as given, which benefitMarks later prints as an empty field
// rather than "<null>".
void addBenefit(db::Connection& c, const std::string& matricula, const std::string& startStatus,
                const std::string& startAm, const std::string& endStatus, const std::string& endAm) {
  insertRow(c, "BENEFICIO", {{"MATRICULA", matricula}, {"TIPO_BENEFICIARIO", std::string("2")},
                             {"STATUS_TRIB_INICIO", startStatus}, {"AM_TRIB_INICIO", startAm},
                             {"STATUS_TRIB_FIM", endStatus}, {"AM_TRIB_FIM", endAm}});
}

// A fresh embedded attachment, separate from any run's connection, so it sees only what was
// committed.
db::Connection attach(const BodyDatabase& body) {
  return db::Connection::attach(db::testing::paramsFor(db::testing::Engine::Embedded, body.file()));
}

// The condition is spliced into the query as given; callers pass literal comparisons such as AM =
// '202401'.
long countWhere(db::Connection& c, const std::string& table, const std::string& condition) {
  db::Statement st(c, "select count(*) from " + table + " where " + condition);
  st.openFirst();
  return static_cast<long>(st.asInteger(0));
}

// One line per benefit, its five columns each followed by "|", ordered by MATRICULA so that two
// snapshots compare line by line.
std::vector<std::string> benefitMarks(db::Connection& c) {
  db::Statement st(c, "select MATRICULA, STATUS_TRIB_INICIO, AM_TRIB_INICIO, STATUS_TRIB_FIM, AM_TRIB_FIM "
                      "from BENEFICIO order by MATRICULA");
  std::vector<std::string> rows;
  for (st.open(); st.next();) {
    std::string row;
    for (int i = 0; i < 5; ++i) {
      // NULL is spelled "<null>" so a reset month is told apart from an empty stored string.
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
  // Writes one SIMIR row with item 2999 in the run's competence through the sim connection and
  // counts the call; the other three generators do nothing.
  void generateAgents(gen::RunContext& ctx, const std::string&, const std::string&, const std::string&) override {
    ctx.sim().execute("insert into SIMIR (AM, TPDOCUMENT, CDITEMREMU) values ('" + ctx.args().competence().am() +
                      "', '954', '2999')");
    calls++;
  }
  void generateItems(gen::RunContext&, const std::string&, const std::string&, const std::string&) override {}
  void generatePayrollItems(gen::RunContext&, const std::string&, const std::string&, const std::string&,
                            const std::string&, const std::string&) override {}
  void generatePayrollTotals(gen::RunContext&, const std::string&, const std::string&, const std::string&) override {}
  // Stays 0 when a run stops before the generators.
  int calls = 0;
};

}  // namespace

// Each case starts from three SIMIR rows and one SIMAF row in 202401, two and one in 202312, and
// three benefits, then checks the outcome, the report, the question, the rows left in both months
// and the benefit marks.
TEST(StoredMonth, TheOperatorsChoiceDecidesWhatHappensToTheStoredRows) {
  using Policy = gen::StoredMonthPolicy;
  // With no answer the question's unattended choice, index 2 (cancel), decides, so the first case
  // ends like the cancel case.
  struct Case {
    const char* name;
    Policy policy;
    std::optional<std::size_t> answer;  // none: the unattended choice
    bool asked;
    gen::RunOutcome outcome;
    long monthItemsAfter;  // SIMIR rows of 202401 after the run
    // Replacing leaves 1 SIMIR row, the run's own 2999, and 0 SIMAF; adding leaves 3 + 1 and 1; a
    // run that writes nothing leaves 3 and 1.
    long monthAfAfter;
    std::string action;
  } cases[] = {
      {"unattended: nothing written", Policy::Ask, std::nullopt, true, gen::RunOutcome::Stopped, 3, 1, "cancelled"},
      {"replace chosen", Policy::Ask, 0, true, gen::RunOutcome::Completed, 1, 0, "replaced"},
      {"add chosen", Policy::Ask, 1, true, gen::RunOutcome::Completed, 3 + 1, 1, "added"},
      {"cancel chosen", Policy::Ask, 2, true, gen::RunOutcome::Stopped, 3, 1, "cancelled"},
      {"--replace-month: no question", Policy::Replace, std::nullopt, false, gen::RunOutcome::Completed, 1, 0,
       "replaced"},
      {"--add-to-month: no question", Policy::Add, std::nullopt, false, gen::RunOutcome::Completed, 3 + 1, 1, "added"},
      {"no window, no option: refused", Policy::Refuse, std::nullopt, false, gen::RunOutcome::MonthAlreadyStored, 3, 1,
       "refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BodyDatabase body;
    // The 202312 rows must survive every case, the replacement included, since only the
    // competence's rows are deleted.
    fileMonth(body.setup(), "202401", 3);
    fileMonth(body.setup(), "202312", 2);
    addBenefit(body.setup(), "1", "T", "202401", "G", "");        // start filed in the month
    addBenefit(body.setup(), "2", "T", "202312", "T", "202401");  // end filed in the month
    addBenefit(body.setup(), "3", "T", "202312", "G", "");        // nothing of the month
    body.commit();
    // The marks as committed, read through an attachment closed again before the run starts.
    std::vector<std::string> marksBefore;
    {
      db::Connection before = attach(body);
      marksBefore = benefitMarks(before);
    }
    RecordingUi ui;
    ui.answer = c.answer;
    OneRowGenerators g;
    {
      gen::RunContext ctx(body.arguments(), ui, paths::DriveMap(body.drives()));
      ctx.setStoredMonthPolicy(c.policy);
      EXPECT_EQ(gen::runGeneration(ctx, g), c.outcome);
      EXPECT_EQ(ctx.report().storedAction(), c.action);
      const auto& rows = ctx.report().storedRows();
      // The report keeps all eight tables in records order with zero rows included; SIMIR is third
      // and SIMAF sixth, counted 3 and 1 in every case.
      ASSERT_EQ(rows.size(), 8u);
      EXPECT_EQ(rows[2], (std::pair<std::string, long>{"SIMIR", 3}));
      EXPECT_EQ(rows[5], (std::pair<std::string, long>{"SIMAF", 1}));
    }
    ASSERT_EQ(ui.questions.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      const auto& q = ui.questions[0];
      EXPECT_EQ(q.caption, "Aviso");
      EXPECT_EQ(q.choices, gen::monthChoices());
      // The question's unattended index is 2, the cancel choice.
      EXPECT_EQ(q.unattended, 2u) << "without an operator nothing is written";
      for (const char* needle : {"202401", "SIMIR 3", "SIMAF 1", "os valores desta geração serão somados aos já gravados"})
        EXPECT_NE(q.text.find(needle), std::string::npos) << needle << " in " << q.text;
      EXPECT_EQ(q.text.find("SIMAP"), std::string::npos) << "tables without rows are not listed";
    }
    // A refused run shows one message with the counts and both options, and asks nothing.
    if (c.policy == Policy::Refuse) {
      ASSERT_EQ(ui.messages.size(), 1u);
      for (const char* needle : {"202401", "SIMIR 3", "SIMAF 1", "Nada foi gravado", "--replace-month", "--add-to-month"})
        EXPECT_NE(ui.messages[0].text.find(needle), std::string::npos) << needle << " in " << ui.messages[0].text;
    }
    // The generators run once exactly when the run completes; a cancel or refusal stops before any
    // of them.
    EXPECT_EQ(g.calls, c.outcome == gen::RunOutcome::Completed ? 1 : 0);
    db::Connection check = attach(body);
    EXPECT_EQ(countWhere(check, "SIMIR", "AM = '202401'"), c.monthItemsAfter);
    EXPECT_EQ(countWhere(check, "SIMAF", "AM = '202401'"), c.monthAfAfter);
    EXPECT_EQ(countWhere(check, "SIMIR", "AM = '202312'"), 2) << "another month is never touched";
    EXPECT_EQ(countWhere(check, "SIMAF", "AM = '202312'"), 1);
    if (c.action == "replaced") {
      // Replacing 202401 resets benefit 1's start and benefit 2's end from "T"/202401 to "G"/NULL;
      // benefit 2's start in 202312 and all of benefit 3 stay, its empty end month still empty.
      EXPECT_EQ(benefitMarks(check), (std::vector<std::string>{"1|G|<null>|G||", "2|T|202312|G|<null>|",
                                                               "3|T|202312|G||"}));
    } else {
      // Any other action, adding included, leaves every mark as it was.
      EXPECT_EQ(benefitMarks(check), marksBefore);
    }
    // A run that wrote nothing leaves no trace, not even the journal's table.
    EXPECT_EQ(db::tableExists(check, gen::kRunJournalTable), c.outcome == gen::RunOutcome::Completed);
  }
}

// The body's only rows are in 202312, so the run's month counts zero and the run goes on without a
// question, reports "none" and generates once.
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
  EXPECT_EQ(ctx.report().storedAction(), "none");
  EXPECT_EQ(g.calls, 1);
}

// Nothing of a run is visible to another attachment, nor durable, before the run's
// end; a stop still commits what was written (the rules keep it).
TEST(RunTransaction, WritesBecomeDurableOnlyAtTheEndOrAtAStop) {
  // Halfway through a run, after generateAgents has written its row, counts that row from inside
  // and outside the run, then can end the run with a db::Error.
  class WriteThenLook : public OneRowGenerators {
   public:
    explicit WriteThenLook(BodyDatabase& body, bool stop) : body_(body), stop_(stop) {}
    void generatePayrollItems(gen::RunContext& ctx, const std::string&, const std::string&, const std::string&,
                              const std::string&, const std::string&) override {
      // The payroll items add their columns (a structure change) mid-run.
      ctx.payroll().execute("ALTER TABLE SIMAF ADD SECRETARIA VARCHAR(3)");
      // A second attachment opened mid-run sees only committed data, so a count of 0 shows the
      // run's row is still uncommitted even after the structure change.
      db::Connection outsider = attach(body_);
      seenOutside = countWhere(outsider, "SIMIR", "AM = '202401'");
      // The run's own connection sees the row generateAgents wrote, so this count is 1.
      seenInside = countWhere(ctx.payroll(), "SIMIR", "AM = '202401'");
      // The stop comes after both counts, so the stopped case also records 1 inside and 0 outside.
      if (stop_) throw db::Error("simulated failure");
    }
    long seenOutside = -1, seenInside = -1;

   private:
    BodyDatabase& body_;
    bool stop_;
  };
  // Both a completed and a stopped run must end with the one SIMIR row committed.
  for (bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "stopped" : "completed");
    BodyDatabase body;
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
    // After the run, stopped or not, any new attachment counts the row.
    EXPECT_EQ(countWhere(check, "SIMIR", "AM = '202401'"), 1);
  }
}

// A mode that only reads takes the lock only where a run made its table and row: on a
// body never run it creates nothing; on one run before it is refused while a run holds
// the body, and holds the body against a run itself.
TEST(RunLock, AReadingModeTakesTheLockOnlyWhereItExists) {
  // Repeated for every available engine on a freshly created, empty database.
  for (db::testing::Engine engine : db::testing::availableEngines()) {
    SCOPED_TRACE(db::testing::engineName(engine));
    db::testing::TempFolder folder;
    const db::ConnectParams params = db::testing::paramsFor(engine, folder.path() / "body.fdb");
    db::Connection::create(params).commit();
    // No lock table exists yet, so the reading mode gets no lock and must not create the table.
    EXPECT_FALSE(gen::RunLock::takeWhereItExists(params, "x").has_value());
    {
      db::Connection look = db::Connection::attach(params);
      EXPECT_FALSE(db::tableExists(look, gen::kRunLockTable)) << "the reading mode created the lock table";
    }
    {
      // take creates the table and its row and holds the body until the block ends; meanwhile the
      // reading mode throws BodyBusy.
      gen::RunLock run = gen::RunLock::take(params, "x");  // a run: the table and its row
      EXPECT_THROW(gen::RunLock::takeWhereItExists(params, "x"), gen::BodyBusy);
    }
    // With the table present and no run, the reading mode gets its lock, and while it holds it a
    // run's take throws BodyBusy.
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
      // The text passed to take is the one the BodyBusy message names, checked both against
      // bodyBusyMessage and by a search for the path.
      gen::RunLock first = gen::RunLock::take(params, "C:\\ORGAO\\BODY.FDB");
      try {
        gen::RunLock second = gen::RunLock::take(params, "C:\\ORGAO\\BODY.FDB");
        ADD_FAILURE() << "a second lock was granted";
      } catch (const gen::BodyBusy& e) {
        EXPECT_EQ(std::string(e.what()), gen::bodyBusyMessage("C:\\ORGAO\\BODY.FDB"));
        EXPECT_NE(std::string(e.what()).find("C:\\ORGAO\\BODY.FDB"), std::string::npos);
      }
    }
    // The first lock ended with its block, so a new take succeeds, whatever its text.
    gen::RunLock again = gen::RunLock::take(params, "x");  // released with the first
    // A database path that does not exist must fail with db::Error and never with BodyBusy, so a
    // missing file is not reported as a body in use.
    db::ConnectParams wrong = params;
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

namespace {

// How a planted stop ends a run, after the run has written its own row.
enum class Stop { None, AccountingFolder, PayrollsOwn, GeneratorError, Machine };

// Writes its own SIMIR row with the given item and counts it in the report, then in
// generatePayrollTotals deletes the stored month's 2110 row and ends the run the way stop_ asks.
class StoppingGenerators : public OneRowGenerators {
 public:
  explicit StoppingGenerators(Stop stop, std::string item = "2999") : stop_(stop), item_(std::move(item)) {}
  void generateAgents(gen::RunContext& ctx, const std::string&, const std::string&, const std::string&) override {
    ctx.sim().execute("insert into SIMIR (AM, TPDOCUMENT, CDITEMREMU) values ('" + ctx.args().competence().am() +
                      "', '954', '" + item_ + "')");
    ctx.report().written("SIMIR");
    calls++;
  }
  void generatePayrollTotals(gen::RunContext& ctx, const std::string&, const std::string&,
                             const std::string&) override {
    // Deleting a stored row before the stop shows whether a stop also undoes changes to rows the
    // run did not write.
    ctx.sim().execute("delete from SIMIR where AM = '" + ctx.args().competence().am() +
                      "' and CDITEMREMU = '2110'");
    switch (stop_) {
      // The payroll's own stop shows its message first and then throws RunStopped; the journal
      // keeps an empty message for it.
      case Stop::PayrollsOwn:
        ctx.ui().showMessage("Impossível geração do < FP >.", "Error", gen::Icon::Error);
        throw gen::RunStopped();
      case Stop::GeneratorError:
        throw std::runtime_error("valor inválido na folha");
      case Stop::Machine:
        // A db::Error wrapped as a machine failure, which the journal records as FALHA with the
        // error's text.
        throw db::MachineFailure(db::Error("I/O error during write", {335544344}));
      default:
        // None and AccountingFolder return normally; the folder case stops the run before any
        // generator runs.
        break;
    }
  }

 private:
  Stop stop_;
  std::string item_;
};

// Each 202401 run as action, outcome, "kept" or "undone", and the written count, such as "SOMADA
// FALHA undone 0".
std::vector<std::string> journalLines(db::Connection& c) {
  std::vector<std::string> lines;
  for (const gen::JournalEntry& e : gen::readJournal(c, "202401"))
    lines.push_back(gen::journalActionCode(e.action) + " " + gen::journalOutcomeCode(e.outcome) +
                    (e.kept ? " kept " : " undone ") + std::to_string(e.written));
  return lines;
}

}  // namespace

// A replacement is one unit: whatever stops it, before or after the stored rows were
// deleted, the month and its benefit marks stay exactly as they were, the operator is
// told so, and the journal says that a replacement stopped and kept nothing.
TEST(StoredMonth, AReplacementThatStopsKeepsTheStoredMonth) {
  // The three stops are journalled as INTERROMPIDA and the machine failure as FALHA.
  struct Case {
    const char* name;
    Stop stop;
    const char* outcome;  // in the journal
  } cases[] = {
      {"a folder in place of an accounting file", Stop::AccountingFolder, "INTERROMPIDA"},
      {"the payroll's own stop", Stop::PayrollsOwn, "INTERROMPIDA"},
      {"a generator's error", Stop::GeneratorError, "INTERROMPIDA"},
      {"a failure of the machine", Stop::Machine, "FALHA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BodyDatabase body;
    fileMonth(body.setup(), "202401", 3);
    addBenefit(body.setup(), "1", "T", "202401", "G", "");
    addBenefit(body.setup(), "2", "T", "202312", "T", "202401");
    body.commit();
    std::vector<std::string> marksBefore;
    {
      db::Connection before = attach(body);
      marksBefore = benefitMarks(before);
    }
    RecordingUi ui;
    StoppingGenerators g(c.stop);
    {
      gen::RunContext ctx(body.arguments(), ui, paths::DriveMap(body.drives()));
      ctx.setStoredMonthPolicy(gen::StoredMonthPolicy::Replace);
      ctx.setAccountingFiles(body.folder().string() + "/", "SIM");
      // A directory named SIM.100 where an accounting file is expected stops the run before any
      // generator and before the stored rows are deleted.
      if (c.stop == Stop::AccountingFolder) std::filesystem::create_directory(body.folder() / "SIM.100");
      EXPECT_EQ(gen::runGeneration(ctx, g), gen::RunOutcome::Stopped);
      EXPECT_FALSE(ctx.report().notKeptReason().empty());
      // Every table's written count reads 0, since nothing of the stopped replacement is kept.
      for (const auto& [table, counts] : ctx.report().counts()) EXPECT_EQ(counts.written, 0) << table;
    }
    EXPECT_EQ(g.calls, c.stop == Stop::AccountingFolder ? 0 : 1) << "the files are checked before anything is deleted";
    std::string told;
    // The text can arrive as a message or as an error, so both are joined before searching for the
    // sentence that the rows were kept.
    for (const auto& m : ui.messages) told += m.text + "\n";
    for (const std::string& e : ui.errors) told += e + "\n";
    EXPECT_NE(told.find("foram mantidas como estavam"), std::string::npos) << told;
    db::Connection check = attach(body);
    // Three SIMIR rows and one SIMAF row: the replacement's delete and the 2110 delete were both
    // undone.
    EXPECT_EQ(countWhere(check, "SIMIR", "AM = '202401'"), 3);
    EXPECT_EQ(countWhere(check, "SIMAF", "AM = '202401'"), 1);
    EXPECT_EQ(countWhere(check, "SIMIR", "CDITEMREMU = '2999'"), 0) << "a row of the stopped run was kept";
    EXPECT_EQ(benefitMarks(check), marksBefore);
    // One journal line: a replacement with the case's outcome, undone, 0 written.
    EXPECT_EQ(journalLines(check), (std::vector<std::string>{std::string("SUBSTITUIDA ") + c.outcome + " undone 0"}));
    // An undone replacement is not among the runs the stored month comes from.
    EXPECT_TRUE(gen::storedMonthRuns(gen::readJournal(check, "202401")).empty());
  }
}

// Each run that writes leaves its row in the journal, durable with what it kept, and
// the journal tells which runs the stored month comes from.
TEST(RunJournal, SaysWhichRunsTheStoredMonthComesFrom) {
  // The four steps share one body and one journal and run in order; each writes its own item from
  // 2990 up, so every run's row is distinct.
  BodyDatabase body;
  body.commit();
  // The first step asks for Refuse, but the month is still empty, so there is nothing to refuse
  // and it runs as the first run.
  struct Step {
    const char* name;
    gen::StoredMonthPolicy policy;
    Stop stop;
    std::vector<std::string> storedRuns;  // actions of storedMonthRuns after the step
  } steps[] = {
      {"a first run stopped by the payroll keeps its row", gen::StoredMonthPolicy::Refuse, Stop::PayrollsOwn,
       {"PRIMEIRA"}},
      {"a run added to it", gen::StoredMonthPolicy::Add, Stop::None, {"PRIMEIRA", "SOMADA"}},
      {"a machine failure keeps nothing", gen::StoredMonthPolicy::Add, Stop::Machine, {"PRIMEIRA", "SOMADA"}},
      {"a replacement starts the month again", gen::StoredMonthPolicy::Replace, Stop::None, {"SUBSTITUIDA"}},
  };
  int item = 2990;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    RecordingUi ui;
    StoppingGenerators g(step.stop, std::to_string(item++));
    gen::RunContext ctx(body.arguments(), ui, paths::DriveMap(body.drives()));
    ctx.setStoredMonthPolicy(step.policy);
    gen::runGeneration(ctx, g);
    db::Connection check = attach(body);
    std::vector<std::string> stored;
    for (const gen::JournalEntry& e : gen::storedMonthRuns(gen::readJournal(check, "202401")))
      stored.push_back(gen::journalActionCode(e.action));
    EXPECT_EQ(stored, step.storedRuns);
  }
  db::Connection check = attach(body);
  EXPECT_EQ(journalLines(check), (std::vector<std::string>{"PRIMEIRA INTERROMPIDA kept 1", "SOMADA CONCLUIDA kept 1",
                                                           "SOMADA FALHA undone 0", "SUBSTITUIDA CONCLUIDA kept 1"}));
  const auto journal = gen::readJournal(check, "202401");
  // The first run's entry holds an empty message, while the machine failure's entry keeps the
  // error text.
  EXPECT_EQ(journal[0].message, "") << "the payroll's own stop was told by its own message";
  EXPECT_NE(journal[2].message.find("I/O error during write"), std::string::npos) << journal[2].message;
  EXPECT_LE(journal[0].started, journal[0].ended);
  EXPECT_TRUE(gen::readJournal(check, "202312").empty()) << "another month has no runs";
}

// storedMonthRuns walks back to the latest kept First or Replaced entry and returns it with the
// kept entries after it; unkept entries never appear, so an undone replacement leaves the earlier
// month and a journal of only undone runs gives nothing.
TEST(RunJournal, TheStoredMonthsRunsGoBackToTheLastRunThatBeganIt) {
  using gen::JournalAction;
  auto entry = [](JournalAction action, bool kept) {
    gen::JournalEntry e;
    e.action = action;
    e.kept = kept;
    return e;
  };
  const auto F = JournalAction::First, A = JournalAction::Added, R = JournalAction::Replaced;
  struct Case {
    std::vector<gen::JournalEntry> journal;
    std::vector<JournalAction> stored;
  } cases[] = {
      {{}, {}},
      {{entry(F, true)}, {F}},
      {{entry(F, true), entry(A, true), entry(A, true)}, {F, A, A}},
      {{entry(F, true), entry(A, true), entry(R, true), entry(A, true)}, {R, A}},
      {{entry(F, true), entry(R, false)}, {F}},
      {{entry(F, true), entry(A, false), entry(A, true)}, {F, A}},
      {{entry(R, false)}, {}},
  };
  for (const Case& c : cases) {
    std::vector<JournalAction> stored;
    for (const gen::JournalEntry& e : gen::storedMonthRuns(c.journal)) stored.push_back(e.action);
    EXPECT_EQ(stored, c.stored) << c.journal.size();
  }
}
