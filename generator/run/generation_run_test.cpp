/*
 * Drives runGeneration over a test body database with a recording double in place of the real
 * generators. The double turns each generator call into one text line and can stop or fail at a
 * chosen line. The tests then compare the lines with the expected order of calls and check what
 * the run showed: messages, errors and the outcome. Further tests check the lookup sets that
 * prepareGeneration loads, the clean-up of SIMAF advance rows, and how tryInsert counts written
 * and refused rows in the run's report.
 */
#include "run/generation_run.h"

#include <gtest/gtest.h>

#include "fb/error.h"
#include "run/run_context.h"
#include "fb/statement.h"
#include "run/testing/test_body.h"

using gen::testing::insertRow;
using gen::testing::RecordingUi;
using gen::testing::BodyDatabase;

namespace {

// Records every generator call as one line; optionally fails at a chosen call.
class RecordingGenerators : public gen::Generators {
 public:
  // Each line is the call's name and its arguments joined by single spaces, for example "agents
  // 2024 01 JAN"; the expected vectors below compare these lines exactly, so any change of format
  // breaks them.
  void generateAgents(gen::RunContext& ctx, const std::string& y, const std::string& m, const std::string& s) override {
    record(ctx, "agents " + y + " " + m + " " + s);
  }
  void generateItems(gen::RunContext& ctx, const std::string& y, const std::string& m, const std::string& s) override {
    record(ctx, "items " + y + " " + m + " " + s);
  }
  void generatePayrollItems(gen::RunContext& ctx, const std::string& y, const std::string& m, const std::string& base,
                            const std::string& kind, const std::string& payroll) override {
    record(ctx, "payroll " + y + " " + m + " " + base + " " + kind + " " + payroll);
  }
  void generatePayrollTotals(gen::RunContext& ctx, const std::string& y, const std::string& m,
                             const std::string& s) override {
    record(ctx, "totals " + y + " " + m + " " + s);
  }

  std::vector<std::string> calls;
  // Here the double shows one message itself and then throws RunStopped, so the run must end as
  // Stopped without adding an error box of its own.
  std::string stopAt;            // a call that shows its own message and stops
  // A db::Error here must reach the run's standard error box with its text unchanged, as
  // "simulated failure".
  std::string failAt;            // a call that fails with a database error
  std::string writeSimAfAt;      // a call that writes an SIMAF row (then read by the clean-up)

 private:
  // The call is recorded before the stop or failure is raised, so the call that ended the run is
  // the last line of calls.
  void record(gen::RunContext& ctx, const std::string& call) {
    calls.push_back(call);
    if (call == stopAt) {
      ctx.ui().showMessage("Impossível geração do < AP >.", "Error", gen::Icon::Error);
      throw gen::RunStopped();
    }
    if (call == failAt) throw db::Error("simulated failure");
  }
};

// Commits what the setup connection planted before the run's context is built, so those rows are
// there for the run. It returns the recorded calls even when the outcome differs from the expected
// one, so the call order is still checked.
std::vector<std::string> run(BodyDatabase& body, RecordingGenerators& g, RecordingUi& ui, gen::RunOutcome expected,
                             const std::map<int, std::string>& args = {}) {
  body.commit();
  gen::RunContext ctx(body.arguments(args), ui, paths::DriveMap(body.drives()));
  // With the Add policy, planted rows that fall in the competence do not stop the run before it
  // writes. Those rows stay and the run's amounts are summed into them.
  ctx.setStoredMonthPolicy(gen::StoredMonthPolicy::Add);  // rows planted in the month are added to
  EXPECT_EQ(gen::runGeneration(ctx, g), expected);
  return g.calls;
}

}  // namespace

TEST(GenerationRun, MainPayrollOnly) {
  BodyDatabase body;
  RecordingGenerators g;
  RecordingUi ui;
  auto calls = run(body, g, ui, gen::RunOutcome::Completed);
  // The default body yields year 2024, month 01 and tag JAN. The main payroll's call passes the
  // tag as the base suffix and again as the payroll suffix, with kind "0".
  EXPECT_EQ(calls, (std::vector<std::string>{"agents 2024 01 JAN", "items 2024 01 JAN", "payroll 2024 01 JAN 0 JAN",
                                             "totals 2024 01 JAN"}));
  EXPECT_TRUE(ui.errors.empty());
}

// Items run for every extra suffix that has an event table (RVQ010…). Payroll runs for every
// suffix that has a payroll table. Both follow the type letter (Y, then Z, then C) and then the
// digit, not the order in which the layout lists the suffixes.
TEST(GenerationRun, ExtraTablesAreFoundByTypeThenDigit) {
  schema::BodyLayout layout;
  layout.monthTag = "MAR";
  layout.extraSuffixes = {"CZ2", "CC1", "CY9"};
  BodyDatabase body(layout);
  body.setup().execute("create table RVQ010CY3 (CODIGO char(2), STATUS char(1))");  // event table without payroll
  body.setup().execute("drop table RVQ010CZ2");                                       // payroll without event table
  RecordingGenerators g;
  RecordingUi ui;
  auto calls = run(body, g, ui, gen::RunOutcome::Completed);
  // CY3 has an event table but no payroll, so it gets items only. CZ2 has a payroll but no event
  // table, so it gets a payroll call only. Y and Z payrolls pass kind "1" and C passes "2".
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "agents 2024 01 MAR", "items 2024 01 MAR", "items 2024 01 CY3", "items 2024 01 CY9",
                       "items 2024 01 CC1", "payroll 2024 01 MAR 0 MAR", "payroll 2024 01 MAR 1 CY9",
                       "payroll 2024 01 MAR 1 CZ2", "payroll 2024 01 MAR 2 CC1", "totals 2024 01 MAR"}));
}

// Argument 1 sets the month tag that the calls pass on. With "mar", agents and items still run,
// and then the run stops with a single error whose text contains "not a valid integer value".
TEST(GenerationRun, LowerCaseMonthTagStopsAfterTheMonthsItems) {
  schema::BodyLayout layout;
  layout.monthTag = "MAR";
  BodyDatabase body(layout);
  RecordingGenerators g;
  RecordingUi ui;
  auto calls = run(body, g, ui, gen::RunOutcome::Stopped, {{1, "mar"}});
  EXPECT_EQ(calls, (std::vector<std::string>{"agents 2024 01 mar", "items 2024 01 mar"}));
  ASSERT_EQ(ui.errors.size(), 1u);
  EXPECT_NE(ui.errors[0].find("not a valid integer value"), std::string::npos) << ui.errors[0];
}

// Each block uses a fresh body. A generator's own stop leaves one message and no error. A database
// failure leaves one error holding the exception's text.
TEST(GenerationRun, StopsAndFailuresEndTheRunThere) {
  {
    BodyDatabase body;
    RecordingGenerators g;
    g.stopAt = "agents 2024 01 JAN";
    RecordingUi ui;
    auto calls = run(body, g, ui, gen::RunOutcome::Stopped);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.errors.empty()) << "a generator's own message is not followed by a second one";
  }
  {
    BodyDatabase body;
    RecordingGenerators g;
    g.failAt = "payroll 2024 01 JAN 0 JAN";
    RecordingUi ui;
    auto calls = run(body, g, ui, gen::RunOutcome::Stopped);
    EXPECT_EQ(calls.back(), "payroll 2024 01 JAN 0 JAN");
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(ui.errors[0], "simulated failure");
  }
}

// The body has no tables for FEV, so the run stops before any generator call. Its one error is the
// database's message naming RVQ005FEV.
TEST(GenerationRun, MissingMonthTablesStopWithTheDatabasesMessage) {
  BodyDatabase body;
  RecordingGenerators g;
  RecordingUi ui;
  auto calls = run(body, g, ui, gen::RunOutcome::Stopped, {{1, "FEV"}});
  EXPECT_TRUE(calls.empty());
  ASSERT_EQ(ui.errors.size(), 1u);
  EXPECT_NE(ui.errors[0].find("RVQ005FEV"), std::string::npos) << ui.errors[0];
}

// One body and one double serve every tag, so calls and errors are cleared before each run. Every
// tag must be refused with a message containing "inválido" before any generator is called.
TEST(GenerationRun, UnsafeMonthTagIsRefusedBeforeAnyStatement) {
  BodyDatabase body;
  RecordingGenerators g;
  RecordingUi ui;
  for (const char* tag : {"JAN;", "JAN'", "JAN --", "JAN/**/", "JAN\""}) {
    g.calls.clear();
    ui.errors.clear();
    auto calls = run(body, g, ui, gen::RunOutcome::Stopped, {{1, tag}});
    EXPECT_TRUE(calls.empty()) << tag;
    ASSERT_EQ(ui.errors.size(), 1u) << tag;
    EXPECT_NE(ui.errors[0].find("inválido"), std::string::npos) << ui.errors[0];
  }
}

// Two dependant rows and two event rows are planted, and only one of each reaches its set. Both
// bond rows reach retIncVinculo, so that set keeps every row whatever its STATUS_SIM.
TEST(GenerationRun, PreparationLoadsTheLookupSets) {
  BodyDatabase body;
  insertRow(body.setup(), "RVQ005JAN", {{"CODIGO", std::string("0001")}, {"CBO_SIM", std::string("123456")}});
  insertRow(body.setup(), "RVQD9912", {{"MATRICULA", std::string("1")}, {"NOMEDEP", std::string("A")}, {"OBS", std::string("x")}});
  insertRow(body.setup(), "RVQD9912", {{"MATRICULA", std::string("2")}, {"NOMEDEP", std::string("B")}, {"OBS", std::string("")}});
  insertRow(body.setup(), "CFG_VINCJAN", {{"ID_VINCULO", std::string("01")}, {"STATUS_SIM", std::string("S")}});
  insertRow(body.setup(), "CFG_VINCJAN", {{"ID_VINCULO", std::string("02")}, {"STATUS_SIM", std::string("N")}});
  insertRow(body.setup(), "RVQ010JAN", {{"CODIGO", std::string("K1")}, {"STATUS", std::string("1")}});
  insertRow(body.setup(), "RVQ010JAN", {{"CODIGO", std::string("K2")}, {"STATUS", std::string("0")}});
  body.commit();
  RecordingUi ui;
  gen::RunContext ctx(body.arguments(), ui, paths::DriveMap(body.drives()));
  gen::prepareGeneration(ctx, "2024", "01", "JAN");
  EXPECT_EQ(ctx.lookups().cboCargo.rowCount(), 1u);
  EXPECT_EQ(ctx.lookups().pensionistas.rowCount(), 1u);
  EXPECT_EQ(ctx.lookups().caracter.rowCount(), 1u);
  EXPECT_EQ(ctx.lookups().retIncVinculo.rowCount(), 2u);
  EXPECT_EQ(ctx.lookups().pesqEvento.rowCount(), 1u);
  EXPECT_FALSE(ctx.lookups().table220.has_value());  // link not "1"
}

namespace {

// Plants one SIMAF row. AM is also used as DTCOMPFPAG, and the payroll type defaults to the
// advance type "AD".
void addAdvanceRow(db::Connection& c, const std::string& am, const std::string& item, const std::string& cls,
                   const std::string& type = "AD") {
  insertRow(c, "SIMAF", {{"AM", am}, {"DTVERORCA", std::string("202400")}, {"CDORGAO", std::string("01")},
                         {"CDUNIDADE", std::string("02")}, {"DTCOMPFPAG", am}, {"TPFOPAGAME", type},
                         {"DTEMISFPAG", std::string("20240110")}, {"CDCPFAGENT", std::string("1")},
                         {"FRMINGRESS", std::string("1")}, {"TIPOVINCUL", std::string("1")},
                         {"NUEXPENOME", std::string("1")}, {"CDITEMREMU", item}, {"CLASSIITEM", cls}});
}

// Counts through a connection of its own attached to the body file, so only what the run committed
// is counted.
long simafRows(BodyDatabase& body) {
  db::Connection c = db::Connection::attach(db::testing::paramsFor(db::testing::Engine::Embedded, body.file()));
  db::Statement st(c, "select count(*) from SIMAF");
  st.openFirst();
  return static_cast<long>(st.asInteger(0));
}

}  // namespace

// Expected rows plus one, for the 202312 row of another month. Case one: three AD rows without "O"
// are deleted, leaving the one AN row plus 1, which is 2. Case two: the "O" keeps all three, so 3
// + 1 + 1 = 5. The AN rows have class "O" but do not keep the AD rows.
TEST(GenerationRun, AdvanceRowCleanUp) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> advanceRows;  // item, class
    long otherRows;
    long expectedRows;
  } cases[] = {
      {"three without class O are deleted", {{"2901", " "}, {"2902", "E"}, {"2903", ""}}, 1, 1},
      {"one with class O keeps them all", {{"2901", " "}, {"2902", "O"}, {"2903", "E"}}, 1, 4},
      {"no advance rows: nothing deleted", {}, 2, 2},
  };
  for (const auto& c : cases) {
    BodyDatabase body;
    for (const auto& [item, cls] : c.advanceRows) addAdvanceRow(body.setup(), "202401", item, cls);
    // Rows of type "AN" with items 2950, 2951 and so on stand for the month's rows that are not
    // advances.
    for (long i = 0; i < c.otherRows; ++i) addAdvanceRow(body.setup(), "202401", "29" + std::to_string(50 + i), "O", "AN");
    addAdvanceRow(body.setup(), "202312", "2901", " ");  // another month's advance row stays
    RecordingGenerators g;
    RecordingUi ui;
    run(body, g, ui, gen::RunOutcome::Completed);
    EXPECT_EQ(simafRows(body), c.expectedRows + 1) << c.name;
  }
}

TEST(RunReport, InsertsAreCountedAndRefusalsToldApart) {
  BodyDatabase body;
  body.commit();
  RecordingUi ui;
  gen::RunContext ctx(body.arguments(), ui, paths::DriveMap(body.drives()));
  // The statement is bound again and reused for each attempt. tryInsert gives true only when the
  // row was written.
  db::Statement& ins = ctx.simStatement("insert into SIMIR (AM, TPDOCUMENT, CDTCMCE, CDITEMREMU, DEITEMREMU, DTREFDOC) "
                                        "values (:AM, '954', '123', :ITEM, :DESCR, :AM)");
  ins.setText("AM", "202401");
  ins.setText("ITEM", "2101");
  ins.setText("DESCR", "SALARIO");
  EXPECT_TRUE(gen::tryInsert(ctx, ins, "SIMIR", "item 2101"));
  // A repeated key is counted as refusedByKey but is not added to the refusals list.
  EXPECT_FALSE(gen::tryInsert(ctx, ins, "SIMIR", "item 2101"));  // the same key again
  ins.setText("ITEM", "2102");
  // A refusal for any other cause is counted as refusedOther and recorded with its subject and the
  // database's reason, which mentions truncation.
  ins.setText("DESCR", std::string(400, 'X'));  // longer than its column
  EXPECT_FALSE(gen::tryInsert(ctx, ins, "SIMIR", "item 2102"));
  const auto& counts = ctx.report().counts().at("SIMIR");
  EXPECT_EQ(counts.written, 1);
  EXPECT_EQ(counts.refusedByKey, 1);
  EXPECT_EQ(counts.refusedOther, 1);
  ASSERT_EQ(ctx.report().refusals().size(), 1u);
  EXPECT_EQ(ctx.report().refusals()[0].subject, "item 2102");
  EXPECT_NE(ctx.report().refusals()[0].reason.find("truncation"), std::string::npos) << ctx.report().refusals()[0].reason;
}
