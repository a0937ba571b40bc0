// A row held by another connection, for real: through the server, a second connection
// inserts, and keeps uncommitted, a SIMIR row with the key of an item the run is about
// to file. The run's insert waits for it: after a few seconds the run says it is
// waiting and on what; when the other connection lets go, the run goes on and
// completes with the rows a run without the lock writes.
#include <gtest/gtest.h>

#include <algorithm>

#include "child_process.h"
#include "database_rows.h"
#include "programs.h"
#include "sample_fixture.h"
#include "statement.h"
#include "test_database.h"

namespace reliability {
namespace {

bool serverAvailable() {
  const auto engines = db::testing::availableEngines();
  return std::find(engines.begin(), engines.end(), db::testing::Engine::Server) != engines.end();
}

TEST(Faults, ARowHeldByAnotherConnectionIsWaitedForAndSaidSo) {
  if (!serverAvailable()) GTEST_SKIP() << "no server for the tests (ZANTRO_FB_SERVER)";
  SampleFixture body;
  SampleFixture reference(SampleFixture::CopyOf{body});
  const ChildResult completeRun = runChild(reference.tovrane({"--headless"}));
  ASSERT_EQ(completeRun.exitStatus, 0) << completeRun.describe();
  std::string item;
  {
    db::Connection c = reference.connect();
    db::Statement st(c, "select first 1 CDITEMREMU from SIMIR where AM = '202401' order by CDITEMREMU");
    ASSERT_TRUE(st.openFirst());
    item = st.asText(0);
  }
  const DatabaseRows complete = allRows(reference.database());

  const db::ConnectParams server = db::testing::paramsFor(db::testing::Engine::Server, body.database());
  db::Connection holder = db::Connection::attach(server);
  {
    db::Statement hold(holder, "insert into SIMIR (AM, CDITEMREMU) values ('202401', :ITEM)");
    hold.setText("ITEM", item);
    hold.execute();  // uncommitted: the row and its key stay locked
  }

  Child run(body.tovrane({"--headless"}, {{9, server.database}}));
  const auto waiting = run.waitForErrorLine([](const std::string& line) {
    return line.find("Aguardando um registro de SIMIR bloqueado por outra conexão") != std::string::npos;
  });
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

}  // namespace
}  // namespace reliability
