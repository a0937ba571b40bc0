// The month on bodies whose payroll tables differ from our samples, as real bodies'
// databases made by earlier years and versions of the payroll product do: each layout
// of sample-body --layout, run by the real program. The month completes, or stops
// exactly where the rules stop with the message they give; no amount is lost without
// a refusal in the report.
#include <gtest/gtest.h>

#include <map>

#include "fb/connection.h"
#include "support/programs.h"
#include "sample_body/sample_body.h"
#include "fb/statement.h"
#include "fb/testing/test_database.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;

struct LayoutRun {
  ChildResult result;
  std::string report;
  std::map<std::string, double> totals;  // rows and amounts of the month's SIM tables
};

double scalar(db::Connection& c, const std::string& sql) {
  db::Statement st(c, sql);
  return st.openFirst() ? st.asNumber(0) : 0;
}

LayoutRun runOn(const std::string& layout, const fs::path& folder) {
  sample::SampleRequest request;
  request.outDir = folder / "body";
  request.population.agents = 56;
  request.layout = layout;
  const sample::SampleResult sample = sample::createSample(request);
  const fs::path report = folder / "report.json";
  LayoutRun run;
  run.result = runChild(tovraneRun({"--headless", "--report", report.string()}, sample.generatorArguments, folder));
  run.report = fileContent(report);
  db::Connection c = db::Connection::attach(db::testing::paramsFor(db::testing::Engine::Embedded, sample.database));
  const std::string am = "'" + sample.generatorArguments[2] + sample.generatorArguments[1] + "'";
  for (const char* table : {"SIMAP", "SIMDS", "SIMIR", "SIMAF", "SIMCR", "SIMFP"})
    run.totals[table] = scalar(c, std::string("select count(*) from ") + table + " where AM = " + am);
  run.totals["VLITEMREMU"] = scalar(c, "select sum(VLITEMREMU) from SIMAF where AM = " + am);
  return run;
}

TEST(PayrollLayouts, EachLayoutCompletesOrStopsWhereTheRulesStop) {
  struct Case {
    const char* layout;
    int exitStatus;
    const char* errorHas;  // in standard error; nullptr: nothing to find
    bool apRows, afRows, fpRows;
    bool sameAmountsAsOurs;  // the month's items add up to the sample's own
  } cases[] = {
      {"padrao", 0, nullptr, true, true, true, true},
      // A 2014 month reads none of the later columns.
      {"2014", 0, nullptr, true, true, true, false},
      // 2015 reads PATRONALVALOR in the RPPS rule: the run stops there with its name.
      {"2015-sem-patronal", 1, "PATRONALVALOR", true, false, false, false},
      // ESTRANGEIRO is read while the AP values are set: each AP row is dropped and
      // reported, the month goes on.
      {"sem-estrangeiro", 0, "ESTRANGEIRO", false, true, true, true},
      // Look-ups with registrations longer than the movements' column match nothing.
      {"char-estreito", 0, nullptr, true, true, true, false},
      {"valores-numeric", 0, nullptr, true, true, true, true},
      {"valores-double", 0, nullptr, true, true, true, true},
      {"datas-dialeto1", 0, nullptr, true, true, true, true},
  };
  db::testing::TempFolder oursFolder;
  const LayoutRun ours = runOn("padrao", oursFolder.path());
  ASSERT_EQ(ours.result.exitStatus, 0) << ours.result.describe();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    db::testing::TempFolder folder;
    const LayoutRun run = runOn(c.layout, folder.path());
    ASSERT_TRUE(run.result.exited()) << run.result.describe();
    EXPECT_EQ(run.result.exitStatus, c.exitStatus) << run.result.describe();
    if (c.errorHas) {
      EXPECT_NE(run.result.err.find(c.errorHas), std::string::npos) << run.result.describe();
    }
    EXPECT_NE(run.report.find(c.exitStatus == 0 ? "\"completed\"" : "\"stopped\""), std::string::npos) << run.report;
    EXPECT_EQ(run.totals.at("SIMAP") > 0, c.apRows);
    EXPECT_EQ(run.totals.at("SIMAF") > 0, c.afRows);
    EXPECT_EQ(run.totals.at("SIMFP") > 0, c.fpRows);
    EXPECT_GT(run.totals.at("SIMIR"), 0);
    if (c.sameAmountsAsOurs) {
      EXPECT_EQ(run.totals.at("SIMAF"), ours.totals.at("SIMAF"));
      EXPECT_NEAR(run.totals.at("VLITEMREMU"), ours.totals.at("VLITEMREMU"), 0.005);
    }
    // Every agent whose AP row is missing is a reported refusal.
    if (!c.apRows && c.exitStatus == 0) {
      EXPECT_NE(run.report.find("\"SIMAP\""), std::string::npos) << run.report;
    }
  }
}

}  // namespace
}  // namespace reliability
