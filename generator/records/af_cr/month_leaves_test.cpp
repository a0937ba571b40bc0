// The month's leaves and terminations held in memory answer as the per-agent statements
// do, and leave to the database what only its order or its comparison can decide.
#include "records/af_cr/month_leaves.h"

#include <gtest/gtest.h>

#include <optional>

#include "run/run_context.h"
#include "fb/statement.h"
#include "run/testing/test_body.h"

using gen::MonthLeaves;
using gen::testing::BodyDatabase;
using gen::testing::FixtureRow;
using gen::testing::insertRow;
using gen::testing::RecordingUi;

namespace {

// Returns std::string, unlike the payroll fixture's txt, so rows here carry plain text values.
std::string txt(const char* v) { return v; }
db::DateTime day(const char* text) { return db::DateTime::fromDayFirstText(text); }

// The per-agent statements, as PayrollCall ran them for each agent.
std::string perAgentLeave(gen::RunContext& ctx, const std::string& registration, bool onlyCode14) {
  std::string sql =
      "SELECT AFASTFOLHA.CODIGO FROM AFASTFOLHA INNER JOIN RVQ017 ON (AFASTFOLHA.CODIGO = RVQ017.CODFOL) "
      "WHERE (RVQ017.MATRICULA = :MATRICULA) AND ((RVQ017.dtinicio <= :PRIMEIRODIA) OR (RVQ017.dtinicio BETWEEN "
      ":PRIMEIRODIA AND :ULTIMODIA )) AND (RVQ017.dtfim >= :PRIMEIRODIA)";
  if (onlyCode14) sql += " AND (AFASTFOLHA.CODIGO = '14')";
  // DESC order puts the latest start first and openFirst takes that row; rows sharing a start come
  // in whatever order the database gives.
  db::Statement st(ctx.payroll(), sql + " ORDER BY RVQ017.DTINICIO DESC");
  st.setText("MATRICULA", registration);
  st.setDate("PRIMEIRODIA", day("01/01/2024"));
  st.setDate("ULTIMODIA", day("31/01/2024"));
  // Empty text for no row, the same value latestLeaveCode gives for a registration without leaves.
  return st.openFirst() ? st.asText(0) : std::string();
}

bool perAgentTermination(gen::RunContext& ctx, const std::string& registration) {
  db::Statement st(ctx.payroll(),
                   "SELECT MATRICULA FROM RVQ017 WHERE (CODFOL = '22') AND (ANOREF = '2024') AND (MESREF = '01') AND "
                   "(MATRICULA = :MATRICULA)");
  st.setText("MATRICULA", registration);
  return st.openFirst();
}

// The month defaults to "01"; registration 5 passes "12" so that its termination falls outside the
// loaded month.
void movement(BodyDatabase& body, const char* registration, const char* code, const char* from, const char* to,
              const char* month = "01") {
  insertRow(body.setup(), "RVQ017",
            {{"MATRICULA", txt(registration)}, {"CODFOL", txt(code)}, {"ANOREF", txt("2024")},
             {"MESREF", txt(month)}, {"DTINICIO", day(from)}, {"DTFIM", day(to)}});
}

TEST(MonthLeaves, AnswerAsThePerAgentStatements) {
  BodyDatabase body;
  for (const char* code : {"14", "15", "16", "22"}) insertRow(body.setup(), "AFASTFOLHA", {{"CODIGO", txt(code)}});
  movement(body, "1", "15", "01/12/2023", "31/01/2024");
  movement(body, "1", "14", "05/01/2024", "10/01/2024");  // the latest
  movement(body, "2", "15", "01/11/2023", "30/11/2023");  // over before the month
  movement(body, "3", "15", "03/01/2024", "20/01/2024");
  movement(body, "3", "16", "03/01/2024", "25/01/2024");  // starts with the other: the database's order
  movement(body, "3", "14", "01/01/2024", "02/01/2024");
  movement(body, "4", "22", "20/01/2024", "20/01/2024");  // a termination of the month
  movement(body, "5", "22", "20/12/2023", "20/12/2023", "12");
  movement(body, "6", "14", "01/02/2024", "28/02/2024");  // starts after the month
  movement(body, "7", "99", "01/01/2024", "31/01/2024");  // a type AFASTFOLHA lacks
  body.commit();
  RecordingUi ui;
  gen::RunContext ctx(body.arguments(), ui, paths::DriveMap(body.drives()));
  MonthLeaves leaves;
  leaves.loadLeaves(ctx, day("01/01/2024"), day("31/01/2024"));
  leaves.loadTerminations(ctx, "2024", "01");

  struct Case {
    const char* registration;
    bool leaveFromMemory, leave14FromMemory;
  };
  // "3" ties on 03/01 for all leaves but has a single type-14 leave; "1  " must match "1";
  // "1234567" is a registration the MATRICULA rule does not take as is, so the database answers
  // both questions.
  const Case cases[] = {{"1", true, true},      {"2", true, true}, {"3", false, true}, {"4", true, true},
                        {"5", true, true},      {"6", true, true}, {"7", true, true},  {"1  ", true, true},
                        {"1234567", false, false}, {"8", true, true}};
  int leavesFound = 0, terminationsFound = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.registration);
    const auto latest = leaves.latestLeaveCode(c.registration, false);
    const auto latest14 = leaves.latestLeaveCode(c.registration, true);
    ASSERT_EQ(latest.has_value(), c.leaveFromMemory);
    ASSERT_EQ(latest14.has_value(), c.leave14FromMemory);
    if (latest) {
      EXPECT_EQ(*latest, perAgentLeave(ctx, c.registration, false));
    }
    if (latest14) {
      EXPECT_EQ(*latest14, perAgentLeave(ctx, c.registration, true));
    }
    const auto terminated = leaves.hasTermination(c.registration);
    // Terminations come from memory in the same cases as leaves, every registration here but
    // "1234567".
    ASSERT_EQ(terminated.has_value(), c.leaveFromMemory || c.leave14FromMemory);
    if (terminated) {
      EXPECT_EQ(*terminated, perAgentTermination(ctx, c.registration));
    }
    // Non-empty leaves: 1 and "1  " (type 14) and 4 (type 22). Type 99 drops out of the AFASTFOLHA
    // join, registration 6 starts after the month, and 2 and 5 end before it.
    leavesFound += latest && !latest->empty();
    terminationsFound += terminated && *terminated;
  }
  EXPECT_EQ(*leaves.latestLeaveCode("1", false), "14");
  EXPECT_EQ(*leaves.latestLeaveCode("3", true), "14");
  EXPECT_EQ(leavesFound, 3);  // 1, 1 with blanks, 4
  EXPECT_EQ(terminationsFound, 1);
}

// Before any load both answers are std::nullopt. With AFASTFOLHA dropped the leave query throws
// and stays unloaded, while terminations read RVQ017 alone.
TEST(MonthLeaves, LeftToTheDatabaseWhenNotRead) {
  BodyDatabase body;
  body.commit();
  RecordingUi ui;
  gen::RunContext ctx(body.arguments(), ui, paths::DriveMap(body.drives()));
  MonthLeaves leaves;
  EXPECT_FALSE(leaves.latestLeaveCode("1", false).has_value());
  EXPECT_FALSE(leaves.hasTermination("1").has_value());
  body.setup().execute("DROP TABLE AFASTFOLHA");
  body.commit();
  leaves.loadLeaves(ctx, day("01/01/2024"), day("31/01/2024"));
  leaves.loadTerminations(ctx, "2024", "01");
  EXPECT_FALSE(leaves.latestLeaveCode("1", false).has_value());
  EXPECT_TRUE(leaves.hasTermination("1").has_value());  // RVQ017 alone is still read
}

}  // namespace
