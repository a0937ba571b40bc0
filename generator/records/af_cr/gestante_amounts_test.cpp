// The TB_GESTANTE amounts held in memory answer as the per-item look-up does, and
// leave to the database what only its order, its comparison or its conversion decides.
#include "records/af_cr/gestante_amounts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fb/error.h"
#include "fb/statement.h"
#include "run/testing/test_body.h"

using gen::GestanteAmounts;
using gen::testing::BodyDatabase;
using gen::testing::FixtureValue;
using gen::testing::insertRow;

namespace {

// The look-up the amounts stand in for, as the payroll call ran it for each item.
double perItemAmount(db::Connection& connection, const std::string& registration, const std::string& event) {
  db::Statement st(connection,
                   "select valor from TB_GESTANTE WHERE matricula = :MATRICULA and evento = :EVENTO and  tpfolha = "
                   ":TPFOLHA and ano = :ANO");
  st.setText("MATRICULA", registration);
  st.setText("EVENTO", event);
  st.setText("TPFOLHA", "JAN");
  st.setText("ANO", "2024");
  return st.openFirst() ? st.asNumber("VALOR") : 0;
}

void gestante(BodyDatabase& body, const char* registration, const char* event, FixtureValue amount,
              const char* payroll = "JAN", long long year = 2024) {
  insertRow(body.setup(), "TB_GESTANTE",
            {{"MATRICULA", std::string(registration)},
             {"EVENTO", std::string(event)},
             {"TPFOLHA", std::string(payroll)},
             {"ANO", year},
             {"VALOR", amount}});
}

TEST(GestanteAmounts, AnswerAsThePerItemLookUp) {
  BodyDatabase body;
  body.setup().execute("ALTER TABLE TB_GESTANTE ALTER VALOR TYPE VARCHAR(24)");  // room for a value that is no number
  body.commit();
  gestante(body, "000001", "Y1", std::string("100.5"));
  gestante(body, "000001", "Y2", std::string("10"));
  gestante(body, "000001", "Y1", std::string("7"), "FEV");        // another payroll
  gestante(body, "000001", "Y1", std::string("8"), "JAN", 2023);  // another year
  gestante(body, "000002", "Y1", std::string("5"));
  gestante(body, "000002", "Y1", std::string("6"));  // which comes first is the database's
  gestante(body, "000003", "Y1", std::string("4"));
  gestante(body, "000003", "Y1", std::string("4"));  // twice the same amount
  gestante(body, "000004", "Y1", nullptr);
  gestante(body, "000005", "Y1", std::string("abc"));
  gestante(body, "00006 ", "Y1 ", std::string("3"));
  body.commit();
  db::Connection& c = body.setup();
  const GestanteAmounts amounts = GestanteAmounts::read(c, "JAN", "2024");

  struct Case {
    const char* registration;
    const char* event;
    std::optional<double> fromMemory;  // std::nullopt: left to the database
  };
  const Case cases[] = {
      {"000001", "Y1", 100.5}, {"000001  ", "Y1", 100.5}, {"000001", "Y2", 10},  {"000001", "Y3", 0},
      {"000009", "Y1", 0},     {"000003", "Y1", 4},       {"000004", "Y1", 0},   {"00006", "Y1", 3},
      {"00006 ", "Y1  ", 3},   {"000002", "Y1", {}},      {"0000011", "Y1", {}}, {"000001", "Y1234", {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.registration) + "/" + k.event);
    const auto answer = amounts.amount(k.registration, k.event);
    ASSERT_EQ(answer.has_value(), k.fromMemory.has_value());
    if (answer) {
      EXPECT_EQ(*answer, *k.fromMemory);
      EXPECT_EQ(*answer, perItemAmount(c, k.registration, k.event));
    }
  }
  // An amount that is not a number: the look-up fails, for that pair only.
  EXPECT_FALSE(amounts.amount("000005", "Y1").has_value());
  EXPECT_THROW(perItemAmount(c, "000005", "Y1"), db::ConversionError);
}

TEST(GestanteAmounts, LeftToTheDatabaseWhenNotRead) {
  BodyDatabase body;
  db::Connection& c = body.setup();
  EXPECT_FALSE(GestanteAmounts().amount("000001", "Y1").has_value());
  c.execute("ALTER TABLE TB_GESTANTE DROP TPFOLHA");
  body.commit();
  EXPECT_FALSE(GestanteAmounts::read(c, "JAN", "2024").amount("000001", "Y1").has_value());
  c.execute("DROP TABLE TB_GESTANTE");
  body.commit();
  EXPECT_FALSE(GestanteAmounts::read(c, "JAN", "2024").amount("000001", "Y1").has_value());
}

}  // namespace
