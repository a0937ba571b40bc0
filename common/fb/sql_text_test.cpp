/*
 * Tests the statement readers against tables of cases, each checking every field it covers:
 * rewritten text and names, the look-up flag per parameter, written tables and words, and the
 * column per parameter. Expected vectors have one entry per "?" in order, so a wrong count fails
 * as well as a wrong value.
 */
#include "fb/sql_text.h"

#include <gtest/gtest.h>

using db::sql::toPositional;

TEST(SqlText, NamedParametersBecomePositional) {
  struct Case {
    const char* sql;
    const char* text;
    std::vector<std::string> names;
  } cases[] = {
      {"insert into T (A, B) values (:PARAM, :parB)", "insert into T (A, B) values (?, ?)", {"PARAM", "PARB"}},
      {"select * from T where a = :x or b = :X", "select * from T where a = ? or b = ?", {"X", "X"}},
      // quoted texts and comments keep their colons
      {"select ':no', \":no\" from T where a=:yes -- :no\n and b=:y2",
       "select ':no', \":no\" from T where a=? -- :no\n and b=?", {"YES", "Y2"}},
      {"select 'it''s :no' from T /* :no */ where c = :c", "select 'it''s :no' from T /* :no */ where c = ?", {"C"}},
      {"select 1 from rdb$database", "select 1 from rdb$database", {}},
      // a block takes parameters in its input list only: its body names variables
      {"EXECUTE BLOCK (R0_A VARCHAR(8) = :R0_A, R0_B DOUBLE PRECISION = :r0_b) RETURNS (O VARCHAR(2)) AS "
       "BEGIN INSERT INTO T (A, B) VALUES (:R0_A, :R0_B); END",
       "EXECUTE BLOCK (R0_A VARCHAR(8) = ?, R0_B DOUBLE PRECISION = ?) RETURNS (O VARCHAR(2)) AS "
       "BEGIN INSERT INTO T (A, B) VALUES (:R0_A, :R0_B); END",
       {"R0_A", "R0_B"}},
      // outside a block, AS is an ordinary word
      {"select a as x from T where b = :b", "select a as x from T where b = ?", {"B"}},
  };
  for (const auto& c : cases) {
    auto p = toPositional(c.sql);
    EXPECT_EQ(p.text, c.text) << c.sql;
    EXPECT_EQ(p.names, c.names) << c.sql;
  }
}

// The quoted 'where' and the commented "-- where" set no condition, so their parameters stay
// writes.
TEST(SqlText, ParametersAfterAConditionAreLookups) {
  struct Case {
    const char* sql;
    std::vector<bool> lookups;
  } cases[] = {
      {"insert into T (A, B) values (:A, :B)", {false, false}},
      {"update T set A = :A where B = :B and C = :C", {false, true, true}},
      {"select :X from T where a = :Y", {false, true}},
      {"select * from T join U on (U.A = :A)", {true}},
      {"delete from T where A = :A", {true}},
      {"select 'where' from T where A = :A", {true}},
      {"update T set A = :A -- where\n", {false}},
  };
  for (const auto& c : cases) EXPECT_EQ(toPositional(c.sql).lookups, c.lookups) << c.sql;
}

TEST(SqlText, WrittenTableAndWords) {
  EXPECT_EQ(db::sql::writtenTable("INSERT INTO SIMAP (AM) VALUES (:PARAM)"), "SIMAP");
  // The double-quoted "T" is skipped as a quoted identifier and does not affect the table found.
  EXPECT_EQ(db::sql::writtenTable("  update BENEFICIO set X = \"T\""), "BENEFICIO");
  EXPECT_EQ(db::sql::writtenTable("delete from simaf where AM = '202401'"), "SIMAF");
  EXPECT_EQ(db::sql::writtenTable("select * from simaf"), "");
  // The quoted 'SIMAP' and the commented SIMDS are left out, and so are the '=' and the quotes.
  auto w = db::sql::words("SELECT vlitemremu FROM SIMAF WHERE x = 'SIMAP' -- SIMDS");
  EXPECT_EQ(w, (std::vector<std::string>{"SELECT", "VLITEMREMU", "FROM", "SIMAF", "WHERE", "X"}));
}

// The second case has three parameters (:B, :C, :D) for four columns, so its vector has three
// entries. The first column, A, receives a literal.
TEST(SqlText, WrittenColumnsOfEachParameter) {
  struct Case {
    const char* sql;
    std::vector<std::string> columns;
  } cases[] = {
      {"INSERT INTO SIMAP (AM, NOMEMAE) VALUES (:PARAM, :parNomeMae)", {"AM", "NOMEMAE"}},
      // a literal or an expression writes no parameter by itself; a quoted column keeps its case
      {"insert into T (A, \"Bb\", C, D) values ('x,y', :B, :C || 'z', COALESCE(:D, 1))", {"Bb", "", ""}},
      {"update SIMAF set VLITEMREMU = :V, X = X + :Y, Z = :Z where AM = :AM and C = :C", {"VLITEMREMU", "", "Z", "", ""}},
      // lists that do not match: nothing is told
      {"insert into T (A, B) values (:A)", {""}},
      {"insert into T values (:A, :B)", {"", ""}},
      {"select :A from T where B = :B", {"", ""}},
      {"insert into T (A) -- (B)\n values (/* :no */ :A)", {"A"}},
  };
  for (const auto& c : cases) EXPECT_EQ(db::sql::writtenColumns(c.sql), c.columns) << c.sql;
}

// The third case lists SIMAF once although simaf is written twice, and finds SIMCR through the
// INSERT INTO inside UPDATE OR INSERT.
TEST(SqlText, WrittenTablesOfABlock) {
  struct Case {
    const char* sql;
    std::vector<std::string> tables;
  } cases[] = {
      {"insert into SIMAF (AM) values (:AM)", {"SIMAF"}},
      {"select * from SIMAF", {}},
      {"EXECUTE BLOCK (A VARCHAR(4) = :A) RETURNS (O VARCHAR(2)) AS BEGIN INSERT INTO SIMAF (AM) VALUES (:A); "
       "WHEN ANY DO BEGIN UPDATE simaf SET X = 1; UPDATE OR INSERT INTO SIMCR (AM) VALUES (:A); END END",
       {"SIMAF", "SIMCR"}},
      // a block that runs a procedure or another statement writes tables nobody can name
      {"EXECUTE BLOCK AS BEGIN INSERT INTO SIMAF (AM) VALUES (1); EXECUTE PROCEDURE P; END", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(db::sql::writtenTables(c.sql), c.tables) << c.sql;
}
