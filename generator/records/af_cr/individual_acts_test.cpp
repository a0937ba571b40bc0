// The month's individual acts held in memory answer each look-up as the per-item
// statement does, and leave to the database what it would not compare as it is.
#include "records/af_cr/individual_acts.h"

#include <gtest/gtest.h>

#include <optional>

#include "fb/error.h"
#include "run/run_context.h"
#include "fb/statement.h"
#include "run/testing/test_body.h"

using gen::IndividualActs;
using gen::ValorConcessoes;
using gen::testing::BodyDatabase;
using gen::testing::insertRow;
using gen::testing::RecordingUi;

namespace {

std::string txt(const char* v) { return v; }

// The per-item look-up as the concession step runs it: the act, or the failure.
std::optional<ValorConcessoes> perItem(gen::RunContext& ctx, const std::string& item, const std::string& cpf) {
  db::Statement st(ctx.payroll(),
                   "SELECT * FROM SIM_CONCESSOES WHERE (MES = :PAR_MES) AND (ANO = :PAR_ANO) AND (ITEMSIM = "
                   ":PAR_ITEMSIM) AND (CPF = :PAR_CPF)");
  st.setText("PAR_ITEMSIM", item);
  st.setText("PAR_CPF", cpf);
  st.setText("PAR_MES", "01");
  st.setText("PAR_ANO", "2024");
  try {
    ValorConcessoes act;
    if (st.openFirst())
      act = {st.asText("NUEXPECONS"), st.asText("TPEXPECONS"), st.asText("DTEXPECONS"), st.asText("DTPBEXCONS")};
    return act;
  } catch (const db::Error&) {
    return std::nullopt;
  }
}

void act(BodyDatabase& body, const char* month, const char* item, const char* cpf, const char* number) {
  insertRow(body.setup(), "SIM_CONCESSOES",
            {{"MES", txt(month)}, {"ANO", txt("2024")}, {"ITEMSIM", txt(item)}, {"CPF", txt(cpf)},
             {"NUEXPECONS", txt(number)}, {"TPEXPECONS", txt("D")}, {"DTEXPECONS", txt("20231201")}});
}

TEST(IndividualActs, AnswerAsThePerItemLookUp) {
  BodyDatabase body;
  act(body, "01", "2901", "1111", " 45 ");
  act(body, "01", "2901", "2222", "46");
  act(body, "02", "2902", "1111", "47");  // another month
  act(body, "01", "2903 ", "1111", "48");
  body.commit();
  RecordingUi ui;
  gen::RunContext ctx(body.arguments(), ui, paths::DriveMap(body.drives()));
  IndividualActs acts;
  acts.load(ctx, "01", "2024");
  ASSERT_TRUE(acts.active());

  struct Case {
    const char* name;
    std::string item, cpf;
    bool fromMemory;
  };
  const Case cases[] = {
      {"found", "2901", "1111", true},
      {"same item, another CPF", "2901", "2222", true},
      {"another month's act", "2902", "1111", true},
      {"trailing blanks do not count", "2903", "1111  ", true},
      {"none", "2999", "1111", true},
      {"an item code too long for the column", "290100", "1111", false},
      {"a CPF that is not plain ASCII", "2901", "1111\xE7", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto inMemory = acts.find(c.item, c.cpf);
    ASSERT_EQ(inMemory.has_value(), c.fromMemory);
    if (!c.fromMemory) continue;
    const auto expected = perItem(ctx, c.item, c.cpf);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(inMemory->numero, expected->numero);
    EXPECT_EQ(inMemory->tipo, expected->tipo);
    EXPECT_EQ(inMemory->data, expected->data);
    EXPECT_EQ(inMemory->publicacao, expected->publicacao);
  }
  EXPECT_EQ(acts.find("2901", "1111")->numero, " 45 ");
  // What is left to the database compares there as quoted text would: an item code
  // longer than the column matches no act (it does not stop the run).
  const auto longItem = perItem(ctx, "290100", "1111");
  ASSERT_TRUE(longItem.has_value());
  EXPECT_EQ(longItem->numero, "");
}

TEST(IndividualActs, StaysOffWhenTheTableCannotBeRead) {
  BodyDatabase body;
  body.setup().execute("DROP TABLE SIM_CONCESSOES");
  body.commit();
  RecordingUi ui;
  gen::RunContext ctx(body.arguments(), ui, paths::DriveMap(body.drives()));
  IndividualActs acts;
  acts.load(ctx, "01", "2024");
  EXPECT_FALSE(acts.active());
  EXPECT_FALSE(acts.find("2901", "1111").has_value());
}

}  // namespace
