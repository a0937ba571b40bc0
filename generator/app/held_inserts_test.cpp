// Rows sent many per round trip give exactly what rows sent one by one give: the same
// SIM tables and the same run report, embedded and through a server (its wire plain,
// and compressed as for a server on another machine), on a first run of the month and
// on a second one (where every item repeats and is summed).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "run/generation_run.h"
#include "app/production_generators.h"
#include "app/report_output.h"
#include "run/run_context.h"
#include "sample_body/sample_body.h"
#include "run/startup.h"
#include "fb/statement.h"
#include "run/testing/test_body.h"
#include "fb/testing/test_database.h"
#include "paths/environment_for_tests.h"

namespace {

using db::testing::Engine;

const char* const kSimTables[] = {"SIMAP", "SIMDS", "SIMBS", "SIMPN", "SIMIR", "SIMAF", "SIMCR", "SIMFP"};

// Every row of every SIM table as text (NULL apart from empty), sorted per table.
std::map<std::string, std::vector<std::string>> simRows(db::Connection& c) {
  std::map<std::string, std::vector<std::string>> out;
  for (const char* table : kSimTables) {
    db::Statement st(c, std::string("select * from ") + table);
    std::vector<std::string>& rows = out[table];
    for (st.open(); st.next();) {
      std::string row;
      for (int i = 0; i < st.columnCount(); ++i) row += (st.isNull(i) ? std::string("<NULL>") : st.asText(i)) + "|";
      rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
  }
  return out;
}

struct Variant {
  Engine engine;
  int rowsPerBatch;
  bool compressed = false;  // the wire compression a server on another machine has
  std::string name() const {
    return db::testing::engineName(engine) + (compressed ? ", compressed" : "") +
           (rowsPerBatch > 1 ? ", up to " + std::to_string(rowsPerBatch) + " rows per block" : ", row by row");
  }
};

// What one run of the month left: the report and the tables.
struct RunResult {
  std::string report;
  gen::TableCounts simaf;
  gen::HeldInserts::Traffic traffic;
  std::map<std::string, std::vector<std::string>> tables;
};

class HeldInsertsEquivalence : public ::testing::Test {
 protected:
  // A sample body of its own for the variant, with a check on SIMAF that refuses the
  // items of every registration ending in 3: refusals that are not the key's, spread
  // through the batches, each with the database's own message.
  sample::SampleResult makeBody(const std::string& name) {
    sample::SampleRequest request;
    request.outDir = folder_.path() / name;
    request.population.agents = 60;
    request.population.extraSuffixes = {"AY1", "AZ1", "AC1"};
    request.connection = [](const std::filesystem::path& file) {
      return db::testing::paramsFor(db::testing::Engine::Embedded, file);
    };
    sample::SampleResult body = sample::createSample(request);
    db::Connection c = db::Connection::attach(db::testing::paramsFor(Engine::Embedded, body.database));
    c.execute("alter table SIMAF add constraint CHK_TEST_MATRICULA check (MATRICULA not like '%3')");
    c.commit();
    return body;
  }

  RunResult runMonth(const sample::SampleResult& body, const Variant& v) {
    std::vector<std::string> args = body.generatorArguments;
    if (v.engine == Engine::Server) args[8] = db::testing::paramsFor(Engine::Server, body.database).database;
    gen::testing::RecordingUi ui;
    RunResult result;
    {
      const paths::testing::EnvironmentVariable compression(
          "ZANTRO_WIRE_COMPRESSION", v.compressed ? std::optional<std::string>("on") : std::nullopt);
      gen::RunContext ctx{gen::Arguments(args), ui, paths::DriveMap(folder_.path())};
      gen::startUp(ctx);
      ctx.setStoredMonthPolicy(gen::StoredMonthPolicy::Add);  // the second run adds to the first
      ctx.heldInserts().setRowsPerBatch(v.rowsPerBatch);
      gen::ProductionGenerators generators;
      const gen::RunOutcome outcome = gen::runGeneration(ctx, generators);
      result.report = gen::reportJson(ctx.report(), outcome);
      result.simaf = ctx.report().counts().at("SIMAF");
      result.traffic = ctx.heldInserts().traffic();
      if (v.engine == Engine::Server) {
        // Compressed only when asked: the test server is on this machine.
        db::Statement wire(ctx.sim(), "select rdb$get_context('SYSTEM', 'WIRE_COMPRESSED') from RDB$DATABASE");
        EXPECT_TRUE(wire.openFirst());
        EXPECT_EQ(wire.asText(0), v.compressed ? "TRUE" : "FALSE") << v.name();
      }
    }
    db::Connection c = db::Connection::attach(db::testing::paramsFor(v.engine, body.database));
    result.tables = simRows(c);
    return result;
  }

  db::testing::TempFolder folder_;
};

TEST_F(HeldInsertsEquivalence, SameTablesAndReportAsRowByRow) {
  std::vector<Variant> variants;
  for (Engine e : db::testing::availableEngines()) {
    variants.push_back({e, 1});
    variants.push_back({e, gen::HeldInserts::kDefaultRowsPerBatch});
    if (e == Engine::Server) variants.push_back({e, gen::HeldInserts::kDefaultRowsPerBatch, true});
    if (e == Engine::Embedded) {
      variants.push_back({e, 7});  // batches that end anywhere in an agent's items
      // More rows than the database takes in one statement (its limit on the tables a
      // statement names): the blocks go in halves, not row by row.
      variants.push_back({e, 300});
    }
  }
  std::vector<std::vector<RunResult>> results;  // by variant: first run, second run
  for (std::size_t i = 0; i < variants.size(); ++i) {
    const sample::SampleResult body = makeBody("body" + std::to_string(i));
    results.push_back({runMonth(body, variants[i]), runMonth(body, variants[i])});
  }
  const std::vector<RunResult>& reference = results.front();
  // The body shows what must be compared: rows written, refusals of both kinds, sums.
  EXPECT_GT(reference[0].simaf.written, 0);
  EXPECT_GT(reference[0].simaf.refusedOther, 0);
  EXPECT_NE(reference[0].report.find("CHK_TEST_MATRICULA"), std::string::npos) << reference[0].report;
  EXPECT_GT(reference[1].simaf.summed, 0);
  EXPECT_GE(reference[1].simaf.refusedByKey, reference[1].simaf.summed);
  EXPECT_NE(reference[0].tables.at("SIMAF"), reference[1].tables.at("SIMAF")) << "the second run sums nothing";
  for (const char* table : {"SIMIR", "SIMBS", "SIMPN", "SIMAP", "SIMCR", "SIMDS", "SIMFP"})
    EXPECT_FALSE(reference[0].tables.at(table).empty()) << table << ": no row to compare";
  EXPECT_NE(reference[0].report.find("string right truncation"), std::string::npos)
      << "no value longer than its column: " << reference[0].report;
  for (std::size_t i = 1; i < variants.size(); ++i)
    for (std::size_t run = 0; run < 2; ++run) {
      SCOPED_TRACE(variants[i].name() + ", run " + std::to_string(run + 1));
      EXPECT_EQ(results[i][run].report, reference[run].report);
      const gen::HeldInserts::Traffic& t = results[i][run].traffic;
      if (variants[i].rowsPerBatch > 1) {
        // Most rows went in blocks, on the second run too (every item refused by its key
        // and summed in the block); alone only the refusals that are not the key's, sent
        // again for the database's message, and the odd end of a batch.
        EXPECT_GT(t.rowsInBlocks, 4 * t.rowsAlone) << t.blocks << " blocks";
        EXPECT_GE(t.rowsAlone, results[i][run].simaf.refusedOther);
      } else {
        EXPECT_EQ(t.rowsInBlocks, 0);
      }
      for (const char* table : kSimTables)
        EXPECT_TRUE(results[i][run].tables.at(table) == reference[run].tables.at(table)) << table << " differs";
    }
}

// A context that runs the month again, replacing it, files every concession again: what
// the first run knew of the stored keys is gone with the rows the replacement deletes.
TEST_F(HeldInsertsEquivalence, ASecondRunInTheSameContextReplacingTheMonthFilesItAgain) {
  for (Engine e : db::testing::availableEngines()) {
    SCOPED_TRACE(db::testing::engineName(e));
    const sample::SampleResult body = makeBody("again" + db::testing::engineName(e));
    std::vector<std::string> args = body.generatorArguments;
    if (e == Engine::Server) args[8] = db::testing::paramsFor(Engine::Server, body.database).database;
    gen::testing::RecordingUi ui;
    gen::RunContext ctx{gen::Arguments(args), ui, paths::DriveMap(folder_.path())};
    gen::startUp(ctx);
    gen::ProductionGenerators generators;
    ASSERT_EQ(gen::runGeneration(ctx, generators), gen::RunOutcome::Completed);
    const long firstWritten = ctx.report().counts().at("SIMCR").written;
    ctx.setStoredMonthPolicy(gen::StoredMonthPolicy::Replace);
    ctx.report() = gen::RunReport();
    ASSERT_EQ(gen::runGeneration(ctx, generators), gen::RunOutcome::Completed);
    EXPECT_GT(firstWritten, 0);
    EXPECT_EQ(ctx.report().counts().at("SIMCR").written, firstWritten);
    db::Connection c = db::Connection::attach(db::testing::paramsFor(e, body.database));
    db::Statement count(c, "select count(*) from SIMCR");
    ASSERT_TRUE(count.openFirst());
    EXPECT_EQ(count.asInteger(0), firstWritten);
  }
}

}  // namespace
