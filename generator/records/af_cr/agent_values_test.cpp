// The agent's values repeated on every SIMAF row: organ and unit, decree number,
// weekly hours, RPPS amounts, and the gestante item filed before them.
#include <gtest/gtest.h>

#include "records/af_cr/testing/payroll_body.h"

using gen::testing::PayrollBody;
using gen::testing::PayrollRun;
using gen::testing::txt;

namespace {

// Bond 04 has kind B and bond 05 kind "_". The other cases use the fixture's default bond, whose
// kind is A as DecreeNumberAndBondValues shows, except bond 02, which is kind E.
TEST(AgentValues, WeeklyHours) {
  PayrollBody p;
  gen::testing::insertRow(p.setup(), "CFG_VINCJAN",
                          {{"ID_VINCULO", txt("04")}, {"STATUS_SIM", txt("S")}, {"REL_SERV_PUB", txt("B")},
                           {"SITFUNC", txt("1")}});
  gen::testing::insertRow(p.setup(), "CFG_VINCJAN",
                          {{"ID_VINCULO", txt("05")}, {"STATUS_SIM", txt("S")}, {"REL_SERV_PUB", txt("_")},
                           {"SITFUNC", txt("1")}});
  // Position 0002 has no HORATRAB, so look-up by function yields empty text and the level table is
  // tried next: case 6 finds 20 there. Case 7 has no class or level to match and falls to the
  // default 40.
  gen::testing::insertRow(p.setup(), "RVQ005JAN", {{"CODIGO", txt("0002")}});  // a position without hours
  gen::testing::insertRow(p.setup(), "RVQW9937JAN", {{"CODCARGO", txt("0002")}, {"CODCLASSE", txt("03")},
                                                     {"CODNIVEL", txt("04")}, {"HORATRAB", txt("20")}});
  struct Case {
    const char* registration;
    gen::testing::FixtureRow person;
    const char* chm;
  } cases[] = {
      {"1", {{"SISTEMA", txt("04")}, {"HORTRAB", txt("30")}}, "030"},                       // kind B, own hours
      {"2", {{"SISTEMA", txt("02")}, {"HORTRAB", txt("30")}}, "000"},                       // kind E
      {"3", {{"HORTRAB", txt("x")}}, "000"},                                                // not a number
      {"4", {{"HORTRAB", txt(" 8 ")}}, "008"},                                              // trimmed
      {"5", {{"HORTRAB", txt("  ")}}, "030"},                                               // the position's hours
      {"6", {{"HORTRAB", nullptr}, {"FUNCAO", txt("0002")}, {"CLASSE", txt("03")}, {"NIVEL", txt("04")}}, "020"},
      {"7", {{"HORTRAB", nullptr}, {"FUNCAO", txt("0002")}}, "040"},                        // no hours anywhere
      {"8", {{"SISTEMA", txt("05")}, {"HORTRAB", txt("30")}}, "030"},                       // "_" occurs in A_B_C_D
  };
  // Each person row gets SALARIO 100, so every case files a 2901 row to read CHM from.
  for (const auto& c : cases) p.agent(c.registration, c.person, {{"SALARIO", 100.0}});
  PayrollRun run(p);
  run.main();
  for (const auto& c : cases) {
    auto row = run.af("2901", c.registration);
    ASSERT_TRUE(row) << c.registration;
    EXPECT_EQ((*row)["CHM"].text, c.chm) << c.registration;
  }
}

// Argument 8 is the accounting link: "0" takes the organ and unit from the departments table, and
// "1" from the organ file.
TEST(AgentValues, OrganAndUnit) {
  struct Case {
    const char* name;
    const char* link;
    bool organFile;
    const char *secretariat, *sector, *organ, *unit;
  } cases[] = {
      {"departments table", "0", false, "001", "002", "05", "07"},
      {"organ file", "1", true, "001", "002", "33", "44"},
      {"department not in the organ file", "1", true, "002", "001", "", ""},
      {"no organ file", "1", false, "001", "002", "", ""},
      {"organ file ignored without the link", "0", true, "002", "001", "", "09"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PayrollBody p;
    // The organ file maps secretariat 001 and sector 002 to organ 33 and unit 44.
    if (c.organFile) p.organFile({{"001", "002", "33", "44"}});
    p.agent("1", {{"CDSECRETA", txt(c.secretariat)}, {"CDSETOR", txt(c.sector)}}, {{"SALARIO", 100.0}});
    PayrollRun run(p, {{8, c.link}});
    run.main();
    auto row = run.af("2901");
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)["CDORGAO"].text, c.organ);
    EXPECT_EQ((*row)["CDUNIDADE"].text, c.unit);
    // The concession row (SIMCR) repeats the same organ and unit as the SIMAF row.
    auto cr = run.cr("2901");
    ASSERT_TRUE(cr);
    EXPECT_EQ((*cr)["CDORGAO"].text, c.organ);
    EXPECT_EQ((*cr)["CDUNIDADE"].text, c.unit);
  }
}

TEST(AgentValues, DecreeNumberAndBondValues) {
  struct Case {
    const char *trim, *expected;
  } cases[] = {{"T", "12"}, {"F", " 12       "}, {"", "12"}};
  for (const auto& c : cases) {
    PayrollBody p;
    p.agent("1", {}, {{"SALARIO", 100.0}});
    PayrollRun run(p, {{12, c.trim}});
    run.main();
    auto row = run.af("2901");
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)["NUEXPENOME"].text, c.expected) << c.trim;
    EXPECT_EQ((*row)["FRMINGRESS"].text, "1");
    EXPECT_EQ((*row)["TIPOVINCUL"].text, "A");
    // The CPF is not trimmed; it keeps the padding of its CHAR column.
    EXPECT_EQ((*row)["CDCPFAGENT"].text, "1111       ");  // as read from its CHAR column
    EXPECT_EQ((*row)["AM"].text, "202401");
    EXPECT_EQ((*row)["DTVERORCA"].text, "202400");
    EXPECT_EQ((*row)["TPDOCUMENT"].text, "959");
    EXPECT_EQ((*row)["CDTCMCE"].text, "123");
  }
}

TEST(AgentValues, RppsAmounts) {
  struct Case {
    const char* name;
    const char* year;
    const char* bond;
    double baseIpm, imposto, baseInss, sal13, patronal;
    bool columns;
    double base, consigned, employer;
  } cases[] = {
      {"2014 has no RPPS columns", "2014", "01", 0, 100, 1000, 0, 200, false, 0, 0, 0},
      {"base from BASEINSS", "2015", "01", 0, 100, 1000, 0, 200, true, 1000, 100, 200},
      {"base with BASEIPMOPC", "2015", "01", 50, 100, 1000, 25, 200, true, 1075, 100, 200},
      {"no IMPOSTO", "2015", "01", 50, 0, 1000, 25, 200, true, 0, 0, 0},
      {"bond with another incidence", "2015", "02", 50, 100, 1000, 25, 200, true, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PayrollBody p;
    p.agent("1", {{"SISTEMA", txt(c.bond)}},
            {{"SALARIO", 100.0}, {"BASEIPMOPC", c.baseIpm}, {"IMPOSTO", c.imposto}, {"BASEINSS", c.baseInss},
             {"SAL13PROP", c.sal13}, {"PATRONALVALOR", c.patronal}});
    PayrollRun run(p);
    run.main(c.year);
    auto row = run.af("2901");
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)["AM"].text, std::string(c.year) + "01");
    if (!c.columns) {
      for (const char* col : {"VLR_BASE_CP_RPPS", "VLR_CONSIG_RPPS", "VLR_CP_PATR_RPPS", "DEDUTIBIITEM", "ITEMREMUNERA"})
        EXPECT_TRUE((*row)[col].null) << col;
      continue;
    }
    EXPECT_DOUBLE_EQ((*row)["VLR_BASE_CP_RPPS"].number, c.base);
    EXPECT_DOUBLE_EQ((*row)["VLR_CONSIG_RPPS"].number, c.consigned);
    EXPECT_DOUBLE_EQ((*row)["VLR_CP_PATR_RPPS"].number, c.employer);
    // Item 2911 (the W1 deduction) carries the same agent-level RPPS amounts as 2901.
    if (c.imposto > 0) {  // the deduction's own row repeats the agent's amounts
      auto w1 = run.af("2911");
      ASSERT_TRUE(w1);
      EXPECT_DOUBLE_EQ((*w1)["VLR_BASE_CP_RPPS"].number, c.base);
    }
  }
}

TEST(AgentValues, GestanteItemComesBeforeTheRppsAmounts) {
  PayrollBody p;
  p.event("JAN", "G1", {{"FLAGS", txt("1O")}, {"NATUREZA", txt("P")}, {"PARTEVENT", txt("G")}});
  p.agent("1", {}, {{"SALARIO", 900.0}, {"IMPOSTO", 100.0}, {"BASEINSS", 1000.0}, {"PATRONALVALOR", 200.0}});
  // This leave spans the turn of the year yet still overlaps January, so the gestante rule
  // applies.
  p.movement("1", "14", "15/12/2023", "15/02/2024");
  for (auto [event, value] : {std::pair{"G1", 500.0}, {"K1", 300.0}, {"W1", 100.0}})
    gen::testing::insertRow(p.setup(), "TB_GESTANTE", {{"MATRICULA", txt("1")}, {"EVENTO", txt(event)},
                                                       {"TPFOLHA", txt("JAN")}, {"ANO", 2024LL}, {"VALOR", value}});
  PayrollRun run(p);
  run.main();
  auto g1 = run.af("2161");
  ASSERT_TRUE(g1);
  EXPECT_DOUBLE_EQ((*g1)["VLITEMREMU"].number, 500);
  // The gestante item is filed before applyRppsRule runs, so its row keeps the amounts at 0.
  EXPECT_DOUBLE_EQ((*g1)["VLR_BASE_CP_RPPS"].number, 0);
  EXPECT_DOUBLE_EQ((*g1)["VLR_CONSIG_RPPS"].number, 0);
  EXPECT_DOUBLE_EQ((*g1)["VLR_CP_PATR_RPPS"].number, 0);
  auto k1 = run.af("2901");
  ASSERT_TRUE(k1);
  EXPECT_DOUBLE_EQ((*k1)["VLITEMREMU"].number, 300);  // from TB_GESTANTE, not the payroll row
  EXPECT_DOUBLE_EQ((*k1)["VLR_BASE_CP_RPPS"].number, 1000);
  EXPECT_DOUBLE_EQ((*k1)["VLR_CONSIG_RPPS"].number, 100);
  EXPECT_DOUBLE_EQ((*k1)["VLR_CP_PATR_RPPS"].number, 200);
  // Three rows: 2161, 2901 and 2911.
  EXPECT_EQ(run.count("SIMAF"), 3);
}

}  // namespace

// A body of an older layout, without the columns that later competences read: the
// payroll row's RPPS columns and the event list's two indicators are read only for
// competences after 2014, so a 2014 month on such a body is whole; a 2015 month stops
// where the RPPS rule reads the payroll row, and refuses (reporting) the rows whose
// indicators it cannot read.
TEST(AgentValues, LaterColumnsAreReadOnlyByTheYearsThatReadThem) {
  struct Case {
    const char* name;
    const char* year;
    // Dropping columns recreates the older layout that the surrounding comment describes.
    std::vector<const char*> dropPayroll;  // columns of RVQDXX02JAN
    std::vector<const char*> dropEvents;   // columns of RVQ010JAN
    const char* stopsNaming;               // nullptr: the call completes
    bool afRows;
  } cases[] = {
      {"2014 without the RPPS columns", "2014", {"PATRONALVALOR", "BASEIPMOPC"}, {}, nullptr, true},
      {"2014 without the indicators", "2014", {}, {"DEDUTIBIITEM", "PGTORETROATIVO"}, nullptr, true},
      {"2015 without PATRONALVALOR", "2015", {"PATRONALVALOR"}, {}, "PATRONALVALOR", false},
      {"2015 without the indicators", "2015", {}, {"DEDUTIBIITEM", "PGTORETROATIVO"}, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PayrollBody p;
    p.agent("1", {}, {{"SALARIO", 100.0}, {"IMPOSTO", 10.0}, {"PATRONALVALOR", 20.0}});
    for (const char* column : c.dropPayroll) p.setup().execute(std::string("alter table RVQDXX02JAN drop ") + column);
    for (const char* column : c.dropEvents) p.setup().execute(std::string("alter table RVQ010JAN drop ") + column);
    // The drops are committed so that the run's own connection sees the altered tables.
    p.body().commit();
    PayrollRun run(p);
    // A case that stops must throw an error whose message names the missing column; it must not
    // complete the run.
    if (c.stopsNaming) {
      try {
        run.main(c.year);
        ADD_FAILURE() << "the call went on";
      } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(c.stopsNaming), std::string::npos) << e.what();
      }
      continue;
    }
    EXPECT_NO_THROW(run.main(c.year));
    // The 2015 case without indicators completes but files no 2901 row; the refusal it reports
    // must name DEDUTIBIITEM.
    EXPECT_EQ(run.af("2901").has_value(), c.afRows);
    if (!c.afRows) {
      ASSERT_FALSE(run.ctx.report().refusals().empty()) << "a row not filed is reported";
      EXPECT_NE(run.ctx.report().refusals()[0].reason.find("DEDUTIBIITEM"), std::string::npos)
          << run.ctx.report().refusals()[0].reason;
    }
  }
}
