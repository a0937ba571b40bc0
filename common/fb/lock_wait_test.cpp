// Waits for rows another connection holds, against real databases (embedded and, when
// a server runs for the tests, through it): what is a wait and what is not, what the
// connection's LockWaitHandler hears, and when.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fb/connection.h"
#include "fb/error.h"
#include "fb/statement.h"
#include "fb/testing/test_database.h"

using db::Connection;
using db::Statement;
using db::testing::Engine;
using Clock = std::chrono::steady_clock;

namespace {

// What the handler was told, with the test's clock reading at each call.
struct Told {
  int seconds;
  Clock::duration sinceStart;
};

// A table keyed on K and one held-row situation per case: a row K = 1 committed; on
// request a trigger that makes every insert take 1.5 s before the key is checked; a
// second attachment (the holder) that writes and keeps uncommitted.
class LockWait : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    file_ = folder_.path() / "body.fdb";
    Connection c = Connection::create(params());
    c.execute("create table T (K integer not null primary key, V integer, C varchar(4))");
    c.execute("create unique index T_C on T (C)");
    c.execute("insert into T (K, V, C) values (1, 0, 'A')");
    c.commit();
  }
  db::ConnectParams params() const { return db::testing::paramsFor(GetParam(), file_); }

  // A BEFORE INSERT trigger that burns 1.5 s of the clock the database reads.
  void slowInserts() {
    Connection c = Connection::attach(params());
    c.execute(
        "create trigger T_SLOW for T active before insert position 0 as\n"
        "declare variable STARTED timestamp;\n"
        "begin\n"
        "  STARTED = cast('NOW' as timestamp);\n"
        "  while (datediff(millisecond from STARTED to cast('NOW' as timestamp)) < 1500) do\n"
        "    STARTED = STARTED;\n"
        "end");
  }

  // Runs sql (its parameters :K, :V and :C, when it has them, given k, 5 and c) on a
  // waiting connection whose handler records each call, runs onTold at each notice
  // (not at the end), and answers answer.
  std::optional<db::Error> run(const std::string& sql, int k, const char* c, const std::function<void()>& onTold = {},
                               bool answer = true) {
    Connection waiter = Connection::attach(params());
    Clock::time_point start;
    waiter.onLockWait([&](std::string_view table, int seconds) {
      told.push_back({seconds, Clock::now() - start});
      tables.emplace_back(table);
      if (seconds > 0 && onTold) onTold();
      return answer;
    });
    Statement st(waiter, sql);
    if (st.hasParameter("K")) st.setInteger("K", k);
    if (st.hasParameter("V")) st.setInteger("V", 5);
    if (st.hasParameter("C")) st.setText("C", c);
    start = Clock::now();
    try {
      st.execute();
      waiter.commit();
    } catch (const db::Error& e) {
      return e;
    }
    return std::nullopt;
  }

  long committedRows(const std::string& where) {
    Connection c = Connection::attach(params());
    Statement st(c, "select count(*) from T where " + where);
    st.openFirst();
    return static_cast<long>(st.asInteger(0));
  }

  // Every notice's seconds are the whole seconds the test's own clock had seen by then
  // (at most one less: the layer reads its clock just before the call and starts it
  // just after the test's), and the last call says the wait ended.
  void expectNoticesFollowTheClockAndAnEnd() {
    ASSERT_GE(told.size(), 2u);
    for (std::size_t i = 0; i + 1 < told.size(); ++i) {
      const auto seen = std::chrono::duration_cast<std::chrono::seconds>(told[i].sinceStart).count();
      EXPECT_GE(told[i].seconds, 1) << i;
      EXPECT_LE(told[i].seconds, seen) << i;
      EXPECT_GE(told[i].seconds, seen - 1) << i;
      EXPECT_EQ(tables[i], "T");
    }
    EXPECT_EQ(told.back().seconds, 0) << "the end of the wait is told";
  }

  db::testing::TempFolder folder_;
  std::filesystem::path file_;
  std::vector<Told> told;
  std::vector<std::string> tables;
};

TEST_P(LockWait, ARefusedKeyIsARepeatedKeyHoweverLongTheRefusalTook) {
  slowInserts();
  struct Case {
    const char* name;
    const char* sql;
    int k;
    const char* c;
  };
  const Case cases[] = {
      {"primary key", "insert into T (K, V, C) values (:K, :V, :C)", 1, "X"},
      {"unique index", "insert into T (K, V, C) values (:K, :V, :C)", 7, "A"},
      {"key given as literals", "insert into T (K, V) values (1, 5)", 0, ""},
  };
  for (const Case& c : cases) {
    told.clear();
    const std::optional<db::Error> e = run(c.sql, c.k, c.c, {}, false);  // a wait taken wrongly is given up
    ASSERT_TRUE(e) << c.name;
    EXPECT_TRUE(e->isKeyViolation()) << c.name << ": " << e->what();
    EXPECT_FALSE(e->isMachineFailure()) << c.name << ": " << e->what();
    EXPECT_TRUE(told.empty()) << c.name << ": no wait was said";
  }
}

TEST_P(LockWait, AKeyOfTheConnectionsOwnUncommittedRowIsARepeatedKey) {
  Connection own = Connection::attach(params());
  own.onLockWait([&](std::string_view, int seconds) {
    told.push_back({seconds, {}});
    return true;
  });
  Statement first(own, "insert into T (K, V, C) values (:K, 0, :C)");
  first.setInteger("K", 2);
  first.setText("C", "B");
  first.execute();
  try {
    first.execute();
    FAIL() << "the repeated key was stored";
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.isKeyViolation()) << e.what();
    EXPECT_FALSE(e.isMachineFailure()) << e.what();
  }
  EXPECT_TRUE(told.empty());
}

// A row the holder keeps is waited for, each notice saying the seconds of the clock; how
// the wait ends (the holder lets go, commits, or the handler gives up) decides the
// statement's outcome, and the end is told every time.
TEST_P(LockWait, AHeldRowIsWaitedForAndTheEndOfTheWaitIsAlwaysTold) {
  enum class Ending { HolderRollsBack, HolderCommits, HandlerGivesUp };
  struct Case {
    const char* name;
    const char* hold;
    const char* write;
    Ending ending;
    enum { Done, RepeatedKey, LockTimeOut } outcome;
  };
  const char* insert = "insert into T (K, V, C) values (:K, :V, :C)";  // K = 2, C = 'B'
  const Case cases[] = {
      {"held key, let go", "insert into T (K, V, C) values (2, 0, 'H')", insert, Ending::HolderRollsBack, Case::Done},
      {"held key, committed", "insert into T (K, V, C) values (2, 0, 'H')", insert, Ending::HolderCommits,
       Case::RepeatedKey},
      {"held key, given up", "insert into T (K, V, C) values (2, 0, 'H')", insert, Ending::HandlerGivesUp,
       Case::LockTimeOut},
      {"held unique value, let go", "insert into T (K, V, C) values (3, 0, 'B')", insert, Ending::HolderRollsBack,
       Case::Done},
      {"updated row, let go", "update T set V = 9 where K = 1", "update T set V = 5 where K = 1",
       Ending::HolderRollsBack, Case::Done},
      {"updated row, given up", "update T set V = 9 where K = 1", "update T set V = 5 where K = 1",
       Ending::HandlerGivesUp, Case::LockTimeOut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    told.clear();
    tables.clear();
    Connection holder = Connection::attach(params());
    holder.execute(c.hold);
    bool released = false;
    const auto release = [&] {
      if (released || c.ending == Ending::HandlerGivesUp) return;
      released = true;
      if (c.ending == Ending::HolderRollsBack) holder.rollback();
      if (c.ending == Ending::HolderCommits) holder.commit();
    };
    const std::optional<db::Error> e = run(c.write, 2, "B", release, c.ending != Ending::HandlerGivesUp);
    if (c.ending == Ending::HandlerGivesUp) holder.rollback();
    expectNoticesFollowTheClockAndAnEnd();
    switch (c.outcome) {
      case Case::Done:
        EXPECT_FALSE(e) << e->what();
        EXPECT_EQ(committedRows("V = 5"), 1);
        break;
      case Case::RepeatedKey:
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->isKeyViolation()) << e->what();
        EXPECT_FALSE(e->isMachineFailure()) << e->what();
        break;
      case Case::LockTimeOut:
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->isMachineFailure()) << e->what();
        EXPECT_EQ(e->machineFailureKind(), "um registro continua bloqueado por outra conexão depois da espera");
        break;
    }
    // Undo what the case stored, for the next case.
    Connection c2 = Connection::attach(params());
    c2.execute("delete from T where K <> 1");
    c2.execute("update T set V = 0 where K = 1");
    c2.commit();
  }
}

std::string engineLabel(const ::testing::TestParamInfo<Engine>& info) { return db::testing::engineName(info.param); }

INSTANTIATE_TEST_SUITE_P(Engines, LockWait, ::testing::ValuesIn(db::testing::availableEngines()), engineLabel);

}  // namespace
