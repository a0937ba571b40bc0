/*
 * Tests the agent key's text against padding and the decree-act rule. It also reads keys from rows
 * of a temporary embedded database, where CHAR columns come back padded and a table without the
 * key columns gives empty values.
 */
#include "sim/agent_key.h"

#include <gtest/gtest.h>

#include "fb/connection.h"
#include "fb/statement.h"
#include "fb/testing/test_database.h"

namespace {

using gen::sim::AgentKey;

TEST(AgentKey, TextTrimsEachValueOnTheRight) {
  const struct Case {
    AgentKey key;
    const char* text;
  } cases[] = {
      {{"01", "02", "12345678901", "2", "3", "12/2020"}, "01|02|12345678901|2|3|12/2020|"},
      {{"01", "02", "12345678901", "2", "3", "12/2020   "}, "01|02|12345678901|2|3|12/2020|"},
      {{"01", "02", "12345678901", "2", "3", "  12/2020 "}, "01|02|12345678901|2|3|  12/2020|"},
      {{"1 ", "  ", "123", "", " ", ""}, "1||123||||"},
      {{}, "||||||"},
  };
  // Only trailing blanks go: "  12/2020 " keeps its two leading spaces. The blank unit "  " and
  // bond " " shrink to nothing, adding just their '|', and the default key gives six bars.
  for (const Case& c : cases) EXPECT_EQ(c.key.text(), c.text);
}

TEST(AgentKey, KeysDifferingOnlyInPaddingShareTheirText) {
  const AgentKey stored{"01", "02", "12345678901", "2", "3", "12/2020   "};
  const AgentKey written{"01", "02", "12345678901", "2", "3", "12/2020"};
  // The two keys differ as values but match as text, which is why the check compares texts.
  // Changing only the bond still changes the text.
  EXPECT_NE(stored, written);
  EXPECT_EQ(stored.text(), written.text());
  AgentKey otherBond = written;
  otherBond.tipovincul = "4";
  EXPECT_NE(otherBond.text(), written.text());
}

TEST(AgentKey, ActOfTheDecreeNumber) {
  const struct Case {
    const char *numDecreto, *trimDecree, *act;
  } cases[] = {
      {"  12/2020 ", "F", "  12/2020 "}, {"  12/2020 ", "T", "12/2020"}, {"  12/2020 ", "", "12/2020"},
      {"  12/2020 ", "f", "12/2020"},    {"", "F", ""},                   {"   ", "T", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(gen::sim::actOfDecree(c.numDecreto, c.trimDecree), c.act) << c.numDecreto << " " << c.trimDecree;
}

// A row's key, read by column names whatever their order in the row; a column the
// row lacks reads as empty.
TEST(AgentKey, ReadFromARow) {
  db::testing::TempFolder folder;
  // The SIMAF columns are declared out of key order, so the key must be found by name. CDUNIDADE
  // is char(2), so '2' reads back as "2 ", and NUEXPENOME char(10) pads "12/2020" with three
  // blanks.
  db::Connection c = db::Connection::create(db::testing::paramsFor(db::testing::Engine::Embedded, folder.path() / "k.fdb"));
  c.execute(
      "create table SIMAF (AM varchar(6), NUEXPENOME char(10), CDCPFAGENT char(11), CDORGAO char(2), "
      "CDUNIDADE char(2), TIPOVINCUL char(1), FRMINGRESS char(1), MATRICULA varchar(8))");
  c.execute("create table SIMIR (AM varchar(6), CDITEMREMU char(4))");
  c.execute("insert into SIMAF values ('202401', '12/2020', '12345678901', '01', '2', '3', '2', '000001')");
  c.execute("insert into SIMIR values ('202401', '2101')");

  db::Statement af(c, "select * from SIMAF");
  af.open();
  ASSERT_TRUE(af.next());
  const AgentKey key = gen::sim::agentKeyOf(af, gen::sim::agentKeyColumns(af));
  EXPECT_EQ(key, (AgentKey{"01", "2 ", "12345678901", "2", "3", "12/2020   "}));
  EXPECT_EQ(key.text(), "01|2|12345678901|2|3|12/2020|");
  af.close();

  db::Statement ir(c, "select * from SIMIR");
  ir.open();
  ASSERT_TRUE(ir.next());
  const gen::sim::AgentKeyColumns columns = gen::sim::agentKeyColumns(ir);
  // SIMIR has none of the six key columns, so every position is -1 and the whole key reads empty.
  for (int column : columns) EXPECT_EQ(column, -1);
  EXPECT_EQ(gen::sim::agentKeyOf(ir, columns), AgentKey{});
}

}  // namespace
