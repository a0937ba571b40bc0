/*
 * Runs generatePayrollItems through the PayrollBody and PayrollRun fixtures. Each test builds a
 * body, calls main() or extra(), and reads back the SIMAF and SIMCR rows, the gauge and the UI
 * messages. Together they cover the selection filters, registration order, slot reading,
 * termination items, payroll type by kind, failure handling, run-time columns and the concession
 * flag.
 */
#include "records/af_cr/generate_payroll_items.h"

#include <gtest/gtest.h>

#include "fb/catalogue.h"
#include "fb/error.h"
#include "records/af_cr/testing/payroll_body.h"
#include "fb/statement.h"
#include "text/text.h"

using gen::testing::PayrollBody;
using gen::testing::PayrollRun;
using gen::testing::txt;

namespace {

// Agents 2 to 5 each fail one filter of the selection, so only agent 1 is selected and the gauge
// ends at one of one.
TEST(PayrollItemsDriver, OnlyFiledAgentsGetItems) {
  PayrollBody p;
  p.agent("1", {}, {{"SALARIO", 100.0}});
  p.agent("2", {{"CDSECRETA", txt("003")}, {"CDSETOR", txt("001")}}, {{"SALARIO", 100.0}});  // department not filed
  p.agent("3", {{"SISTEMA", txt("03")}}, {{"SALARIO", 100.0}});                                // bond not filed
  p.agent("4", {{"TCM", txt("T")}}, {{"SALARIO", 100.0}});                                     // person not filed
  p.agent("5", {}, {{"SALARIO", 100.0}, {"ATIVO", txt("F")}});                                 // payroll row inactive
  PayrollRun run(p);
  run.main();
  auto rows = run.rows("SIMAF");
  ASSERT_EQ(rows.size(), 1u);
  // The stored registration comes back blank-padded to six characters.
  EXPECT_EQ(rows[0]["MATRICULA"].text, "1     ");
  EXPECT_EQ(rows[0]["CDITEMREMU"].text, "2901");
  EXPECT_EQ(run.count("SIMCR"), 1);
  EXPECT_EQ(run.ui.gauges[gen::GaugeId::AFCR], std::make_pair(1, 1));
  EXPECT_TRUE(run.ui.messages.empty());
}

// Three registrations share CPF 999, so their SALARIO of 100 each sums into one row of 300. The
// gauge and processEvents still count each of the three agents.
TEST(PayrollItemsDriver, AgentsComeInRegistrationOrderAndTheGaugeFollows) {
  PayrollBody p;
  // One person under three registrations, added out of order: the shared row keeps the
  // registration filed first, the lowest.
  for (const char* r : {"3", "1", "2"}) p.agent(r, {{"CPF", txt("999")}}, {{"SALARIO", 100.0}});
  PayrollRun run(p);
  run.main();
  EXPECT_EQ(run.ui.gauges[gen::GaugeId::AFCR], std::make_pair(3, 3));
  EXPECT_EQ(run.ui.eventsProcessed, 3);
  auto rows = run.rows("SIMAF");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["MATRICULA"].text, "1     ");
  EXPECT_DOUBLE_EQ(rows[0]["VLITEMREMU"].number, 300);
}

// An argument that is not a valid day raises db::ConversionError unchanged, with no user message.
TEST(PayrollItemsDriver, ADayArgumentThatIsNoDateStopsTheRun) {
  PayrollBody p;
  p.agent("1", {}, {{"SALARIO", 100.0}});
  PayrollRun run(p, {{5, "32"}});
  EXPECT_THROW(run.main(), db::ConversionError);
  EXPECT_TRUE(run.ui.messages.empty());
}

// The only agent is inactive, so the early return happens before the gauge is started.
TEST(PayrollItemsDriver, PayrollWithoutAgentsWritesNothingAndLeavesTheGauge) {
  PayrollBody p;
  p.agent("5", {}, {{"SALARIO", 100.0}, {"ATIVO", txt("F")}});
  PayrollRun run(p);
  run.main();
  EXPECT_EQ(run.count("SIMAF"), 0);
  EXPECT_EQ(run.ui.gauges.count(gen::GaugeId::AFCR), 0u);
  EXPECT_TRUE(run.ui.messages.empty());
}

// Agent 1 stops at its blank first slot, and agent 2 has nothing before slot 10.
TEST(PayrollItemsDriver, EventSlots) {
  PayrollBody p;
  for (const char* code : {"A1", "A2", "A3", "A4", "A6", "A9", "B0", "B1"})
    p.event("JAN", code, {{"FLAGS", txt("1O")}, {"NATUREZA", txt("P")}});
  p.agent("1", {}, {{"COD1", txt(" ")}, {"COD2", txt("A1")}, {"VALOR2", 50.0}});  // first slot blank: no slot item
  p.agent("2", {}, {{"COD10", txt("A1")}, {"VALOR10", 70.0}});                     // only in slot 10: none
  p.agent("3", {},
          {{"COD1", txt("A1")}, {"VALOR1", 0.0}, {"COD2", txt("A2")}, {"VALOR2", 30.0}, {"COD3", txt("A3")},
           {"VALOR3", -5.0}, {"COD4", txt("A4")}, {"VALOR4", 20.0}, {"COD6", txt("A6")}, {"VALOR6", 10.0}});
  p.agent("4", {},
          {{"COD1", txt("A1")}, {"VALOR1", 1.0}, {"COD2", txt("A1")}, {"VALOR2", 1.0}, {"COD3", txt("A1")},
           {"VALOR3", 1.0}, {"COD4", txt("A1")}, {"VALOR4", 1.0}, {"COD5", txt("A1")}, {"VALOR5", 1.0},
           {"COD6", txt("A1")}, {"VALOR6", 1.0}, {"COD7", txt("A1")}, {"VALOR7", 1.0}, {"COD8", txt("A1")},
           {"VALOR8", 1.0}, {"COD9", txt("A9")}, {"VALOR9", 5.0}, {"COD10", txt("B0")}, {"VALOR10", 7.0},
           {"COD11", txt("B1")}, {"VALOR11", 3.0}});
  PayrollRun run(p);
  run.main();
  struct Expected {
    const char *registration, *item;
    double amount;
  } expected[] = {{"3", "2102", 30}, {"3", "2104", 20}, {"4", "2101", 8}, {"4", "2109", 5}, {"4", "2111", 3}};
  EXPECT_EQ(run.count("SIMAF"), static_cast<long>(std::size(expected)));
  for (const auto& e : expected) {
    auto row = run.af(e.item, e.registration);
    ASSERT_TRUE(row) << e.registration << " " << e.item;
    EXPECT_DOUBLE_EQ((*row)["VLITEMREMU"].number, e.amount) << e.registration << " " << e.item;
  }
}

// Only registration 1 has a termination in January; registration 3's movement belongs to month 02.
// Its extra payroll AY1 gets no termination items.
TEST(PayrollItemsDriver, TerminationItemsInTheMainPayrollOnly) {
  PayrollBody p({"AY1"});
  const gen::testing::FixtureRow amounts = {{"SALARIO", 10.0},   {"AVISOPREV", 1.0}, {"FERIASPROP", 2.0},
                                            {"FERIASVEN", 3.0},  {"ADICFERIAS", 4.0}, {"SAL13PROP", 5.0},
                                            {"INSS13", 6.0},     {"IMPOSTO13", 7.0},  {"IRRFFER", 8.0},
                                            {"IRRF13", 9.0}};
  p.agent("1", {}, amounts);
  p.agent("1", {}, amounts, "AY1");
  p.agent("2", {}, amounts);
  p.agent("3", {}, amounts);
  p.movement("1", "22", "20/01/2024", "20/01/2024");
  p.movement("3", "22", "20/02/2024", "20/02/2024", {{"MESREF", txt("02")}});  // another month
  PayrollRun run(p);
  run.main();
  run.extra("1", "AY1");
  const char* terminationItems[] = {"2916", "2917", "2918", "2919", "2921", "2922", "2923", "2924", "2925"};
  for (const char* item : terminationItems) {
    EXPECT_EQ(run.count("SIMAF", std::string("CDITEMREMU = '") + item + "'"), 1) << item;
    EXPECT_EQ(run.count("SIMAF", std::string("CDITEMREMU = '") + item + "' and TPFOPAGAME = 'AN'"), 1) << item;
    EXPECT_EQ(run.count("SIMCR", std::string("CDITEMREMU = '") + item + "'"), 1) << item;
  }
  auto rows = run.rows("SIMAF", "CDCPFAGENT = '1111'", "TPFOPAGAME, CDITEMREMU");
  ASSERT_EQ(rows.size(), 11u);  // K1 in both payrolls, the nine termination items in the main one
  EXPECT_EQ(rows[0]["TPFOPAGAME"].text, "AD");
  EXPECT_EQ(rows[0]["CDITEMREMU"].text, "2901");
  EXPECT_DOUBLE_EQ(run.af("2921")->at("VLITEMREMU").number, 5);
}

// All four payrolls are run first, then each is found by its type and issue date, exactly one row
// each.
TEST(PayrollItemsDriver, PayrollTypeAndIssueDateByKind) {
  PayrollBody p({"AY1", "AZ1", "AC1"});
  for (const char* s : {"JAN", "AY1", "AZ1", "AC1"}) p.agent("1", {}, {{"SALARIO", 100.0}}, s);
  struct Case {
    const char *kind, *suffix, *type, *date;
  } cases[] = {{"0", "JAN", "AN", "20240105"},
               {"1", "AY1", "AD", "20240115"},
               {"1", "AZ1", "AD", "20240120"},
               {"2", "AC1", "AC", "20240110"}};
  PayrollRun run(p);
  for (const auto& c : cases) {
    if (std::string(c.kind) == "0")
      run.main();
    else
      run.extra(c.kind, c.suffix);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.suffix);
    auto rows = run.rows("SIMAF", std::string("TPFOPAGAME = '") + c.type + "' and DTEMISFPAG = '" + c.date + "'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["JUNCAO"].text, std::string("0507") + c.type);
    EXPECT_EQ(rows[0]["DTCOMPFPAG"].text, "202401");
  }
}

// Argument 8 set to "1" changes the main payroll's type from "AN" to "TN".
TEST(PayrollItemsDriver, PayrollLetterFromTheBondsCourtColumnWithTheAccountingLink) {
  PayrollBody p;
  p.agent("1", {}, {{"SALARIO", 100.0}});
  PayrollRun run(p, {{8, "1"}});
  run.main();
  auto rows = run.rows("SIMAF");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["TPFOPAGAME"].text, "TN");
}

// No RVQDXX02AY9 exists, so the selection cannot be opened.
TEST(PayrollItemsDriver, SelectionThatCannotBeOpenedStopsTheRun) {
  PayrollBody p;
  p.agent("1", {}, {{"SALARIO", 100.0}});
  PayrollRun run(p);
  EXPECT_THROW(run.extra("1", "AY9"), gen::RunStopped);  // no RVQDXX02AY9
  ASSERT_EQ(run.ui.messages.size(), 1u);
  EXPECT_EQ(run.ui.messages[0].text, "Impossível geração do < AF >.");
  EXPECT_EQ(run.ui.messages[0].caption, "Error");
  EXPECT_EQ(run.ui.messages[0].icon, gen::Icon::Error);
  EXPECT_EQ(run.count("SIMAF"), 0);
}

// The absent SECRETARIA column shows that ensureRunTimeColumns never ran for any of the three
// refused calls.
TEST(PayrollItemsDriver, UnsafeSuffixOrKindIsRefusedBeforeAnyStatement) {
  PayrollBody p;
  PayrollRun run(p);
  EXPECT_THROW(run.extra("1", "AY1'--"), std::invalid_argument);
  EXPECT_THROW(gen::generatePayrollItems(run.ctx, "2024", "01", "JAN;", "0", "JAN"), std::invalid_argument);
  EXPECT_THROW(run.extra("3", "AY1"), std::invalid_argument);
  EXPECT_TRUE(run.ui.messages.empty());
  EXPECT_FALSE(db::columnExists(run.ctx.payroll(), "SIMAF", "SECRETARIA"));  // nothing was run
}

// SIMAF already has SECRETARIA, so only SETOR and VINCULO are appended after it. A second run
// appends nothing.
TEST(PayrollItemsDriver, RunTimeColumnsOnlyTheMissingOnesInOrder) {
  PayrollBody p;
  p.setup().execute("ALTER TABLE SIMAF ADD SECRETARIA VARCHAR(3)");
  p.agent("1", {}, {{"SALARIO", 100.0}});
  PayrollRun run(p);
  run.main();
  auto order = [&](const char* table) {
    db::Statement st(run.ctx.payroll(),
                     std::string("select RDB$FIELD_NAME from RDB$RELATION_FIELDS where RDB$RELATION_NAME = '") + table +
                         "' order by RDB$FIELD_POSITION");
    std::vector<std::string> names;
    for (st.open(); st.next();) names.push_back(text::trim(st.asText(0)));
    // Returns the last three columns by position, where the run-time columns are added.
    return std::vector<std::string>(names.end() - 3, names.end());
  };
  EXPECT_EQ(order("SIMAF"), (std::vector<std::string>{"SECRETARIA", "SETOR", "VINCULO"}));
  EXPECT_EQ(order("SIMCR"), (std::vector<std::string>{"SECRETARIA", "SETOR", "VINCULO"}));
  auto af = run.af("2901");
  ASSERT_TRUE(af);
  EXPECT_EQ((*af)["SECRETARIA"].text, "001");
  EXPECT_EQ((*af)["SETOR"].text, "002");
  EXPECT_EQ((*af)["VINCULO"].text, "01");
  auto cr = run.cr("2901");
  ASSERT_TRUE(cr);
  EXPECT_EQ((*cr)["VINCULO"].text, "01");
  // A second call adds nothing more.
  run.main();
  EXPECT_EQ(order("SIMAF"), (std::vector<std::string>{"SECRETARIA", "SETOR", "VINCULO"}));
}

// The flag is first set to the opposite of the expected value, showing that each run sets it
// again. Only an exact "T" turns it on.
TEST(PayrollItemsDriver, IndividualConcessionsFlag) {
  struct Case {
    const char* value;  // nullptr: no row
    bool expected;
  } cases[] = {{"T", true}, {"t", false}, {"F", false}, {nullptr, false}};
  for (const auto& c : cases) {
    PayrollBody p;
    if (c.value) gen::testing::insertRow(p.setup(), "CONFIGSISTEMA", {{"CONCESSAO_IND", txt(c.value)}});
    PayrollRun run(p);
    run.ctx.setIndividualConcessions(!c.expected);
    run.main();
    EXPECT_EQ(run.ctx.individualConcessions(), c.expected) << (c.value ? c.value : "no row");
  }
}

}  // namespace
