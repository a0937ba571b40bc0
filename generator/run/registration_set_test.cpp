// A set of registrations read once answers "does the query select this registration?"
// as the database answers it per registration, and leaves to the database what only
// its comparison can decide.
#include "run/registration_set.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fb/error.h"
#include "fb/statement.h"
#include "run/testing/test_body.h"

using gen::RegistrationSet;
using gen::testing::BodyDatabase;

namespace {

// The look-up the set stands in for, run by the database for one registration.
bool selectedByTheDatabase(db::Connection& connection, const std::string& registration) {
  db::Statement st(connection, "SELECT MATRICULA FROM MOVES WHERE KIND = 'T' AND MATRICULA = :MATRICULA");
  st.setText("MATRICULA", registration);
  return st.openFirst();
}

const char* const kSelectAll = "SELECT MATRICULA FROM MOVES WHERE KIND = :KIND";

TEST(RegistrationSet, AnswersAsTheDatabaseComparesOrLeavesItToIt) {
  BodyDatabase body;
  db::Connection& c = body.setup();
  c.execute("CREATE TABLE MOVES (MATRICULA CHAR(6), KIND CHAR(1))");
  c.execute("CREATE TABLE MOVES_UTF8 (MATRICULA VARCHAR(6) CHARACTER SET UTF8)");
  for (const char* m : {"000001", "7", "AB  ", ""}) {
    db::Statement insert(c, "INSERT INTO MOVES (MATRICULA, KIND) VALUES (:M, 'T')");
    insert.setText("M", m);
    insert.execute();
  }
  c.execute("INSERT INTO MOVES (MATRICULA, KIND) VALUES ('000002', 'L')");  // not selected
  c.execute("INSERT INTO MOVES (MATRICULA, KIND) VALUES (NULL, 'T')");
  body.commit();

  const RegistrationSet set =
      RegistrationSet::read(c, "MOVES", "MATRICULA", kSelectAll, [](db::Statement& st) { st.setText("KIND", "T"); });
  struct Case {
    const char* registration;
    bool fromMemory;
  };
  const Case cases[] = {
      {"000001", true},    {"000001  ", true}, {"7", true},      {"7     ", true},   {"AB", true},
      {"", true},          {"000002", true},   {"000003", true}, {"0000011", false},  // longer than the column: the
                                                                                      // database says "no match"
      {"\xc3\x81", false},  // not plain ASCII: the database's conversion decides
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string("registration '") + k.registration + "'");
    const auto answer = set.contains(k.registration);
    ASSERT_EQ(answer.has_value(), k.fromMemory);
    if (answer) {
      EXPECT_EQ(*answer, selectedByTheDatabase(c, k.registration));
    }
  }
  EXPECT_TRUE(*set.contains("000001"));
  EXPECT_FALSE(*set.contains("000002"));

  // Not read: a column of another character set, a missing table or column, a query
  // the database refuses, and the set never read.
  const auto unread = [&](const char* table, const char* column, const char* sql) {
    return RegistrationSet::read(c, table, column, sql).contains("000001");
  };
  EXPECT_FALSE(unread("MOVES_UTF8", "MATRICULA", "SELECT MATRICULA FROM MOVES_UTF8").has_value());
  EXPECT_FALSE(unread("NO_SUCH_TABLE", "MATRICULA", "SELECT MATRICULA FROM MOVES").has_value());
  EXPECT_FALSE(unread("MOVES", "NO_SUCH_COLUMN", "SELECT MATRICULA FROM MOVES").has_value());
  EXPECT_FALSE(unread("MOVES", "MATRICULA", "SELECT NO_SUCH_COLUMN FROM MOVES").has_value());
  EXPECT_FALSE(RegistrationSet().contains("000001").has_value());
}

}  // namespace
