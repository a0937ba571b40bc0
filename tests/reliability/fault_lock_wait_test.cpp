// A row held by another connection, for real: through the server, a second connection
// inserts, and keeps uncommitted, a row with the key of one the run is about to file: a
// SIMIR row (sent on its own) and a SIMAF row (sent in a block with others). The run's
// insert waits for it: after a few seconds the run says it is waiting and on what; when
// the other connection lets go, the run goes on and completes with the rows a run
// without the lock writes. A key already filed whose refusal is slow (a trigger that
// burns time) is a repeated key, not a wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/database_rows.h"
#include "support/programs.h"
#include "support/sample_fixture.h"
#include "fb/statement.h"
#include "fb/testing/test_database.h"

namespace reliability {
namespace {

bool serverAvailable() {
  const auto engines = db::testing::availableEngines();
  return std::find(engines.begin(), engines.end(), db::testing::Engine::Server) != engines.end();
}

// The table whose row is held, and the columns of its key.
struct HeldRowCase {
  const char* table;
  std::vector<std::string> key;
};

std::string joined(const std::vector<std::string>& names, const std::string& prefix) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : ", ") + prefix + name;
  return out;
}

class HeldByAnotherConnection : public ::testing::TestWithParam<HeldRowCase> {};

TEST_P(HeldByAnotherConnection, IsWaitedForAndSaidSo) {
  if (!serverAvailable()) GTEST_SKIP() << "no server for the tests (ZANTRO_FB_SERVER)";
  const HeldRowCase& c = GetParam();
  SampleFixture body;
  SampleFixture reference(SampleFixture::CopyOf{body});
  const ChildResult completeRun = runChild(reference.tovrane({"--headless"}));
  ASSERT_EQ(completeRun.exitStatus, 0) << completeRun.describe();
  std::vector<std::string> key;
  {
    db::Connection conn = reference.connect();
    db::Statement st(conn, "select first 1 " + joined(c.key, "") + " from " + c.table +
                               " where AM = '202401' order by " + joined(c.key, ""));
    ASSERT_TRUE(st.openFirst());
    for (std::size_t i = 0; i < c.key.size(); ++i) key.push_back(st.asText(static_cast<int>(i)));
  }
  const DatabaseRows complete = allRows(reference.database());

  const db::ConnectParams server = db::testing::paramsFor(db::testing::Engine::Server, body.database());
  db::Connection holder = db::Connection::attach(server);
  {
    db::Statement hold(holder, std::string("insert into ") + c.table + " (AM, " + joined(c.key, "") +
                                   ") values ('202401', " + joined(c.key, ":") + ")");
    for (std::size_t i = 0; i < c.key.size(); ++i) hold.setText(c.key[i], key[i]);
    hold.execute();  // uncommitted: the row and its key stay locked
  }

  Child run(body.tovrane({"--headless"}, {{9, server.database}}));
  const std::string said = std::string("Aguardando um registro de ") + c.table + " bloqueado por outra conexão";
  const auto waiting =
      run.waitForErrorLine([&said](const std::string& line) { return line.find(said) != std::string::npos; });
  ASSERT_TRUE(waiting) << run.wait().describe();
  EXPECT_NE(waiting->find("a geração para depois de 120 s"), std::string::npos) << *waiting;
  holder.rollback();
  const ChildResult r = run.wait();

  ASSERT_TRUE(r.exited()) << r.describe();
  EXPECT_EQ(r.exitStatus, 0) << r.describe();
  EXPECT_EQ(linesWith(r.err, "[Tovrane] ").size(), 0u) << r.describe();
  const DatabaseRows after = allRows(holder);  // through the server, which may still hold the file
  for (const std::string& table : simTableNames()) EXPECT_EQ(after.at(table), complete.at(table)) << table;
}

// A SIMIR key the run files is already filed, and a trigger makes each insert of a
// filed key take 1.5 s before the key refuses it: the run takes it for the repeated key
// it is, never for a wait, on either engine (rows one by one, or in blocks through the
// server).
class SlowRefusal : public ::testing::TestWithParam<db::testing::Engine> {};

TEST_P(SlowRefusal, IsARepeatedKeyNotAWait) {
  const db::testing::Engine engine = GetParam();
  if (engine == db::testing::Engine::Server && !serverAvailable())
    GTEST_SKIP() << "no server for the tests (ZANTRO_FB_SERVER)";
  SampleFixture body;
  std::string item;
  {
    SampleFixture reference(SampleFixture::CopyOf{body});
    ASSERT_EQ(runChild(reference.tovrane({"--headless"})).exitStatus, 0);
    db::Connection conn = reference.connect();
    db::Statement st(conn, "select first 1 CDITEMREMU from SIMIR where AM = '202401' order by CDITEMREMU");
    ASSERT_TRUE(st.openFirst());
    item = st.asText(0);
  }
  {
    db::Connection conn = body.connect();
    // Counts the slow refusals outside every transaction: a refused insert undoes its trigger's writes.
    conn.execute("create sequence SLOW_REFUSALS");
    conn.execute(
        "create trigger SIMIR_SLOW for SIMIR active before insert position 0 as\n"
        "declare variable STARTED timestamp;\n"
        "begin\n"
        "  if (exists(select 1 from SIMIR where AM = new.AM and CDITEMREMU = new.CDITEMREMU)) then\n"
        "  begin\n"
        "    STARTED = cast('NOW' as timestamp) + 0 * gen_id(SLOW_REFUSALS, 1);\n"
        "    while (datediff(millisecond from STARTED to cast('NOW' as timestamp)) < 1500) do\n"
        "      STARTED = STARTED;\n"
        "  end\n"
        "end");
    db::Statement filed(conn, "insert into SIMIR (AM, CDITEMREMU) values ('202401', :ITEM)");
    filed.setText("ITEM", item);
    filed.execute();
    conn.commit();
  }
  const std::string database =
      engine == db::testing::Engine::Server ? db::testing::paramsFor(engine, body.database()).database : body.database().string();
  // The planted row makes the month one already stored: the run adds to it.
  const ChildResult r = runChild(body.tovrane({"--headless", "--add-to-month"}, {{9, database}}));
  ASSERT_TRUE(r.exited()) << r.describe();
  EXPECT_EQ(r.exitStatus, 0) << r.describe();
  EXPECT_EQ(linesWith(r.err, "Aguardando").size(), 0u) << r.describe();
  EXPECT_EQ(linesWith(r.err, "[Tovrane] ").size(), 0u) << r.describe();
  db::Connection conn = db::Connection::attach(db::testing::paramsFor(engine, body.database()));
  db::Statement slow(conn, "select gen_id(SLOW_REFUSALS, 0) from RDB$DATABASE");
  ASSERT_TRUE(slow.openFirst());
  EXPECT_GE(slow.asInteger(0), 1) << "no refusal was slow: the case did not happen";
}

INSTANTIATE_TEST_SUITE_P(Faults, SlowRefusal,
                         ::testing::Values(db::testing::Engine::Embedded, db::testing::Engine::Server),
                         [](const ::testing::TestParamInfo<db::testing::Engine>& test) {
                           return db::testing::engineName(test.param);
                         });

INSTANTIATE_TEST_SUITE_P(
    Faults, HeldByAnotherConnection,
    ::testing::Values(HeldRowCase{"SIMIR", {"CDITEMREMU"}},
                      HeldRowCase{"SIMAF",
                                  {"DTVERORCA", "CDORGAO", "CDUNIDADE", "DTCOMPFPAG", "TPFOPAGAME", "DTEMISFPAG",
                                   "CDCPFAGENT", "FRMINGRESS", "TIPOVINCUL", "NUEXPENOME", "CDITEMREMU"}}),
    [](const ::testing::TestParamInfo<HeldRowCase>& test) { return std::string(test.param.table); });

}  // namespace
}  // namespace reliability
