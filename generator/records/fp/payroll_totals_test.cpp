/*
 * Exercises generatePayrollTotals and its steps on a body database holding two rates rows for JAN:
 * each case files SIMAF item rows for competence 202401 through addItem, runs the totals and reads
 * the SIMFP rows back with fpRows in SEQ order. One case compares MonthSums with the per-group
 * statements exactly; the last breaks one table or column per case and checks that only that step
 * warns and yields 0.
 */
#include "records/fp/generate_payroll_totals.h"

#include <gtest/gtest.h>

#include <optional>

#include "records/fp/payroll_totals_steps.h"
#include "run/run_context.h"
#include "fb/statement.h"
#include "run/testing/test_body.h"

using gen::testing::BodyDatabase;
using gen::testing::FixtureRow;
using gen::testing::insertRow;
using gen::testing::RecordingUi;

namespace {

schema::BodyLayout layout() {
  schema::BodyLayout l;
  l.sim.withRunTimeColumns = true;
  return l;
}

// One SIMAF item row as the payroll-item generator writes it.
struct Item {
  // The defaults form the group JUNCAO "0102FN" issued 20240105 in 202401 with class "O", so a
  // case names only the fields it changes.
  std::string organ = "01", unit = "02", type = "FN", dtemis = "20240105";
  std::string cpf = "11111111111", item = "2101";
  double value = 0;
  // With nullopt the CLASSIITEM column is left out of the insert.
  std::optional<std::string> itemClass = "O";  // nullopt: NULL
  std::string matricula = "M1";
  double base = 0, consigned = 0, employer = 0;
  std::string am = "202401";
};

// DTVERORCA is the year plus "00" ("202400" for 202401), and JUNCAO joins organ, unit and type, so
// empty parts give a short JUNCAO such as "01".
void addItem(db::Connection& c, const Item& i) {
  FixtureRow row = {{"AM", i.am},
                    {"TPDOCUMENT", std::string("959")},
                    {"CDTCMCE", std::string("123")},
                    {"DTVERORCA", i.am.substr(0, 4) + "00"},
                    {"CDORGAO", i.organ},
                    {"CDUNIDADE", i.unit},
                    {"DTCOMPFPAG", i.am},
                    {"TPFOPAGAME", i.type},
                    {"DTEMISFPAG", i.dtemis},
                    {"CDCPFAGENT", i.cpf},
                    {"FRMINGRESS", std::string("1")},
                    {"TIPOVINCUL", std::string("1")},
                    {"NUEXPENOME", std::string("10")},
                    {"CDITEMREMU", i.item},
                    {"VLITEMREMU", i.value},
                    {"JUNCAO", i.organ + i.unit + i.type},
                    {"DTREFDOC", i.am},
                    {"MATRICULA", i.matricula},
                    {"VLR_BASE_CP_RPPS", i.base},
                    {"VLR_CONSIG_RPPS", i.consigned},
                    {"VLR_CP_PATR_RPPS", i.employer}};
  if (i.itemClass) row.emplace_back("CLASSIITEM", *i.itemClass);
  insertRow(c, "SIMAF", row);
}

// A stored SIMFP row, read back column by column.
struct FpRow {
  long long seq;
  std::string am, tpdocument, cdtcmce, dtverorca, dtcompfpag, tpfopagame, dtemisfpag, cdorgao, cdunidade;
  double provOrca, deducoes, provExtr, base, consig, patr, percBenef, percPatr, teto;
  bool anyTotalNull;
};

// anyTotalNull records whether any of the nine amount columns is NULL, so a case can tell a filed
// 0 from a NULL.
std::vector<FpRow> fpRows(gen::RunContext& ctx, const std::string& am = "202401") {
  db::Statement st(ctx.sim(), "select * from SIMFP where AM = :AM order by SEQ");
  st.setText("AM", am);
  std::vector<FpRow> rows;
  for (st.open(); st.next();) {
    bool anyNull = false;
    for (const char* c : {"TTPROVORCA", "TTDEDUCOES", "TTPROVEXTR", "VLR_BASE_CP_RPPS", "VLR_CONSIG_RPPS",
                          "VLR_CP_PATR_RPPS", "PERC_CP_BENEF_RPPS", "PERC_CP_PATR_RPPS", "VLRTETOREMUNMUNICIPAL"})
      anyNull = anyNull || st.isNull(c);
    rows.push_back({st.asInteger("SEQ"), st.asText("AM"), st.asText("TPDOCUMENT"), st.asText("CDTCMCE"),
                    st.asText("DTVERORCA"), st.asText("DTCOMPFPAG"), st.asText("TPFOPAGAME"), st.asText("DTEMISFPAG"),
                    st.asText("CDORGAO"), st.asText("CDUNIDADE"), st.asNumber("TTPROVORCA"),
                    st.asNumber("TTDEDUCOES"), st.asNumber("TTPROVEXTR"), st.asNumber("VLR_BASE_CP_RPPS"),
                    st.asNumber("VLR_CONSIG_RPPS"), st.asNumber("VLR_CP_PATR_RPPS"),
                    st.asNumber("PERC_CP_BENEF_RPPS"), st.asNumber("PERC_CP_PATR_RPPS"),
                    st.asNumber("VLRTETOREMUNMUNICIPAL"), anyNull});
  }
  return rows;
}

// A body with the rates and the ceiling of the month; each test adds its SIMAF rows.
class PayrollTotals : public ::testing::Test {
 protected:
  // Only the first rates row should be used: the second's 99 values would show up in the two
  // percentage columns if another row were taken.
  PayrollTotals() : body(layout()) {
    insertRow(body.setup(), "RVQD9930JAN",
              {{"DESCRICAO", std::string("PREV")}, {"PERC_VAL_PAT_PREV", 14.5}, {"ALIQUOTA", 11.0}});
    insertRow(body.setup(), "RVQD9930JAN",
              {{"DESCRICAO", std::string("OUTRA")}, {"PERC_VAL_PAT_PREV", 99.0}, {"ALIQUOTA", 99.0}});
  }

  // Runs the totals for January 2024 and gives the month's SIMFP rows.
  std::vector<FpRow> run() {
    // The fixture is committed before the context is built, and commitAll stores the run's inserts
    // before SIMFP is read back.
    body.commit();
    ctx.emplace(body.arguments(), ui, paths::DriveMap(body.drives()));
    gen::generatePayrollTotals(*ctx, "2024", "01", "JAN");
    ctx->commitAll();
    return fpRows(*ctx);
  }

  // Every shown message must carry the shared caption and the warning icon; only the texts are
  // returned.
  std::vector<std::string> messages() const {
    std::vector<std::string> m;
    for (const auto& msg : ui.messages) {
      EXPECT_EQ(msg.caption, "Zantro Ririvida");
      EXPECT_EQ(msg.icon, gen::Icon::Warning);
      m.push_back(msg.text);
    }
    return m;
  }

  BodyDatabase body;
  RecordingUi ui;
  std::optional<gen::RunContext> ctx;
};

TEST_F(PayrollTotals, MonthWithoutItemRowsWritesNothingAndShowsNothing) {
  // Only December has rows, so January's group list is empty.
  addItem(body.setup(), {.value = 100, .am = "202312"});  // another month only
  body.setup().commit();  // a table is dropped only with no uncommitted rows of its own
  body.setup().execute("drop table RVQD9930JAN");          // would warn if it were read
  // With no group the run stops before the rates, so the dropped table shows no warning, the gauge
  // is never started and no events are processed.
  auto rows = run();
  EXPECT_TRUE(rows.empty());
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(ui.gaugeEvents, 0);
  EXPECT_EQ(ui.eventsProcessed, 0);
  EXPECT_TRUE(fpRows(*ctx, "202312").empty());
  // A competence text longer than the column matches nothing either.
  gen::generatePayrollTotals(*ctx, "20240", "11", "JAN");
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(ui.gaugeEvents, 0);
}

TEST_F(PayrollTotals, OneRowPerJuncaoAndIssueDateWithEveryColumn) {
  insertRow(body.setup(), "RVQ005JAN", {{"CODIGO", std::string("0001")}, {"TCMDADOS", std::string("B")}, {"SALARIO", 900.0}});
  insertRow(body.setup(), "RVQ005JAN", {{"CODIGO", std::string("0002")}, {"TCMDADOS", std::string(" C ")}, {"SALARIO", 20000.0}});
  // Main payroll (issued on the 5th) and an extra payroll of the same type and date:
  // one group. The same JUNCAO issued on the 10th: another group.
  addItem(body.setup(), {.cpf = "11111111111", .item = "2101", .value = 1000});
  // Same group as the previous item: 1000 + 500.25 gives the first row's 1500.25.
  addItem(body.setup(), {.cpf = "22222222222", .item = "2101", .value = 500.25});
  addItem(body.setup(), {.dtemis = "20240110", .item = "2101", .value = 300});
  // Group "0304FC" sorts after both "0102FN" groups, so it takes SEQ 3.
  addItem(body.setup(), {.organ = "03", .unit = "04", .type = "FC", .item = "2102", .value = 70});
  auto rows = run();
  ASSERT_EQ(rows.size(), 3u);
  const FpRow& first = rows[0];
  EXPECT_EQ(first.seq, 1);
  EXPECT_EQ(first.am, "202401");
  EXPECT_EQ(first.tpdocument, "958");
  EXPECT_EQ(first.cdtcmce, "123");
  EXPECT_EQ(first.dtverorca, "202400");
  EXPECT_EQ(first.dtcompfpag, "202401");
  EXPECT_EQ(first.cdorgao, "01");
  EXPECT_EQ(first.cdunidade, "02");
  EXPECT_EQ(first.tpfopagame, "FN");
  EXPECT_EQ(first.dtemisfpag, "20240105");
  EXPECT_DOUBLE_EQ(first.provOrca, 1500.25);
  EXPECT_DOUBLE_EQ(first.percBenef, 11.0);  // ALIQUOTA of the first rates row
  EXPECT_DOUBLE_EQ(first.percPatr, 14.5);   // PERC_VAL_PAT_PREV
  EXPECT_DOUBLE_EQ(first.teto, 20000.0);    // trimmed TCMDADOS "C" qualifies, "B" does not
  // Groups in the order of JUNCAO, then issue date, numbered on.
  EXPECT_EQ(rows[1].seq, 2);
  EXPECT_EQ(rows[1].dtemisfpag, "20240110");
  EXPECT_DOUBLE_EQ(rows[1].provOrca, 300);
  EXPECT_EQ(rows[2].seq, 3);
  EXPECT_EQ(rows[2].cdorgao + rows[2].cdunidade + rows[2].tpfopagame, "0304FC");
  EXPECT_DOUBLE_EQ(rows[2].provOrca, 70);
  EXPECT_TRUE(ui.messages.empty());
  // The gauge ends at 3 of 3, and one event is processed per group.
  EXPECT_EQ(ui.gauges.at(gen::GaugeId::FP), std::make_pair(3, 3));
  EXPECT_EQ(ui.eventsProcessed, 3);
  EXPECT_EQ(ctx->report().counts().at("SIMFP").written, 3);
  // insertPayrollTotal leaves the RPPS column and parameter lists in the context.
  EXPECT_EQ(ctx->linha, ", VLR_BASE_CP_RPPS,  VLR_CONSIG_RPPS,  VLR_CP_PATR_RPPS,  PERC_CP_BENEF_RPPS,  PERC_CP_PATR_RPPS");
  EXPECT_EQ(ctx->linha2, ",:VLR_BASE_CP_RPPS, :VLR_CONSIG_RPPS, :VLR_CP_PATR_RPPS, :PERC_CP_BENEF_RPPS, :PERC_CP_PATR_RPPS");
}

TEST_F(PayrollTotals, ClassesAreSummedApartAndRoundedByTheDatabase) {
  addItem(body.setup(), {.item = "2101", .value = 10.004});
  addItem(body.setup(), {.item = "2102", .value = 10.004});  // 20.008 -> 20.01
  addItem(body.setup(), {.item = "2103", .value = 7, .itemClass = "E"});
  // Deductions are filed with empty text (event items) or a single blank (summary
  // columns): the database's comparison takes both as the blank class.
  addItem(body.setup(), {.item = "2201", .value = 3, .itemClass = ""});
  addItem(body.setup(), {.item = "2202", .value = 4, .itemClass = " "});
  addItem(body.setup(), {.item = "2203", .value = 1000, .itemClass = std::nullopt});  // no class: in no total
  addItem(body.setup(), {.dtemis = "20240110", .item = "2101", .value = 50});    // class "O" only
  auto rows = run();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_DOUBLE_EQ(rows[0].provOrca, 20.01);
  EXPECT_DOUBLE_EQ(rows[0].provExtr, 7);
  // 3 filed as empty text plus 4 filed as a blank: both are the blank class, giving 7.
  EXPECT_DOUBLE_EQ(rows[0].deducoes, 7);
  EXPECT_DOUBLE_EQ(rows[1].provOrca, 50);
  // The 10th's group has only a class "O" item, so its deductions and extra earnings are 0.
  EXPECT_DOUBLE_EQ(rows[1].deducoes, 0);
  EXPECT_DOUBLE_EQ(rows[1].provExtr, 0);
  EXPECT_FALSE(rows[1].anyTotalNull) << "a group without a class files 0, not NULL";
}

TEST_F(PayrollTotals, RppsValuesCountOncePerRegistrationOfTheDeductionRows) {
  // Agent A repeats its RPPS values on ten deduction rows: counted once.
  for (int i = 0; i < 10; ++i)
    addItem(body.setup(), {.cpf = "11111111111", .item = std::to_string(2200 + i), .value = 1, .itemClass = " ",
                           .matricula = "A", .base = 1000, .consigned = 110, .employer = 145});
  // Agents B and C with identical values: counted twice.
  for (const char* m : {"B", "C"})
    addItem(body.setup(), {.cpf = std::string(11, m[0]), .item = "2200", .value = 1, .itemClass = "",
                           .matricula = m, .base = 2000, .consigned = 220, .employer = 290});
  // Earnings rows never enter the RPPS sums, even with values of their own.
  addItem(body.setup(), {.cpf = "11111111111", .item = "2101", .value = 5000, .itemClass = "O", .matricula = "A",
                         .base = 7777, .consigned = 7777, .employer = 7777});
  addItem(body.setup(), {.cpf = "44444444444", .item = "2102", .value = 10, .itemClass = "E", .matricula = "D",
                         .base = 8888, .consigned = 8888, .employer = 8888});
  // A group with earnings only: the RPPS sums are 0, not NULL.
  addItem(body.setup(), {.dtemis = "20240110", .item = "2101", .value = 9, .base = 5, .consigned = 5, .employer = 5});
  auto rows = run();
  ASSERT_EQ(rows.size(), 2u);
  // A once, B and C each: 1000 + 2 × 2000 = 5000; the 7777 and 8888 of the "O" and "E" rows stay
  // out.
  EXPECT_DOUBLE_EQ(rows[0].base, 1000 + 2 * 2000);
  EXPECT_DOUBLE_EQ(rows[0].consig, 110 + 2 * 220);
  EXPECT_DOUBLE_EQ(rows[0].patr, 145 + 2 * 290);
  // Deductions count every blank-class row: 10 × 1 for A plus 1 each for B and C gives 12.
  EXPECT_DOUBLE_EQ(rows[0].deducoes, 12);
  EXPECT_DOUBLE_EQ(rows[1].base, 0);
  EXPECT_DOUBLE_EQ(rows[1].consig, 0);
  EXPECT_DOUBLE_EQ(rows[1].patr, 0);
  EXPECT_FALSE(rows[1].anyTotalNull);
}

TEST_F(PayrollTotals, SeqFollowsTheGreatestInTheWholeTable) {
  // Forty December rows fill SEQ 1 to 40; January's two groups read the greatest once and count on
  // to 41 and 42.
  for (int seq = 1; seq <= 40; ++seq)
    insertRow(body.setup(), "SIMFP",
              {{"SEQ", static_cast<long long>(seq)}, {"AM", std::string("202312")}, {"TPFOPAGAME", std::string("FN")},
               {"DTEMISFPAG", std::to_string(20231100 + seq)},
               {"CDORGAO", std::string("01")}, {"CDUNIDADE", std::string("02")}});
  addItem(body.setup(), {.item = "2101", .value = 1});
  addItem(body.setup(), {.type = "FC", .item = "2101", .value = 1});
  auto rows = run();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].seq, 41);
  EXPECT_EQ(rows[1].seq, 42);
}

TEST_F(PayrollTotals, RepeatedMonthIsRefusedByTheKeyAndCounted) {
  addItem(body.setup(), {.item = "2101", .value = 1});
  addItem(body.setup(), {.type = "FC", .item = "2101", .value = 1});
  run();
  // The second run finds both keys already filed: each insert is refused, counted and shows
  // nothing.
  gen::generatePayrollTotals(*ctx, "2024", "01", "JAN");
  auto rows = fpRows(*ctx);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].seq, 2);
  const auto& counts = ctx->report().counts().at("SIMFP");
  EXPECT_EQ(counts.written, 2);
  EXPECT_EQ(counts.refusedByKey, 2);
  EXPECT_TRUE(ui.messages.empty()) << "a refused row shows no message";
  // A refused row consumed no number: the next row filed gets 3.
  addItem(ctx->sim(), {.type = "FX", .item = "2101", .value = 1});
  gen::generatePayrollTotals(*ctx, "2024", "01", "JAN");
  rows = fpRows(*ctx);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].seq, 3);
  EXPECT_EQ(rows[2].tpfopagame, "FX");
}

TEST_F(PayrollTotals, ShortJuncaoIsSplitBySixCharacterPositions) {
  // JUNCAO "0102N" splits into organ "01", unit "02" and type "N".
  addItem(body.setup(), {.organ = "01", .unit = "02", .type = "N", .item = "2101", .value = 5});  // "0102N"
  // "01" splits into organ "01" and empty unit and type, since positions 3 and 5 lie past its end;
  // it sorts before "0102N", hence rows[0].
  addItem(body.setup(), {.organ = "01", .unit = "", .type = "", .item = "2102", .value = 6});    // "01"
  auto rows = run();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].cdorgao, "01");
  EXPECT_EQ(rows[0].cdunidade, "");
  EXPECT_EQ(rows[0].tpfopagame, "");
  EXPECT_DOUBLE_EQ(rows[0].provOrca, 6);
  EXPECT_EQ(rows[1].cdorgao, "01");
  EXPECT_EQ(rows[1].cdunidade, "02");
  EXPECT_EQ(rows[1].tpfopagame, "N");
  EXPECT_DOUBLE_EQ(rows[1].provOrca, 5);

  EXPECT_EQ(gen::totals::copyChars("0102FN", 5, 2), "FN");
  EXPECT_EQ(gen::totals::copyChars("0102F", 5, 2), "F");
  EXPECT_EQ(gen::totals::copyChars("0102", 5, 2), "");
  EXPECT_EQ(gen::totals::copyChars("", 1, 2), "");
}

TEST_F(PayrollTotals, EmptyRatesTableGivesZeroWithoutMessage) {
  // Deleting the rows is not a failure: the steps read nothing and give 0 without a warning.
  body.setup().execute("delete from RVQD9930JAN");
  addItem(body.setup(), {.item = "2101", .value = 1});
  auto rows = run();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_DOUBLE_EQ(rows[0].percBenef, 0);
  EXPECT_DOUBLE_EQ(rows[0].percPatr, 0);
  EXPECT_DOUBLE_EQ(rows[0].teto, 0);  // no qualifying position: 0, no message either
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(PayrollTotals, AnotherMonthsUnreadableCompetenceDoesNotStopTheTotals) {
  // The competence is compared as text: a stray row whose AM is not a number does
  // not make the group list fail.
  addItem(body.setup(), {.item = "2101", .value = 1, .am = "ABCDEF"});
  addItem(body.setup(), {.item = "2101", .value = 2});
  auto rows = run();
  ASSERT_EQ(rows.size(), 1u);
  // Only the 202401 item counts; the ABCDEF row is filtered out by the text comparison.
  EXPECT_DOUBLE_EQ(rows[0].provOrca, 2);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(PayrollTotals, MonthSumsEqualThePerGroupSums) {
  // Several groups, classes (with blank, empty, NULL and lower-case ones), amounts that
  // are not exact in binary, repeated RPPS rows and RPPS values of another class.
  struct Spread {
    std::string organ, dtemis;
    std::optional<std::string> itemClass;
  };
  // Eleven spreads of four items each file 44 rows in four groups: organ 01 issued on the 5th and
  // 10th, organ 03 on the 5th and 20th.
  const Spread spreads[] = {{"01", "20240105", "O"}, {"01", "20240105", " "},   {"01", "20240105", ""},
                            {"01", "20240105", "E"}, {"01", "20240110", "O"},   {"01", "20240110", std::nullopt},
                            {"03", "20240105", "o"}, {"03", "20240105", " "},   {"03", "20240105", "E"},
                            {"03", "20240120", " "}, {"03", "20240120", "X"}};
  // n numbers every item, so each has its own item code and consigned value; k sets the CPF, the
  // registration, a small offset on the third item and a 1e15 employer value on the fourth.
  int n = 0;
  for (const Spread& s : spreads)
    for (int k = 0; k < 4; ++k, ++n)
      addItem(body.setup(), {.organ = s.organ,
                             .dtemis = s.dtemis,
                             .cpf = "1111111111" + std::to_string(k % 3),
                             .item = std::to_string(2100 + n),
                             .value = 0.1 * n + 1.0 / 3.0 + (k == 2 ? 1e-3 : 0.0),
                             .itemClass = s.itemClass,
                             .matricula = "M" + std::to_string(k % 2),
                             .base = 100.0 / 7.0 * (k % 2 + 1),
                             .consigned = 0.01 * n,
                             .employer = k == 3 ? 1e15 : 2.5});
  body.commit();
  ctx.emplace(body.arguments(), ui, paths::DriveMap(body.drives()));
  using namespace gen::totals;
  const auto groups = openPaymentGroups(*ctx, "202401");
  ASSERT_EQ(groups.size(), 4u);
  MonthSums sums;
  sums.load(*ctx, "202401", " ");
  int nonZero = 0;
  for (const PaymentGroup& g : groups) {
    SCOPED_TRACE(g.juncao + " " + g.dtemisfpag);
    // "o" is a class apart from "O" and "Z" has no rows; both must still agree with the per-group
    // answer.
    for (const char* itemClass : {"O", "E", " ", "o", "X", "Z"}) {
      const double perGroup = sumItemsByClass(*ctx, g, "202401", itemClass);
      EXPECT_EQ(sums.itemsByClass(*ctx, g, "202401", itemClass), perGroup) << itemClass;
      nonZero += perGroup != 0;
    }
    // EXPECT_EQ, not a tolerance: the grouped RPPS sums must add the same distinct rows in the
    // same order as the per-group statement.
    const RppsSums perGroup = sumRppsValues(*ctx, g, "202401", " ");
    const RppsSums grouped = sums.rpps(*ctx, g, "202401");
    EXPECT_EQ(grouped.base, perGroup.base);
    EXPECT_EQ(grouped.consigned, perGroup.consigned);
    EXPECT_EQ(grouped.employer, perGroup.employer);
    nonZero += perGroup.base != 0;
  }
  // 9 class sums: three in 01/05, "O" in 01/10, three in 03/05, " " and "X" in 03/20; 3 RPPS sums
  // for the groups with blank-class rows.
  EXPECT_EQ(nonZero, 9 + 3);  // the fixture does reach the sums
  EXPECT_TRUE(ui.messages.empty());
}

TEST(PayrollTotalsFailures, EachStepWarnsAndTheRunGoesOn) {
  using namespace gen::totals;
  // Each case breaks one table or column after the fixture is committed; the expected messages and
  // row count follow from two groups and three classes.
  struct Case {
    const char* name;
    const char* ddl;
    std::vector<std::string> messages;
    std::size_t rows;
  } cases[] = {
      {"group list", "alter table SIMAF drop JUNCAO", {kGroupsMessage}, 0},
      {"rates table missing", "drop table RVQD9930JAN", {kRatesMessage}, 2},
      {"ceiling", "alter table RVQ005JAN drop TCMDADOS", {kCeilingMessage}, 2},
      {"class sums",
       "alter table SIMAF drop VLITEMREMU",
       {kClassSumMessage, kClassSumMessage, kClassSumMessage, kClassSumMessage, kClassSumMessage, kClassSumMessage},
       2},
      {"RPPS sums", "alter table SIMAF drop MATRICULA", {kRppsSumMessage, kRppsSumMessage}, 2},
  };
  // A fresh body per case keeps one broken schema from carrying into the next.
  for (const Case& c : cases) {
    BodyDatabase body(layout());
    insertRow(body.setup(), "RVQD9930JAN", {{"PERC_VAL_PAT_PREV", 14.5}, {"ALIQUOTA", 11.0}});
    insertRow(body.setup(), "RVQ005JAN", {{"CODIGO", std::string("0001")}, {"TCMDADOS", std::string("A")}, {"SALARIO", 900.0}});
    // Group 0102FN on the 5th: class "O" 10 and blank class 3, both with base 100; the 10th: class
    // "O" 20, so two SIMFP rows when the group list works.
    addItem(body.setup(), {.item = "2101", .value = 10, .base = 100});
    addItem(body.setup(), {.item = "2201", .value = 3, .itemClass = " ", .base = 100});
    addItem(body.setup(), {.dtemis = "20240110", .item = "2101", .value = 20});
    body.commit();
    // The DDL is committed before the context opens, so the run sees the altered schema.
    body.setup().execute(c.ddl);
    body.commit();
    RecordingUi ui;
    gen::RunContext ctx(body.arguments(), ui, paths::DriveMap(body.drives()));
    gen::generatePayrollTotals(ctx, "2024", "01", "JAN");
    std::vector<std::string> shown;
    for (const auto& m : ui.messages) {
      EXPECT_EQ(m.caption, "Zantro Ririvida") << c.name;
      EXPECT_EQ(m.icon, gen::Icon::Warning) << c.name;
      shown.push_back(m.text);
    }
    // Dropping VLITEMREMU makes the grouped class statement fail silently, so each of 2 groups × 3
    // classes falls back and warns: six messages; dropping MATRICULA likewise gives one RPPS
    // warning per group.
    EXPECT_EQ(shown, c.messages) << c.name;
    auto rows = fpRows(ctx);
    ASSERT_EQ(rows.size(), c.rows) << c.name;
    // A failed group list writes nothing and leaves the gauge untouched.
    if (c.rows == 0) {
      EXPECT_EQ(ui.gaugeEvents, 0) << c.name;
      continue;
    }
    // What failed is 0; everything else is as usual.
    const std::string which = c.name;
    EXPECT_DOUBLE_EQ(rows[0].percBenef, which == "rates table missing" ? 0 : 11.0) << c.name;
    EXPECT_DOUBLE_EQ(rows[0].teto, which == "ceiling" ? 0 : 900.0) << c.name;
    EXPECT_DOUBLE_EQ(rows[0].provOrca, which == "class sums" ? 0 : 10.0) << c.name;
    EXPECT_DOUBLE_EQ(rows[0].deducoes, which == "class sums" ? 0 : 3.0) << c.name;
    // Only the blank-class row enters the RPPS base, so the first group's base is 100, not 200.
    EXPECT_DOUBLE_EQ(rows[0].base, which == "RPPS sums" ? 0 : 100.0) << c.name;
  }
}

}  // namespace
