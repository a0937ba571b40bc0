// Parameters of look-ups compare as quoted text would: a value longer than the column
// it is compared with matches nothing (no "string right truncation"), while a value
// written into a column that cannot hold it is still refused.
#include <gtest/gtest.h>

#include "fb/connection.h"
#include "fb/error.h"
#include "fb/statement.h"
#include "fb/testing/test_database.h"

using db::Connection;
using db::Statement;
using db::testing::Engine;

namespace {

// Fixture run once per engine. Each test gets a fresh database file in its own temporary folder,
// holding rows 1 ('0001', '2024') and 2 ('0002', '2024'), and then attaches to it again with
// params().
class LookupParameterTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    file_ = folder_.path() / "body.fdb";
    Connection c = Connection::create(params());
    // MATRICULA is fixed-width and ANOREF varying-width, both four characters wide, so each case
    // below can use a longer value against either kind of column.
    c.execute("create table MOV (ID integer not null primary key, MATRICULA char(4), ANOREF varchar(4))");
    c.execute("insert into MOV values (1, '0001', '2024')");
    c.execute("insert into MOV values (2, '0002', '2024')");
    // The rows must be committed here because each test reads them through a second connection.
    c.commit();
  }
  db::ConnectParams params() const { return db::testing::paramsFor(GetParam(), file_); }

  db::testing::TempFolder folder_;
  std::filesystem::path file_;
};

// The ids a select returns for its parameters.
std::vector<long> ids(Statement& st) {
  std::vector<long> out;
  // Opening the statement on each call runs it again with whatever parameters are bound at that
  // moment.
  for (st.open(); st.next();) out.push_back(static_cast<long>(st.asInteger(0)));
  return out;
}

// Each case binds :M and expects the rows a literal would give. For example, "000001" is six
// characters against CHAR(4), so = matches nothing, <> matches both rows, and the OR keeps only
// the ID = 2 row.
TEST_P(LookupParameterTest, LongerValueComparesAsQuotedTextWould) {
  Connection c = Connection::attach(params());
  struct Case {
    const char* sql;
    const char* matricula;
    std::vector<long> expected;
  } cases[] = {
      {"select ID from MOV where MATRICULA = :M order by ID", "0001", {1}},
      {"select ID from MOV where MATRICULA = :M order by ID", "000001", {}},  // longer than CHAR(4)
      {"select ID from MOV where MATRICULA = :M order by ID", "0001  ", {1}},  // trailing blanks still match
      {"select ID from MOV where MATRICULA <> :M order by ID", "000001", {1, 2}},
      {"select ID from MOV where MATRICULA = :M or ID = 2 order by ID", "000001", {2}},
      {"select ID from MOV where ANOREF = :M order by ID", "202400", {}},  // longer than VARCHAR(4)
      {"select ID from MOV where MATRICULA in (:M, '0002') order by ID", "0000000001", {2}},
      {"select ID from MOV M1 where exists (select 1 from MOV M2 where M2.MATRICULA = :M and M2.ID = M1.ID)",
       "00000002", {}},
  };
  for (const Case& k : cases) {
    Statement st(c, k.sql);
    st.setText("M", k.matricula);
    std::vector<long> got;
    // If the look-up throws, got stays empty, so for the cases expecting {} only this check
    // catches the failure.
    EXPECT_NO_THROW(got = ids(st)) << k.sql << " with " << k.matricula;
    EXPECT_EQ(got, k.expected) << k.sql << " with " << k.matricula;
  }
}

// One prepared statement is rebound on every turn. A fitting value after a longer one must still
// find its row, e.g. "0002" after "000002" gives {2} again, and "0001"/"2024" at the end gives
// {1}.
TEST_P(LookupParameterTest, OneStatementServesShortAndLongValuesInTurn) {
  Connection c = Connection::attach(params());
  Statement st(c, "select ID from MOV where MATRICULA = :M and ANOREF = :A");
  const struct {
    const char* m;
    const char* a;
    std::vector<long> expected;
  } turns[] = {{"0002", "2024", {2}}, {"000002", "2024", {}}, {"0002", "2024", {2}},
               {"0001", "20240", {}}, {"0000001", "2024000", {}}, {"0001", "2024", {1}}};
  for (const auto& t : turns) {
    st.setText("M", t.m);
    st.setText("A", t.a);
    EXPECT_EQ(ids(st), t.expected) << t.m << " " << t.a;
  }
}

// An INSERT value and the SET of an UPDATE are writes, so a six-character value for CHAR(4) must
// still raise db::Error.
TEST_P(LookupParameterTest, WritesStillRefuseAValueThatDoesNotFit) {
  Connection c = Connection::attach(params());
  Statement insert(c, "insert into MOV (ID, MATRICULA) values (3, :M)");
  insert.setText("M", "000003");
  EXPECT_THROW(insert.execute(), db::Error);

  // The SET of an update writes; its WHERE looks up.
  Statement update(c, "update MOV set MATRICULA = :NEW where MATRICULA = :OLD");
  update.setText("NEW", "0009");
  update.setText("OLD", "000001");
  // Starting at -1 means a throwing execute leaves a value that the check for 0 rejects.
  long changed = -1;
  // OLD is too long to match any row, so nothing is written and NEW, which fits, is never refused.
  EXPECT_NO_THROW(changed = update.execute());
  EXPECT_EQ(changed, 0);
  update.setText("NEW", "000009");
  update.setText("OLD", "0001");
  // OLD matches row 1 here, but NEW does not fit, so the write is refused.
  EXPECT_THROW(update.execute(), db::Error);

  Statement remove(c, "delete from MOV where MATRICULA = :M");
  remove.setText("M", "0000002");
  // The WHERE of a delete is a look-up, so seven characters match no row instead of raising an
  // error.
  EXPECT_EQ(remove.execute(), 0);
  Statement all(c, "select ID from MOV order by ID");
  // Rows 1 and 2 remain: the refused insert added no third row, and the delete removed none.
  EXPECT_EQ(ids(all), (std::vector<long>{1, 2}));
}

std::string engineLabel(const ::testing::TestParamInfo<Engine>& info) { return db::testing::engineName(info.param); }

// One instance per engine that availableEngines() reports, each named by engineLabel.
INSTANTIATE_TEST_SUITE_P(Engines, LookupParameterTest, ::testing::ValuesIn(db::testing::availableEngines()),
                         engineLabel);

}  // namespace
