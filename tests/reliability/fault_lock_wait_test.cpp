// A row held by another connection, for real: through the server, a second connection
// inserts, and keeps uncommitted, a row with the key of one the run is about to file: a
// SIMIR row (sent on its own) and a SIMAF row (sent in a block with others). The run's
// insert waits for it: after a few seconds the run says it is waiting and on what; when
// the other connection lets go, the run goes on and completes with the rows a run
// without the lock writes.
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

INSTANTIATE_TEST_SUITE_P(
    Faults, HeldByAnotherConnection,
    ::testing::Values(HeldRowCase{"SIMIR", {"CDITEMREMU"}},
                      HeldRowCase{"SIMAF",
                                  {"DTVERORCA", "CDORGAO", "CDUNIDADE", "DTCOMPFPAG", "TPFOPAGAME", "DTEMISFPAG",
                                   "CDCPFAGENT", "FRMINGRESS", "TIPOVINCUL", "NUEXPENOME", "CDITEMREMU"}}),
    [](const ::testing::TestParamInfo<HeldRowCase>& test) { return std::string(test.param.table); });

}  // namespace
}  // namespace reliability
