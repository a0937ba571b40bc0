// The concession row after every item: individual concessions, the catalogue's
// decree, the decree type from the event table after 2015, repeated attempts and
// failures that are swallowed.
#include <gtest/gtest.h>

#include "records/af_cr/testing/payroll_body.h"

using gen::testing::FixtureRow;
using gen::testing::PayrollBody;
using gen::testing::PayrollRun;
using gen::testing::txt;

namespace {

// The four act columns of a SIMCR row. The defaulted == lets EXPECT_EQ compare all four at once.
struct Act {
  std::string number, type, date, publication;
  bool operator==(const Act&) const = default;
};

// Throws when the row is missing, so the test fails instead of dereferencing an empty optional.
Act actOf(PayrollRun& run, const std::string& item, const std::string& registration = "1") {
  auto row = run.cr(item, registration);
  if (!row) throw std::runtime_error("no SIMCR row " + item);
  return {(*row)["NUEXPECONS"].text, (*row)["TPEXPECONS"].text, (*row)["DTEXPECONS"].text,
          (*row)["DTPBEXCONS"].text};
}

// Writes a SIMIR row with fixed dates. The catalogue look-up matches on CDITEMREMU alone, so the
// default AM of 202312 still serves a 202401 run.
void catalogueRow(PayrollBody& p, const std::string& item, const std::string& number, const std::string& type,
                  const std::string& am = "202312") {
  gen::testing::insertRow(p.setup(), "SIMIR",
                          {{"AM", am}, {"TPDOCUMENT", txt("954")}, {"CDTCMCE", txt("123")}, {"CDITEMREMU", item},
                           {"NUDECRETO", number}, {"TIPODECRETO", type}, {"DTDECRETO", txt("20230102")},
                           {"DTPBDECRET", txt("20230103")}});
}

// CONCESSAO_IND "T" turns on individual acts. " 45 " is filed trimmed as "45". 2902's only row is
// for month 02, so January gets an empty act, and the catalogue row for 2902 is never read.
TEST(Concessions, IndividualConcessions) {
  PayrollBody p;
  gen::testing::insertRow(p.setup(), "CONFIGSISTEMA", {{"CONCESSAO_IND", txt("T")}});
  gen::testing::insertRow(p.setup(), "SIM_CONCESSOES",
                          {{"MES", txt("01")}, {"ANO", txt("2024")}, {"ITEMSIM", txt("2901")}, {"CPF", txt("1111")},
                           {"NUEXPECONS", txt(" 45 ")}, {"TPEXPECONS", txt("D")}, {"DTEXPECONS", txt("20231201")},
                           {"DTPBEXCONS", txt("20231202")}});
  gen::testing::insertRow(p.setup(), "SIM_CONCESSOES",
                          {{"MES", txt("02")}, {"ANO", txt("2024")}, {"ITEMSIM", txt("2902")}, {"CPF", txt("1111")},
                           {"NUEXPECONS", txt("99")}});
  catalogueRow(p, "2902", "0000000123", "D");  // not read when concessions are individual
  p.agent("1", {}, {{"SALARIO", 100.0}, {"VALAULAS", 10.0}});
  PayrollRun run(p);
  run.main();
  EXPECT_EQ(actOf(run, "2901"), (Act{"45", "D", "20231201", "20231202"}));
  EXPECT_EQ(actOf(run, "2902"), (Act{}));  // no row for the month, item and CPF
  auto cr = run.cr("2901");
  EXPECT_EQ((*cr)["TPDOCUMENT"].text, "956");
  EXPECT_EQ((*cr)["DTVERORCA"].text, "202400");
  EXPECT_EQ((*cr)["DTREFDOC"].text, "202401");
  EXPECT_EQ((*cr)["NUEXPENOME"].text, "12");
  EXPECT_EQ((*cr)["SECRETARIA"].text, "001");
  EXPECT_EQ((*cr)["SETOR"].text, "002");
  EXPECT_EQ(run.ctx.grantingAct().numero, "");  // the last item's act (2902 has none)
}

// 2901 already has a type, so its event Q2 is never consulted. Only 2905, whose type is empty,
// takes "3" from event 905, and only in 2016.
TEST(Concessions, CatalogueDecreeAndTheTypeFromTheEventTableAfter2015) {
  PayrollBody p;
  catalogueRow(p, "2901", "0000000123", "D");
  catalogueRow(p, "2905", "0000000077", "");
  p.event("JAN", "Q1", {{"CODTCM", txt("905")}, {"TIPDECRETO", txt("3")}});  // the item number of K5 (POGIZ)
  p.event("JAN", "Q2", {{"CODTCM", txt("901")}, {"TIPDECRETO", txt("1")}});
  p.agent("1", {}, {{"SALARIO", 100.0}, {"POGIZ", 10.0}, {"VALAULAS", 5.0}});
  struct Case {
    const char* year;
    Act k1, k5, k2;
  } cases[] = {
      {"2016", {"0000000123", "D", "20230102", "20230103"}, {"0000000077", "P", "20230102", "20230103"}, {}},
      {"2015", {"0000000123", "D", "20230102", "20230103"}, {"0000000077", "", "20230102", "20230103"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    PayrollRun run(p);
    run.main(c.year);
    auto act = [&](const std::string& item) {
      // Filtering by competence keeps this year's rows apart from those of the earlier case.
      auto rows = run.rows("SIMCR", "CDITEMREMU = '" + item + "' and AM = '" + c.year + "01'");
      if (rows.size() != 1) throw std::runtime_error("expected one SIMCR row for " + item);
      return Act{rows[0]["NUEXPECONS"].text, rows[0]["TPEXPECONS"].text, rows[0]["DTEXPECONS"].text,
                 rows[0]["DTPBEXCONS"].text};
    };
    EXPECT_EQ(act("2901"), c.k1);
    EXPECT_EQ(act("2905"), c.k5);
    EXPECT_EQ(act("2902"), c.k2);  // no catalogue row: an empty act, still filed
    run.ctx.commitAll();
  }
}

// Agent 1's gestante item G1 also sits in slot 1, and agent 2 carries A1 in two slots. Each second
// attempt is counted as refused by key and not sent.
TEST(Concessions, RepeatedItemsTryAgainAndTheRefusalIsCounted) {
  PayrollBody p;
  p.event("JAN", "A1", {{"FLAGS", txt("1O")}, {"NATUREZA", txt("P")}});
  p.event("JAN", "G1", {{"FLAGS", txt("1O")}, {"NATUREZA", txt("P")}, {"PARTEVENT", txt("G")}});
  p.agent("1", {}, {{"COD1", txt("G1")}, {"VALOR1", 1.0}});
  p.movement("1", "14", "01/01/2024", "30/04/2024");
  gen::testing::insertRow(p.setup(), "TB_GESTANTE", {{"MATRICULA", txt("1")}, {"EVENTO", txt("G1")},
                                                     {"TPFOLHA", txt("JAN")}, {"ANO", 2024LL}, {"VALOR", 9.0}});
  p.agent("2", {}, {{"COD1", txt("A1")}, {"VALOR1", 1.0}, {"COD2", txt("A1")}, {"VALOR2", 1.0}});
  PayrollRun run(p);
  run.main();
  EXPECT_EQ(run.count("SIMCR"), 2);
  const auto& counts = run.ctx.report().counts().at("SIMCR");
  EXPECT_EQ(counts.written, 2);
  EXPECT_EQ(counts.refusedByKey, 2);  // the gestante item's second attempt, A1's second slot
  EXPECT_EQ(counts.refusedOther, 0);
}

// A second main run of the same month sends nothing new. Every stored key is counted as refused by
// key, and these refusals are counted but not listed among the run's refusals.
TEST(Concessions, AMonthRunAgainCountsEveryStoredConcessionAsRefusedByTheKey) {
  PayrollBody p;
  p.agent("1", {}, {{"SALARIO", 100.0}, {"VALAULAS", 10.0}});
  p.agent("2", {}, {{"SALARIO", 200.0}});
  PayrollRun run(p);
  run.main();
  const long stored = run.count("SIMCR");
  ASSERT_GE(stored, 3);
  EXPECT_EQ(run.ctx.report().counts().at("SIMCR").written, stored);
  // A second call of the same month (a new call reads the keys the first one stored).
  run.main();
  EXPECT_EQ(run.count("SIMCR"), stored);
  const auto& counts = run.ctx.report().counts().at("SIMCR");
  EXPECT_EQ(counts.written, stored);
  EXPECT_EQ(counts.refusedByKey, stored);
  EXPECT_EQ(counts.refusedOther, 0);
  EXPECT_TRUE(run.ctx.report().refusals().empty());
}

// With RVQ010AY1 dropped, the decree-type fallback query throws. The AF row stays, no CR row is
// written, the UI shows nothing, and the single refusal names the missing table.
TEST(Concessions, AFailedLookUpIsSwallowedAndTheItemStays) {
  PayrollBody p({"AY1"});
  catalogueRow(p, "2901", "0000000123", "");  // the empty type sends the look-up to RVQ010AY1
  p.agent("1", {}, {{"SALARIO", 100.0}}, "AY1");
  p.setup().commit();  // a table is dropped only with no uncommitted rows of its own
  p.setup().execute("drop table RVQ010AY1");
  PayrollRun run(p);
  run.extra("1", "AY1");
  EXPECT_TRUE(run.af("2901"));
  EXPECT_FALSE(run.cr("2901"));
  EXPECT_TRUE(run.ui.messages.empty());
  EXPECT_TRUE(run.ui.errors.empty());
  ASSERT_EQ(run.ctx.report().refusals().size(), 1u);
  EXPECT_EQ(run.ctx.report().refusals()[0].table, "SIMCR");
  EXPECT_NE(run.ctx.report().refusals()[0].reason.find("RVQ010AY1"), std::string::npos)
      << run.ctx.report().refusals()[0].reason;
}

}  // namespace
