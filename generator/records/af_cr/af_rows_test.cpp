// Writing and summing SIMAF rows: repeated items, the gestante exception, shared
// CPFs, a second run of the month, the columns of competences after 2014.
#include <gtest/gtest.h>

#include "records/af_cr/testing/payroll_body.h"

using gen::testing::FixtureRow;
using gen::testing::PayrollBody;
using gen::testing::PayrollRun;
using gen::testing::txt;

namespace {

// The event columns shared by each event this file defines; gestanteMonth copies them and adds
// PARTEVENT "G" to mark G1 as the gestante event.
FixtureRow earning() { return {{"FLAGS", txt("1O")}, {"NATUREZA", txt("P")}}; }

// Throws instead of returning 0, so a missing row fails the test naming the item and the
// registration rather than comparing a default amount. The registration defaults to "1".
double amountOf(PayrollRun& run, const std::string& item, const std::string& registration = "1") {
  auto row = run.af(item, registration);
  if (!row) throw std::runtime_error("no SIMAF row " + item + " for " + registration);
  return (*row)["VLITEMREMU"].number;
}

// An agent on leave of type 14 with the gestante event G1 also in a slot, and event
// A1 in two slots.
void gestanteMonth(PayrollBody& p) {
  p.event("JAN", "A1", earning());
  FixtureRow gestante = earning();
  gestante.emplace_back("PARTEVENT", txt("G"));
  p.event("JAN", "G1", gestante);
  // Agent 1 carries G1 in slot 1 and A1 in slot 2, each with amount 1.0. The amounts the tests
  // expect (500 and 40) are the TB_GESTANTE values below, not these slot values.
  p.agent("1", {}, {{"COD1", txt("G1")}, {"VALOR1", 1.0}, {"COD2", txt("A1")}, {"VALOR2", 1.0}});
  // A leave of type 14 from January to April 2024 overlaps the January month, so onPregnancyLeave
  // holds for agent 1.
  p.movement("1", "14", "01/01/2024", "30/04/2024");
  for (auto [event, value] : {std::pair{"G1", 500.0}, {"A1", 40.0}})
    gen::testing::insertRow(p.setup(), "TB_GESTANTE", {{"MATRICULA", txt("1")}, {"EVENTO", txt(event)},
                                                       {"TPFOLHA", txt("JAN")}, {"ANO", 2024LL}, {"VALOR", value}});
  // Agent 2 has A1 in two slots: 100 + 50 are expected summed to 150 under item 2101. SALARIO 1000
  // gives its 2901 row.
  p.agent("2", {}, {{"SALARIO", 1000.0}, {"COD1", txt("A1")}, {"VALOR1", 100.0}, {"COD2", txt("A1")}, {"VALOR2", 50.0}});
}

TEST(AfRows, RepeatedItemsAreSummedExceptTheGestanteEvent) {
  PayrollBody p;
  gestanteMonth(p);
  PayrollRun run(p);
  run.main();
  EXPECT_DOUBLE_EQ(amountOf(run, "2101", "2"), 150);
  // Agent 1's second A1 filing is also refused by key, keeping 40 for 2101. Agent 2's second A1
  // slot is summed into its first row instead, so SIMAF counts 2 refused by key and 1 summed.
  EXPECT_DOUBLE_EQ(amountOf(run, "2161", "1"), 500);  // filed by the leave rule and again from its slot
  EXPECT_DOUBLE_EQ(amountOf(run, "2101", "1"), 40);
  const auto& counts = run.ctx.report().counts().at("SIMAF");
  // Four rows written: 2101 and 2901 for agent 2, and 2161 and 2101 for agent 1.
  EXPECT_EQ(counts.written, 4);
  EXPECT_EQ(counts.refusedByKey, 2);
  EXPECT_EQ(counts.summed, 1);
  EXPECT_EQ(counts.refusedOther, 0);
}

TEST(AfRows, SecondRunOfTheMonthDoublesEverythingButTheGestanteEvent) {
  PayrollBody p;
  gestanteMonth(p);
  {
    PayrollRun first(p);
    first.main();
    first.ctx.commitAll();
  }
  PayrollRun second(p);
  second.main();
  // Summing continues into the stored rows. 150 + 150 = 300 for A1, and 1000 + 1000 = 2000 for the
  // salary. The gestante item 2161 stays 500, and no new row is counted.
  EXPECT_DOUBLE_EQ(amountOf(second, "2101", "2"), 300);
  EXPECT_DOUBLE_EQ(amountOf(second, "2901", "2"), 2000);
  EXPECT_DOUBLE_EQ(amountOf(second, "2161", "1"), 500);
  EXPECT_DOUBLE_EQ(amountOf(second, "2101", "1"), 80);
  EXPECT_EQ(second.count("SIMAF"), 4);
}

TEST(AfRows, TwoRegistrationsOfOnePersonShareTheirRows) {
  PayrollBody p;
  p.agent("1", {{"CPF", txt("999")}}, {{"SALARIO", 100.0}});
  p.agent("2", {{"CPF", txt("999")}}, {{"SALARIO", 30.0}, {"VALAULAS", 7.0}});
  // Registrations 1 and 2 share CPF 999 and the default decree, so their 2901 amounts merge: 100 +
  // 30 = 130. Registration 3 differs by NUEXPENOME.
  p.agent("3", {{"CPF", txt("999")}, {"NUMDECRETO", txt("13")}}, {{"SALARIO", 1.0}});  // another decree: own row
  PayrollRun run(p);
  run.main();
  // Ordered by item and then decree number, the two 2901 rows (decrees 12 and 13) come before the
  // 2902 row that registration 2's VALAULAS produces.
  auto rows = run.rows("SIMAF", "CDCPFAGENT = '999'", "CDITEMREMU, NUEXPENOME");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]["CDITEMREMU"].text, "2901");
  EXPECT_DOUBLE_EQ(rows[0]["VLITEMREMU"].number, 130);
  // MATRICULA is stored padded to six characters.
  EXPECT_EQ(rows[0]["MATRICULA"].text, "1     ");  // the first registration stays
  EXPECT_EQ(rows[1]["NUEXPENOME"].text, "13");
  EXPECT_DOUBLE_EQ(rows[1]["VLITEMREMU"].number, 1);
  EXPECT_EQ(rows[2]["CDITEMREMU"].text, "2902");
  EXPECT_EQ(rows[2]["MATRICULA"].text, "2     ");
}

TEST(AfRows, CompetencesAfter2014CarryTheRppsColumnsAndIndicators) {
  PayrollBody p;
  // K1's event definition gets DEDUTIBIITEM 3 and PGTORETROATIVO 1. The 2015 row shows the latter
  // as ITEMREMUNERA 1.
  p.update("RVQ010JAN", {{"DEDUTIBIITEM", 3LL}, {"PGTORETROATIVO", 1LL}}, "CODIGO = 'K1'");
  p.agent("1", {}, {{"SALARIO", 100.0}, {"COD1", txt("Q9")}, {"VALOR1", 5.0}});
  for (const char* year : {"2014", "2015"}) {
    PayrollRun run(p);
    run.main(year);
    auto k1 = run.af("2901");
    // Q9 from slot 1 files item 2259. It is selected by AM as well, so each year's run finds its
    // own row.
    auto q9 = run.rows("SIMAF", std::string("CDITEMREMU = '2259' and AM = '") + year + "01'");
    ASSERT_TRUE(k1);
    ASSERT_EQ(q9.size(), 1u);
    SCOPED_TRACE(year);
    if (std::string(year) == "2014") {
      EXPECT_TRUE((*k1)["DEDUTIBIITEM"].null);
      EXPECT_TRUE((*k1)["ITEMREMUNERA"].null);
      EXPECT_TRUE((*k1)["VLR_BASE_CP_RPPS"].null);
      run.ctx.commitAll();
      // SIMAF is emptied and committed after the 2014 run, before the 2015 run starts.
      p.body().setup().execute("delete from SIMAF");
      p.body().commit();
    } else {
      EXPECT_EQ((*k1)["DEDUTIBIITEM"].number, 3);
      EXPECT_EQ((*k1)["ITEMREMUNERA"].number, 1);
      EXPECT_FALSE(q9[0]["DEDUTIBIITEM"].null);
      // Q9's event definition sets no indicators, yet after 2014 they are stored as 0, not NULL.
      EXPECT_EQ(q9[0]["DEDUTIBIITEM"].number, 0);
      EXPECT_EQ(q9[0]["ITEMREMUNERA"].number, 0);
      // linha holds the extra column list that competences after 2014 append to the insert.
      EXPECT_EQ(run.ctx.linha, ",VLR_BASE_CP_RPPS, VLR_CONSIG_RPPS, VLR_CP_PATR_RPPS, DEDUTIBIITEM, ITEMREMUNERA");
    }
  }
}

TEST(AfRows, TheRowsColumns) {
  PayrollBody p;
  p.agent("1", {}, {{"SALARIO", 1234.5}});
  PayrollRun run(p);
  run.main();
  auto row = run.af("2901");
  ASSERT_TRUE(row);
  // JUNCAO joins CDORGAO, CDUNIDADE and TPFOPAGAME: "05" + "07" + "AN" = "0507AN". TPFOPAGAME is
  // the bond's "A" plus "N" for payroll kind "0".
  const std::map<std::string, std::string> expected = {
      {"AM", "202401"},        {"TPDOCUMENT", "959"},    {"CDTCMCE", "123"},        {"DTVERORCA", "202400"},
      {"CDORGAO", "05"},       {"CDUNIDADE", "07"},      {"DTCOMPFPAG", "202401"},  {"TPFOPAGAME", "AN"},
      {"DTEMISFPAG", "20240105"}, {"FRMINGRESS", "1"},   {"TIPOVINCUL", "A"},       {"NUEXPENOME", "12"},
      {"CDITEMREMU", "2901"},  {"CLASSIITEM", "O"},      {"JUNCAO", "0507AN"},      {"DTREFDOC", "202401"},
      {"CHM", "040"},          {"SECRETARIA", "001"},    {"SETOR", "002"},          {"VINCULO", "01"},
      {"MATRICULA", "1     "},
  };
  for (const auto& [column, value] : expected) EXPECT_EQ((*row)[column].text, value) << column;
  EXPECT_DOUBLE_EQ((*row)["VLITEMREMU"].number, 1234.5);
}

}  // namespace
