// The class of every kind of item: flags, the payroll's own event table, the
// accounting class file, bond incidence with the department's budget status, the
// family-allowance body and the gestante event.
#include <gtest/gtest.h>

#include <filesystem>

#include "records/af_cr/testing/payroll_body.h"

using gen::testing::FixtureRow;
using gen::testing::PayrollBody;
using gen::testing::PayrollRun;
using gen::testing::txt;

namespace {

// Throwing when the row is missing turns an absent SIMAF row into a test failure instead of a
// dereference of an empty optional; the registration defaults to the first agent.
std::string classOf(PayrollRun& run, const std::string& item, const std::string& registration = "1") {
  auto row = run.af(item, registration);
  if (!row) throw std::runtime_error("no SIMAF row " + item + " for " + registration);
  return (*row)["CLASSIITEM"].text;
}

// A1 has class flags in both lists. The extra payroll's event item takes the second flag character
// of its own table ("E"), even though that table calls A1 a deduction, while the main payroll's
// item keeps "O".
TEST(ItemClass, EventItemsOfAnExtraPayrollTakeItsOwnEventTable) {
  PayrollBody p({"AY1"});
  p.event("JAN", "A1", {{"FLAGS", txt("1O")}, {"NATUREZA", txt("P")}});
  p.event("AY1", "A1", {{"FLAGS", txt("1E")}, {"NATUREZA", txt("D")}});  // only its flags count
  p.event("JAN", "A2", {{"FLAGS", txt("1 ")}, {"NATUREZA", txt("P")}});
  p.event("AY1", "A2", {{"FLAGS", txt("1E")}});
  const FixtureRow payroll = {{"COD1", txt("A1")}, {"VALOR1", 10.0}, {"COD2", txt("A2")}, {"VALOR2", 10.0}};
  p.agent("1", {}, payroll);
  p.agent("1", {}, payroll, "AY1");
  PayrollRun run(p);
  run.main();
  run.extra("1", "AY1");
  EXPECT_EQ(run.rows("SIMAF", "CDITEMREMU = '2101'", "TPFOPAGAME").at(0)["CLASSIITEM"].text, "E");  // AD
  EXPECT_EQ(run.rows("SIMAF", "CDITEMREMU = '2101'", "TPFOPAGAME").at(1)["CLASSIITEM"].text, "O");  // AN
  // No class flag in the month's list: a blank, whatever the payroll's own table says.
  for (const auto& row : run.rows("SIMAF", "CDITEMREMU = '2102'")) EXPECT_EQ(row.at("CLASSIITEM").text, " ");
}

// A column deduction (INSS, item 2908) gets the single blank from columnItemClass, while the first
// stage gives empty text to event items whose nature is D or missing, or whose code is no active
// event.
TEST(ItemClass, DeductionsAreBlankFromAColumnAndEmptyFromASlot) {
  PayrollBody p;
  p.event("JAN", "D1", {{"FLAGS", txt("2X")}, {"NATUREZA", txt("D")}});
  p.event("JAN", "N1", {{"FLAGS", txt("1O")}});  // no nature
  p.agent("1", {}, {{"INSS", 80.0}, {"COD1", txt("D1")}, {"VALOR1", 5.0}, {"COD2", txt("N1")}, {"VALOR2", 5.0},
                    {"COD3", txt("Q9")}, {"VALOR3", 5.0}});  // Q9 is not an active event
  PayrollRun run(p);
  run.main();
  EXPECT_EQ(classOf(run, "2908"), " ");
  EXPECT_EQ(classOf(run, "2131"), "");
  EXPECT_EQ(classOf(run, "2221"), "");
  EXPECT_EQ(classOf(run, "2259"), "");
  auto unknown = run.af("2259");
  EXPECT_EQ((*unknown)["DEDUTIBIITEM"].number, 0);
  EXPECT_EQ((*unknown)["ITEMREMUNERA"].number, 0);
}

// With argument 8 "1" the class comes from the class file, keyed by secretariat, sector, bond and
// item. The salary column tries "0" + number, "0" + item code and "0" + event code in turn, so
// each agent is placed to stop at a different key.
TEST(ItemClass, AccountingClassFile) {
  PayrollBody p;
  p.event("JAN", "A1", {{"FLAGS", txt("1O")}, {"NATUREZA", txt("P")}});
  // Agents by department and bond, each finding its K1 class under another key.
  p.agent("1", {}, {{"SALARIO", 10.0}, {"COD1", txt("A1")}, {"VALOR1", 1.0}});
  p.agent("2", {{"CDSECRETA", txt("002")}, {"CDSETOR", txt("001")}}, {{"SALARIO", 10.0}, {"COD1", txt("A1")}, {"VALOR1", 1.0}});
  p.agent("3", {{"SISTEMA", txt("02")}}, {{"SALARIO", 10.0}});
  p.agent("4", {{"CDSECRETA", txt("002")}, {"CDSETOR", txt("001")}, {"SISTEMA", txt("02")}}, {{"SALARIO", 10.0}});
  p.agent("5", {}, {{"INSS", 10.0}});
  // Agent 1 hits "0901" under 001/002/01. Agent 2 misses "0901" under 002/001 and hits "02901".
  // Agent 3 (001/002/02) reaches "0K1". Agent 4 (002/001/02) has only "0101", so its salary falls
  // to the blank. Agent 2's event item misses because "0101" for its department is filed under
  // bond 02, not 01.
  p.classFile({{"001", "002", "01", "0901", "E"},
               {"002", "001", "01", "02901", "A"},
               {"001", "002", "02", "0K1", "B"},
               {"002", "001", "02", "0101", "Z"},
               {"001", "002", "01", "0101", "Z"},
               {"001", "002", "01", "0908", "O"}});
  PayrollRun run(p, {{8, "1"}});
  run.main();
  EXPECT_EQ(classOf(run, "2901", "1"), "E");  // "0" + number
  EXPECT_EQ(classOf(run, "2901", "2"), "A");  // "0" + item code
  EXPECT_EQ(classOf(run, "2901", "3"), "B");  // "0" + event code
  EXPECT_EQ(classOf(run, "2901", "4"), " ");  // none
  EXPECT_EQ(classOf(run, "2101", "1"), "Z");  // event item: "0" + number only
  EXPECT_EQ(classOf(run, "2101", "2"), " ");
  EXPECT_EQ(classOf(run, "2908", "5"), " ");  // a deduction never looks
}

// With the link on but no class file, the look-ups give empty text rather than "X", so earnings
// stay empty. Only the deduction's column path, which returns before looking, keeps its blank.
TEST(ItemClass, WithoutTheClassFileEveryEarningIsEmpty) {
  PayrollBody p;
  p.event("JAN", "A1", {{"FLAGS", txt("1O")}, {"NATUREZA", txt("P")}});
  p.agent("1", {}, {{"SALARIO", 10.0}, {"INSS", 10.0}, {"COD1", txt("A1")}, {"VALOR1", 1.0}});
  PayrollRun run(p, {{8, "1"}});
  run.main();
  EXPECT_EQ(classOf(run, "2901"), "");
  EXPECT_EQ(classOf(run, "2101"), "");
  EXPECT_EQ(classOf(run, "2908"), " ");
}

// W5 (item number "915") of bonds "01" (incidence P) and "02" (incidence I) in
// departments 001/002 (STATUSORC "O") and 002/001 ("E"); W5's flags say "X".
TEST(ItemClass, FamilyAllowanceByIncidenceAndBudgetStatusInEveryPayroll) {
  PayrollBody p({"AC1", "AY1"});
  // W5's flags give "X", which would show through if the incidence steps did not rewrite the 915
  // item.
  p.update("RVQ010JAN", {{"FLAGS", txt("1X")}}, "CODIGO = 'W5'");
  // Traced through applyIncidence: bond 02 is incidence I, giving "E" unless the status is "O", so
  // 001/002 gives "O". Bond 01 is incidence P, giving "O" unless the status is "E", so 002/001
  // gives "E".
  struct Case {
    const char *registration, *bond, *secretariat, *sector, *expected;
  } cases[] = {
      {"1", "02", "001", "002", "O"},
      {"2", "02", "002", "001", "E"},
      {"3", "01", "001", "002", "O"},
      {"4", "01", "002", "001", "E"},
  };
  for (const auto& c : cases)
    for (const char* suffix : {"JAN", "AC1", "AY1"})
      p.agent(c.registration, {{"SISTEMA", txt(c.bond)}, {"CDSECRETA", txt(c.secretariat)}, {"CDSETOR", txt(c.sector)}},
              {{"SALFAM", 20.0}, {"SALARIO", 10.0}}, suffix);
  PayrollRun run(p);
  run.main();
  run.extra("2", "AC1");
  run.extra("1", "AY1");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.registration);
    auto rows = run.rows("SIMAF", std::string("CDITEMREMU = '2915' and CDCPFAGENT = '111") + c.registration + "'");
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& row : rows) EXPECT_EQ(row.at("CLASSIITEM").text, c.expected) << row.at("TPFOPAGAME").text;
  }
  EXPECT_EQ(run.rows("SIMAF", "CDITEMREMU = '2901' and CDCPFAGENT = '1111' and TPFOPAGAME = 'IN'").at(0).at("CLASSIITEM").text,
            "O");
}

TEST(ItemClass, FamilyAllowanceBody) {
  struct Case {
    const char* link;
    const char *bond01, *bond02;  // W5's class for agents of bond 01 (SALFAMILIA_EXTRA "T") and 02
  } cases[] = {{"0", "E", "O"}, {"1", "E", "X"}};
  // With link "0", bond 01 (SALFAMILIA_EXTRA "T") gets "E" and bond 02 gets "O", even though
  // incidence would give it "E" in 002/001. With link "1", bond 02 takes W5's flag class "X"
  // instead of the accounting look-up.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    PayrollBody p;
    p.update("RVQ010JAN", {{"FLAGS", txt("1X")}}, "CODIGO = 'W5'");
    p.update("CFG_VINCJAN", {{"SALFAMILIA_EXTRA", txt("T")}}, "ID_VINCULO = '01'");
    p.agent("1", {}, {{"SALFAM", 20.0}});
    p.agent("2", {{"SISTEMA", txt("02")}, {"CDSECRETA", txt("002")}, {"CDSETOR", txt("001")}}, {{"SALFAM", 20.0}});
    // The same database, reached through a path that names the body "CE1360" and organ "PM01".
    const auto folder = p.body().folder();
    // The folders exist so the path can step down into CE1360/PM01 and back up with "../.." to the
    // same database file, while its text names the body and organ.
    std::filesystem::create_directories(folder / "CE1360" / "PM01");
    const std::string path = db::testing::paramsFor(db::testing::Engine::Embedded, folder).database +
                             "/CE1360/PM01/../../" + p.body().file().filename().string();
    PayrollRun run(p, {{8, c.link}, {9, path}});
    run.main();
    EXPECT_EQ(classOf(run, "2915", "1"), c.bond01);
    EXPECT_EQ(classOf(run, "2915", "2"), c.bond02);
  }
}

TEST(ItemClass, GestanteEvent) {
  PayrollBody p;
  gen::testing::insertRow(p.setup(), "RVQ006JAN", {{"CDSECRETA", txt("004")}, {"CDSETOR", txt("001")},
                                                   {"NAOENVTRIB", txt("F")}, {"STATUS", txt("1")},
                                                   {"STATUSORC", txt("O")}, {"STATUSORCGEST", txt(" ")}});
  gen::testing::insertRow(p.setup(), "RVQ006JAN", {{"CDSECRETA", txt("004")}, {"CDSETOR", txt("002")},
                                                   {"NAOENVTRIB", txt("F")}, {"STATUS", txt("1")},
                                                   {"STATUSORC", txt("E")}});
  gen::testing::insertRow(p.setup(), "CFG_VINCJAN", {{"ID_VINCULO", txt("04")}, {"STATUS_SIM", txt("S")},
                                                     {"REL_SERV_PUB", txt("A")}, {"SITFUNC", txt("1")},
                                                     {"TPINCIDENCIA", txt("N")}});
  // Only department 001/002 has a non-blank STATUSORCGEST. The blank one of 004/001 falls back to
  // the class worked out so far.
  p.update("RVQ006JAN", {{"STATUSORCGEST", txt("E")}}, "CDSECRETA = '001' and CDSETOR = '002'");
  p.event("JAN", "G1", {{"FLAGS", txt("1X")}, {"NATUREZA", txt("P")}, {"PARTEVENT", txt("G")}});
  struct Case {
    const char *registration, *bond, *secretariat, *sector, *expected;
    bool laterOtherLeave;
  } cases[] = {
      {"1", "04", "001", "002", "E", false},  // statusorcgest "E"
      {"2", "04", "004", "001", "X", false},  // blank statusorcgest: the flags' class
      {"3", "02", "004", "001", "O", false},  // incidence I, budget status "O"
      {"4", "02", "004", "002", "E", false},  // incidence I, budget status "E"
      {"5", "02", "004", "002", "X", true},   // latest leave not 14: only the first stage
  };
  for (const auto& c : cases) {
    p.agent(c.registration, {{"SISTEMA", txt(c.bond)}, {"CDSECRETA", txt(c.secretariat)}, {"CDSETOR", txt(c.sector)}},
            {});
    // A type 14 leave spanning the month is each agent's latest leave. In case 5 the later type 05
    // leave displaces it, so the second stage returns early and only the first stage's "X"
    // remains.
    p.movement(c.registration, "14", "01/12/2023", "31/03/2024");
    if (c.laterOtherLeave) p.movement(c.registration, "05", "10/01/2024", "12/01/2024");
    gen::testing::insertRow(p.setup(), "TB_GESTANTE", {{"MATRICULA", txt(c.registration)}, {"EVENTO", txt("G1")},
                                                       {"TPFOLHA", txt("JAN")}, {"ANO", 2024LL}, {"VALOR", 10.0}});
  }
  PayrollRun run(p);
  run.main();
  for (const auto& c : cases) EXPECT_EQ(classOf(run, "2161", c.registration), c.expected) << c.registration;
}

TEST(ItemClass, AnEventMissingFromThePayrollsOwnTableStopsTheRun) {
  PayrollBody p({"AY1"});
  p.event("JAN", "A1", {{"FLAGS", txt("1O")}, {"NATUREZA", txt("P")}});
  p.agent("1", {}, {{"COD1", txt("A1")}, {"VALOR1", 10.0}}, "AY1");
  PayrollRun run(p);
  try {
    // A1 has a class flag in the month's list, so its class is read from RVQ010AY1, where A1 has
    // no row. The run must throw an error that names that table.
    run.extra("1", "AY1");
    FAIL() << "the run went on";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("RVQ010AY1"), std::string::npos) << e.what();
  }
}

}  // namespace
