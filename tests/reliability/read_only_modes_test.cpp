// The modes that only read a body (--check and --export) leave it as they found it: no
// table, row, lock or generator value is created or changed, and no transaction of
// theirs leaves a record version anywhere, in the user's tables or the catalogue.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/programs.h"
#include "support/sample_fixture.h"
#include "fb/statement.h"

namespace reliability {
namespace {

// What a body holds, as far as a write could change it: per stored table (the
// catalogue's own included) its row count and the newest record version in it (the
// number of the transaction that wrote it), and every generator's value.
struct BodyTrace {
  std::map<std::string, std::pair<long, long long>> tables;
  std::map<std::string, long long> generators;
  long long nextTransaction = 0;  // when the trace was taken

  long long newestRecordVersion() const {
    long long newest = 0;
    for (const auto& [table, counts] : tables) newest = std::max(newest, counts.second);
    return newest;
  }
};

BodyTrace traceOf(const SampleFixture& body) {
  db::Connection c = body.connect();
  BodyTrace trace;
  std::vector<std::string> tables, generators;
  {
    db::Statement st(c, "select trim(RDB$RELATION_NAME) from RDB$RELATIONS "
                        "where coalesce(RDB$RELATION_TYPE, 0) = 0 and RDB$VIEW_BLR is null");
    for (st.open(); st.next();) tables.push_back(st.asText(0));
    db::Statement gens(c, "select trim(RDB$GENERATOR_NAME) from RDB$GENERATORS where coalesce(RDB$SYSTEM_FLAG, 0) = 0");
    for (gens.open(); gens.next();) generators.push_back(gens.asText(0));
  }
  for (const std::string& table : tables) {
    db::Statement st(c, "select count(*), coalesce(max(RDB$RECORD_VERSION), 0) from " + table);
    st.openFirst();
    trace.tables[table] = {static_cast<long>(st.asInteger(0)), st.asInteger(1)};
  }
  for (const std::string& generator : generators) {
    db::Statement st(c, "select gen_id(" + generator + ", 0) from RDB$DATABASE");
    st.openFirst();
    trace.generators[generator] = st.asInteger(0);
  }
  db::Statement next(c, "select MON$NEXT_TRANSACTION from MON$DATABASE");
  next.openFirst();
  trace.nextTransaction = next.asInteger(0);
  return trace;
}

// Each reading mode on a body never generated (no run lock table) and on one a run
// generated (its lock table and row in place).
TEST(ReadOnlyModes, CheckAndExportLeaveTheBodyAsTheyFoundIt) {
  SampleFixture fresh;
  SampleFixture generated(SampleFixture::CopyOf{fresh});
  const ChildResult run = runChild(generated.tovrane({"--headless"}));
  ASSERT_EQ(run.exitStatus, 0) << run.describe();
  struct Case {
    const char* name;
    const SampleFixture& body;
    bool lockTable;
  };
  const Case bodies[] = {{"never generated", fresh, false}, {"generated", generated, true}};
  for (const Case& b : bodies) {
    const std::string exportFolder = (b.body.folder() / "export").string() + "/";
    std::filesystem::create_directories(exportFolder);
    const std::vector<std::vector<std::string>> modes = {{"--check"}, {"--export", exportFolder}};
    for (const std::vector<std::string>& mode : modes) {
      SCOPED_TRACE(std::string(b.name) + ", " + mode.front());
      const BodyTrace before = traceOf(b.body);
      EXPECT_EQ(before.tables.count("TOVRANE_GERACAO"), b.lockTable ? 1u : 0u);
      const ChildResult r = runChild(b.body.tovrane(mode));
      ASSERT_TRUE(r.exited()) << r.describe();
      if (mode.front() == "--check") {
        EXPECT_NE(r.out.find("Verificação do mês"), std::string::npos) << r.describe();
      } else {
        EXPECT_EQ(r.exitStatus, 0) << r.describe();
        EXPECT_NE(r.err.find("Importação Concluída"), std::string::npos) << r.describe();
      }
      const BodyTrace after = traceOf(b.body);
      EXPECT_EQ(after.tables, before.tables);
      EXPECT_EQ(after.generators, before.generators);
      EXPECT_LT(after.newestRecordVersion(), before.nextTransaction)
          << "a transaction started after the first reading left a record version";
    }
  }
}

}  // namespace
}  // namespace reliability
