// A whole month through both item generators: the IR catalogue of the month's and an
// extra payroll's event tables, then the AF and CR rows of the main and the extra
// payroll, compared row by row with the expected tables.
#include <gtest/gtest.h>

#include "records/ir/generate_items.h"
#include "records/af_cr/testing/payroll_body.h"
#include "text/text.h"

using gen::testing::FixtureRow;
using gen::testing::PayrollBody;
using gen::testing::PayrollRun;
using gen::testing::txt;

namespace {

// The constructor's list names the extra payroll AY1 next to the month's JAN payroll.
TEST(PayrollMonth, CatalogueItemsAndConcessions) {
  PayrollBody p({"AY1"});
  p.event("JAN", "A1",
          {{"FLAGS", txt("1O")}, {"NATUREZA", txt("P")}, {"NUMDECRETO", txt("55")}, {"TIPDECRETO", txt("2")},
           {"DATDECRETO", db::DateTime::fromDayFirstText("01/02/2023")}});
  p.event("JAN", "D1", {{"FLAGS", txt("2 ")}, {"NATUREZA", txt("D")}});
  p.event("JAN", "G1", {{"FLAGS", txt("1E")}, {"NATUREZA", txt("P")}, {"PARTEVENT", txt("G")}});
  p.agent("1", {}, {{"SALARIO", 1000.0}, {"INSS", 80.0}, {"COD1", txt("A1")}, {"VALOR1", 100.0}, {"COD2", txt("A1")},
                    {"VALOR2", 50.0}, {"COD3", txt("D1")}, {"VALOR3", 20.0}});
  p.agent("1", {}, {{"SALARIO", 200.0}}, "AY1");
  p.agent("2", {}, {{"SALARIO", 500.0}, {"AVISOPREV", 300.0}, {"COD1", txt("A1")}, {"VALOR1", 10.0}});
  p.movement("2", "22", "31/01/2024", "31/01/2024");
  p.agent("3", {}, {{"SALARIO", 2000.0}});
  p.movement("3", "14", "01/01/2024", "30/04/2024");
  // Agent 3 has a type-14 leave covering January, so its salary (K1) and G1 amounts come from
  // these rows.
  for (auto [event, value] : {std::pair{"G1", 700.0}, {"K1", 600.0}})
    gen::testing::insertRow(p.setup(), "TB_GESTANTE", {{"MATRICULA", txt("3")}, {"EVENTO", txt(event)},
                                                       {"TPFOLHA", txt("JAN")}, {"ANO", 2024LL}, {"VALOR", value}});
  // The IR catalogue of both event tables is generated before the AF and CR rows of the main and
  // extra payrolls.
  PayrollRun run(p);
  gen::generateItems(run.ctx, "2024", "01", "JAN");
  gen::generateItems(run.ctx, "2024", "01", "AY1");
  run.main();
  run.extra("1", "AY1");

  // A1's decree is expected as "0000000055", type "D" (from TIPDECRETO "2") and date "20230201";
  // D1's NATUREZA "D" gives kind "D".
  struct IrRow {
    const char *item, *kind, *itemClass, *decree, *decreeType, *decreeDate;
  } ir[] = {
      {"2101", "R", "O", "0000000055", "D", "20230201"},
      {"2131", "D", "", "", "", ""},
      {"2161", "R", "E", "", "", ""},
      {"2901", "R", "O", "", "", ""},
      {"2908", "D", "", "", "", ""},
      {"2912", "D", "", "", "", ""},  // W2 is always filed
      {"2916", "R", "O", "", "", ""},
  };
  auto irRows = run.rows("SIMIR", "1 = 1", "CDITEMREMU");
  ASSERT_EQ(irRows.size(), std::size(ir));
  for (std::size_t i = 0; i < irRows.size(); ++i) {
    SCOPED_TRACE(ir[i].item);
    EXPECT_EQ(irRows[i]["CDITEMREMU"].text, ir[i].item);
    EXPECT_EQ(irRows[i]["TPITEMREMU"].text, ir[i].kind);
    EXPECT_EQ(irRows[i]["CLASSIITEM"].text, ir[i].itemClass);
    EXPECT_EQ(irRows[i]["NUDECRETO"].text, ir[i].decree);
    EXPECT_EQ(irRows[i]["TIPODECRETO"].text, ir[i].decreeType);
    EXPECT_EQ(irRows[i]["DTDECRETO"].text, ir[i].decreeDate);
  }

  // Agent 1's two A1 slots sum into one row of 150, and the AY1 salary of 200 is a separate "AD"
  // row dated 20240115. Agent 2's AVISOPREV files 2916. Agent 3 files 600 instead of 2000, plus
  // G1's 700.
  struct AfRow {
    const char *cpf, *type, *item;
    double amount;
    const char *itemClass, *registration;
  } af[] = {
      {"1111", "AD", "2901", 200, "O", "1     "},  {"1111", "AN", "2101", 150, "O", "1     "},
      {"1111", "AN", "2131", 20, "", "1     "},    {"1111", "AN", "2901", 1000, "O", "1     "},
      {"1111", "AN", "2908", 80, " ", "1     "},   {"1112", "AN", "2101", 10, "O", "2     "},
      {"1112", "AN", "2901", 500, "O", "2     "},  {"1112", "AN", "2916", 300, "O", "2     "},
      {"1113", "AN", "2161", 700, "O", "3     "},  {"1113", "AN", "2901", 600, "O", "3     "},
  };
  auto afRows = run.rows("SIMAF", "1 = 1", "CDCPFAGENT, TPFOPAGAME, CDITEMREMU");
  ASSERT_EQ(afRows.size(), std::size(af));
  for (std::size_t i = 0; i < afRows.size(); ++i) {
    SCOPED_TRACE(std::string(af[i].cpf) + " " + af[i].type + " " + af[i].item);
    EXPECT_EQ(text::trim(afRows[i]["CDCPFAGENT"].text), af[i].cpf);
    EXPECT_EQ(afRows[i]["TPFOPAGAME"].text, af[i].type);
    EXPECT_EQ(afRows[i]["CDITEMREMU"].text, af[i].item);
    EXPECT_DOUBLE_EQ(afRows[i]["VLITEMREMU"].number, af[i].amount);
    EXPECT_EQ(afRows[i]["CLASSIITEM"].text, af[i].itemClass);
    EXPECT_EQ(afRows[i]["MATRICULA"].text, af[i].registration);
    EXPECT_EQ(afRows[i]["DTEMISFPAG"].text, std::string(af[i].type) == "AD" ? "20240115" : "20240105");
  }

  // One concession row per agent and item (the extra payroll's K1 meets the main
  // payroll's in the CR key); A1 carries the catalogue's decree.
  auto crRows = run.rows("SIMCR", "1 = 1", "CDCPFAGENT, CDITEMREMU");
  // Ten AF rows give nine CR rows, because agent 1's item 2901 appears in both the main and the
  // AY1 payroll and shares one CR key.
  ASSERT_EQ(crRows.size(), 9u);
  for (auto& row : crRows) {
    const bool a1 = row["CDITEMREMU"].text == "2101";
    EXPECT_EQ(row["NUEXPECONS"].text, a1 ? "0000000055" : "") << row["CDITEMREMU"].text;
    EXPECT_EQ(row["TPEXPECONS"].text, a1 ? "D" : "") << row["CDITEMREMU"].text;
    EXPECT_EQ(row["DTEXPECONS"].text, a1 ? "20230201" : "") << row["CDITEMREMU"].text;
  }
  // A clean month: no message reached the UI and no row was refused.
  EXPECT_TRUE(run.ui.messages.empty());
  EXPECT_TRUE(run.ctx.report().refusals().empty());
}

}  // namespace
