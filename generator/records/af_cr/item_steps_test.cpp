// Whether an item is filed, with which amount and item code: the do-not-send flag,
// the summary amounts, the gestante amounts, the item numbers, the Y1 and Y0
// deductions and the CODTCM rule.
#include <gtest/gtest.h>

#include "records/af_cr/testing/payroll_body.h"

using gen::testing::FixtureRow;
using gen::testing::PayrollBody;
using gen::testing::PayrollRun;
using gen::testing::txt;

namespace {

// An event row with FLAGS "1O" and NATUREZA "P", which natureOf turns into nature "R"; the tests
// copy it and add columns where a case needs more.
FixtureRow earning() { return {{"FLAGS", txt("1O")}, {"NATUREZA", txt("P")}}; }

// CODTCM feeds withFixedNumber: when threeDigitNumber yields a value, the item code becomes the
// organ type plus that number, whatever number the event code derived.
FixtureRow withCodTcm(const char* codTcm) {
  FixtureRow row = earning();
  row.emplace_back("CODTCM", txt(codTcm));
  return row;
}

// A missing row throws with the item and registration in the message, so the failing case is named
// instead of an empty optional being read.
double amountOf(PayrollRun& run, const std::string& item, const std::string& registration = "1") {
  auto row = run.af(item, registration);
  if (!row) throw std::runtime_error("no SIMAF row " + item + " for " + registration);
  return (*row)["VLITEMREMU"].number;
}

// With the fixture's organ type "2": A1 derives 101, "15" keeps 015, "ABC" stays as it is and KI
// maps to 909; B1's CODTCM "5" becomes 005, while B2's "x" gives no fixed number, so its derived
// 112 stands.
TEST(ItemSteps, ItemCodesOfEventItems) {
  PayrollBody p;
  p.event("JAN", "A1", earning());
  p.event("JAN", "15", earning());
  p.event("JAN", "ABC", earning());
  p.event("JAN", "KI", earning());
  p.event("JAN", "B1", withCodTcm("5"));
  p.event("JAN", "B2", withCodTcm("x"));
  p.event("JAN", "B3", withCodTcm("1234"));
  p.agent("1", {},
          {{"COD1", txt("A1")}, {"VALOR1", 1.0}, {"COD2", txt("15")}, {"VALOR2", 2.0}, {"COD3", txt("ABC")},
           {"VALOR3", 3.0}, {"COD4", txt("KI")}, {"VALOR4", 4.0}, {"COD5", txt("B1")}, {"VALOR5", 5.0},
           {"COD6", txt("B2")}, {"VALOR6", 6.0}, {"COD7", txt("B3")}, {"VALOR7", 7.0}});
  PayrollRun run(p);
  run.main();
  struct Expected {
    const char* item;
    double amount;
  } expected[] = {{"2101", 1}, {"2015", 2}, {"2ABC", 3}, {"2909", 4}, {"2005", 5}, {"2112", 6}};
  for (const auto& e : expected) EXPECT_DOUBLE_EQ(amountOf(run, e.item), e.amount) << e.item;
  // B3's fixed number gives the item code "21234", longer than the court's item code:
  // the row is refused, dropped and reported, not mistaken for a repeat.
  EXPECT_EQ(run.count("SIMAF"), static_cast<long>(std::size(expected)));
  // refusedOther counts the over-long row; summed stays 0 because no two items met under the same
  // code.
  const auto& counts = run.ctx.report().counts().at("SIMAF");
  EXPECT_EQ(counts.refusedOther, 1);
  EXPECT_EQ(counts.summed, 0);
  ASSERT_EQ(run.ctx.report().refusals().size(), 2u);  // the AF row and its CR row
  EXPECT_NE(run.ctx.report().refusals()[0].subject.find("21234"), std::string::npos);
}

// K2 is the event code of the VALAULAS column; its derived number would file 2902, but the CODTCM
// set here is applied after the class is chosen and gives 2007.
TEST(ItemSteps, ColumnItemsTakeTheFixedNumberLast) {
  PayrollBody p;
  p.update("RVQ010JAN", {{"CODTCM", txt("7")}}, "CODIGO = 'K2'");
  p.agent("1", {}, {{"VALAULAS", 40.0}});
  PayrollRun run(p);
  run.main();
  EXPECT_DOUBLE_EQ(amountOf(run, "2007"), 40);
  EXPECT_FALSE(run.af("2902"));
}

// Agent 1: VALEXTRAS 100 plus VALEXTRA1 20 files 120. Agent 2: 0 + 20 files 20. Agent 3: 30 - 30 =
// 0 fails the "> 0" check and files nothing. A1 and K2 carry NAO_ENVIAR, so neither files for
// anyone.
TEST(ItemSteps, DoNotSendAndSummaryAmounts) {
  PayrollBody p;
  FixtureRow notSent = earning();
  notSent.emplace_back("NAO_ENVIAR", txt("T"));
  p.event("JAN", "A1", notSent);
  p.update("RVQ010JAN", {{"NAO_ENVIAR", txt("T")}}, "CODIGO = 'K2'");
  p.agent("1", {}, {{"VALEXTRAS", 100.0}, {"VALEXTRA1", 20.0}, {"VALAULAS", 50.0}, {"COD1", txt("A1")}, {"VALOR1", 9.0}});
  p.agent("2", {}, {{"VALEXTRAS", 0.0}, {"VALEXTRA1", 20.0}});
  p.agent("3", {}, {{"VALEXTRAS", 30.0}, {"VALEXTRA1", -30.0}});
  PayrollRun run(p);
  run.main();
  EXPECT_DOUBLE_EQ(amountOf(run, "2903", "1"), 120);
  EXPECT_DOUBLE_EQ(amountOf(run, "2903", "2"), 20);
  EXPECT_FALSE(run.af("2903", "3"));
  EXPECT_FALSE(run.af("2101"));
  EXPECT_FALSE(run.cr("2101"));
  EXPECT_FALSE(run.af("2902"));
  EXPECT_FALSE(run.cr("2902"));
  EXPECT_EQ(run.count("SIMAF"), 2);
  EXPECT_EQ(run.count("SIMCR"), 2);
}

// Under a type-14 leave every amount is replaced: salary (event K1) takes its TB_GESTANTE 700,
// while INSS and A1, with no TB_GESTANTE row, come out 0 and are not filed.
TEST(ItemSteps, LeaveOfType14TakesEveryAmountFromTheGestanteTable) {
  PayrollBody p;
  p.event("JAN", "A1", earning());
  const FixtureRow payroll = {{"SALARIO", 1000.0}, {"INSS", 80.0}, {"COD1", txt("A1")}, {"VALOR1", 10.0}};
  struct Case {
    const char* registration;
    const char *leave, *from, *to;
    bool gestante;
  } cases[] = {
      {"1", "14", "10/01/2024", "10/04/2024", true},   // starts in the month
      {"2", "14", "01/11/2023", "05/01/2024", true},   // ends in the month
      {"3", "05", "01/01/2024", "31/01/2024", false},  // another leave
      {"4", "14", "01/02/2024", "01/05/2024", false},  // after the month
  };
  for (const auto& c : cases) {
    p.agent(c.registration, {}, payroll);
    p.movement(c.registration, c.leave, c.from, c.to);
    gen::testing::insertRow(p.setup(), "TB_GESTANTE", {{"MATRICULA", txt(c.registration)}, {"EVENTO", txt("K1")},
                                                       {"TPFOLHA", txt("JAN")}, {"ANO", 2024LL}, {"VALOR", 700.0}});
  }
  // A row for the same agent and event in another year; registration 2 must still file 700, not 1.
  gen::testing::insertRow(p.setup(), "TB_GESTANTE", {{"MATRICULA", txt("2")}, {"EVENTO", txt("K1")},
                                                     {"TPFOLHA", txt("JAN")}, {"ANO", 2023LL}, {"VALOR", 1.0}});
  PayrollRun run(p);
  run.main();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.registration);
    if (c.gestante) {
      EXPECT_DOUBLE_EQ(amountOf(run, "2901", c.registration), 700);
      EXPECT_FALSE(run.af("2908", c.registration));
      EXPECT_FALSE(run.af("2101", c.registration));
    } else {
      EXPECT_DOUBLE_EQ(amountOf(run, "2901", c.registration), 1000);
      EXPECT_DOUBLE_EQ(amountOf(run, "2908", c.registration), 80);
      EXPECT_DOUBLE_EQ(amountOf(run, "2101", c.registration), 10);
    }
  }
}

// A terminated agent with SAL13PROP 500 whose payroll has the PARTEVENT "S" event in
// two slots (120, then 30) and Y0 200 with Y8 50.
void deductionAgent(PayrollBody& p, const std::string& registration, bool withPartS) {
  // Slot order matters: lastSlotAmount takes the later S1 slot, 30, not 120, and Y8's single slot,
  // 50.
  FixtureRow payroll = {{"SAL13PROP", 500.0}, {"COD1", txt("Y0")}, {"VALOR1", 200.0}, {"COD2", txt("Y8")},
                        {"VALOR2", 50.0}};
  if (withPartS) {
    payroll.insert(payroll.end(), {{"COD3", txt("S1")}, {"VALOR3", 120.0}, {"COD4", txt("S1")}, {"VALOR4", 30.0}});
  }
  p.agent(registration, {}, payroll);
  p.movement(registration, "22", "31/01/2024", "31/01/2024");
}

// A null y9Flags creates no Y9 event, so without the accounting files there are no flags to match.
void deductionEvents(PayrollBody& p, const char* y9Flags) {
  p.event("JAN", "Y0", earning());
  p.event("JAN", "Y8", earning());
  FixtureRow partS = earning();
  partS.emplace_back("PARTEVENT", txt("S"));
  p.event("JAN", "S1", partS);
  if (y9Flags) p.event("JAN", "Y9", {{"FLAGS", txt(y9Flags)}, {"NATUREZA", txt("P")}, {"STATUS", txt("0")}});
}

// "1O" and "2O" have 'O' second, so Y1 500 - 30 = 470 and Y0 200 - 50 = 150. "1E" does not match.
// "O" is stored as "O ", which is neither "O" nor has 'O' second, so nothing is deducted.
TEST(ItemSteps, Y1AndY0DeductionsWithoutTheAccountingFiles) {
  struct Case {
    const char* y9Flags;
    double y1, y0;
  } cases[] = {{"1O", 470, 150}, {"1E", 500, 200}, {"2O", 470, 150}, {"O", 500, 200},  // FLAGS is CHAR(2): "O "
               {nullptr, 500, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y9Flags ? c.y9Flags : "no Y9");
    PayrollBody p;
    deductionEvents(p, c.y9Flags);
    deductionAgent(p, "1", true);
    PayrollRun run(p);
    run.main();
    EXPECT_DOUBLE_EQ(amountOf(run, "2921"), c.y1);
    EXPECT_DOUBLE_EQ(amountOf(run, "2920"), c.y0);
  }
}

// Without the S event Y1 keeps 500 (deductionClass answers a blank), but Y0, which needs no S
// event, still drops to 150. Class E, or no file row at all (blank class), deducts nothing.
TEST(ItemSteps, Y1AndY0DeductionsWithTheAccountingFiles) {
  struct Case {
    const char* name;
    const char* fileClass;  // class of item 0929 for the agent; nullptr: no file
    bool withPartS;
    double y1, y0;
  } cases[] = {
      {"class O, agent with the S event", "O", true, 470, 150},
      {"class O, agent without the S event", "O", false, 500, 150},
      {"class E", "E", true, 500, 200},
      {"no file", nullptr, true, 500, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PayrollBody p;
    deductionEvents(p, "1E");  // ignored with the accounting files
    deductionAgent(p, "1", c.withPartS);
    // A class file with a single row for item 0929 carrying the case's class.
    if (c.fileClass) p.classFile({{"001", "002", "01", "0929", c.fileClass}});
    PayrollRun run(p, {{8, "1"}});
    run.main();
    EXPECT_DOUBLE_EQ(amountOf(run, "2921"), c.y1);
    EXPECT_DOUBLE_EQ(amountOf(run, "2920"), c.y0);
  }
}

// The "> 0" check runs before the deduction, so SAL13PROP 20 less the S1 slot 30 is filed as -10.
TEST(ItemSteps, DeductionsFileWhatRemainsEvenBelowZero) {
  PayrollBody p;
  deductionEvents(p, "1O");
  p.agent("1", {}, {{"SAL13PROP", 20.0}, {"COD1", txt("S1")}, {"VALOR1", 30.0}});
  p.movement("1", "22", "31/01/2024", "31/01/2024");
  PayrollRun run(p);
  run.main();
  EXPECT_DOUBLE_EQ(amountOf(run, "2921"), -10);
}

}  // namespace
