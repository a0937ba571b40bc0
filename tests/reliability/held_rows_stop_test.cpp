// Stops planted in a sample month, run by the real generator twice: through the engine
// in its own process (a local database path: every row goes at once) and through the
// server (rows held and sent in blocks). Whatever stops the run, and wherever the held
// rows stand when it does, both keep exactly the same rows of the eight SIM tables and
// report the same counts and refusals: what came before the stop, nothing after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/child_process.h"
#include "fb/connection.h"
#include "support/database_rows.h"
#include "support/programs.h"
#include "support/sample_fixture.h"
#include "fb/statement.h"
#include "fb/testing/test_database.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;
using db::testing::Engine;

bool serverAvailable() {
  const auto engines = db::testing::availableEngines();
  return std::find(engines.begin(), engines.end(), Engine::Server) != engines.end();
}

// The key of a SIMAF row (the summing key) with the competence, as stored.
const std::vector<std::string> kAfKey = {"AM",         "DTVERORCA",  "CDORGAO",    "CDUNIDADE",
                                         "DTCOMPFPAG", "TPFOPAGAME", "DTEMISFPAG", "CDCPFAGENT",
                                         "FRMINGRESS", "TIPOVINCUL", "NUEXPENOME", "CDITEMREMU"};

// The amount the court's record takes at most, held by a check the plant adds to SIMAF.
constexpr const char* kLargestAmount = "999999999999.99";

// A SIMAF row a clean run of the month wrote: its key and its agent's registration.
struct AfRow {
  std::vector<std::string> key;
  std::string registration;
};

// The body every case starts from, and the SIMAF rows of a clean run on a copy of it,
// in the order the run writes them (payroll kind, registration, item).
class MonthOfRecord {
 public:
  MonthOfRecord() : body_(SampleOptions{.agents = 60, .accountingLink = true, .extraSuffixes = {"AY1"}}) {
    SampleFixture clean(SampleFixture::CopyOf{body_});
    const ChildResult r = runChild(clean.tovrane({"--headless"}));
    if (!r.exited() || r.exitStatus != 0) throw std::runtime_error("the clean run failed: " + r.describe());
    db::Connection c = clean.connect();
    std::string columns;
    for (const std::string& k : kAfKey) columns += k + ", ";
    db::Statement st(c, "select " + columns + "MATRICULA from SIMAF order by TPFOPAGAME desc, MATRICULA, CDITEMREMU");
    for (st.open(); st.next();) {
      AfRow row;
      for (std::size_t i = 0; i < kAfKey.size(); ++i) row.key.push_back(st.asText(static_cast<int>(i)));
      row.registration = st.asText(static_cast<int>(kAfKey.size()));
      rows_.push_back(std::move(row));
    }
  }
  const SampleFixture& body() const { return body_; }
  // The first row of the middle agent of a payroll (its kind letter ends TPFOPAGAME).
  const AfRow& middleRow(char kindLetter) const {
    std::vector<const AfRow*> ofKind;
    for (const AfRow& r : rows_)
      if (r.key[5].back() == kindLetter) ofKind.push_back(&r);
    if (ofKind.empty()) throw std::runtime_error(std::string("no SIMAF row of payroll kind ") + kindLetter);
    const std::string& middle = ofKind[ofKind.size() / 2]->registration;
    return **std::find_if(ofKind.begin(), ofKind.end(), [&](const AfRow* r) { return r->registration == middle; });
  }

 private:
  SampleFixture body_;
  std::vector<AfRow> rows_;
};

// The month's SIMAF holds the row of that key already, with the largest amount its
// check takes: the run's row of the same key sums into it, and the summing fails.
void plantSummingOverflow(db::Connection& c, const AfRow& row) {
  c.execute(std::string("alter table SIMAF add constraint CHK_PLANTED_AMOUNT check (VLITEMREMU <= ") + kLargestAmount +
            ")");
  std::string columns, values;
  for (const std::string& k : kAfKey) {
    columns += k + ", ";
    values += ":" + k + ", ";
  }
  db::Statement insert(c, "insert into SIMAF (" + columns + "VLITEMREMU) values (" + values + kLargestAmount + ")");
  for (std::size_t i = 0; i < kAfKey.size(); ++i) insert.setText(kAfKey[i], row.key[i]);
  insert.execute();
}

// The extra payroll's first amount column holds a text that is no number for every
// agent after the registration: the run stops reading the first of them.
void plantDamagedExtraPayroll(db::Connection& c, const std::string& after) {
  c.execute("alter table RVQDXX02AY1 alter VALOR1 type varchar(30)");
  c.commit();
  db::Statement damage(c, "update RVQDXX02AY1 set VALOR1 = 'X' where MATRICULA > :AFTER");
  damage.setText("AFTER", after);
  damage.execute();
}

void cutInHalf(const fs::path& file) {
  const std::string bytes = fileContent(file);
  writeFile(file, bytes.substr(0, bytes.size() / 2));
}

struct PlantedStop {
  const char* name;
  // Changes the body's copy before the runs.
  std::function<void(const MonthOfRecord&, const SampleFixture&)> plant;
  const char* said;  // in the stop's message, on both paths
  std::vector<std::string> kept;  // tables the stop leaves rows of the month in (the comparison is not of nothing)
};

const std::vector<PlantedStop>& plantedStops() {
  static const std::vector<PlantedStop> cases = {
      {"a summing that fails in the month's payroll",
       [](const MonthOfRecord& m, const SampleFixture& body) {
         db::Connection c = body.connect();
         plantSummingOverflow(c, m.middleRow('N'));
         c.commit();
       },
       "CHK_PLANTED_AMOUNT",
       {"SIMAP", "SIMIR", "SIMAF", "SIMCR"}},
      {"a damaged extra payroll",
       [](const MonthOfRecord& m, const SampleFixture& body) {
         db::Connection c = body.connect();
         plantDamagedExtraPayroll(c, m.middleRow('D').registration);
         c.commit();
       },
       "'X' is not a valid floating point value",
       {"SIMAP", "SIMIR", "SIMAF", "SIMCR"}},
      // The summing fails on a row still held when the damaged payroll stops the run:
      // through the server the row goes at the last flush, after the stop.
      {"a summing that fails just before a damaged extra payroll stops the run",
       [](const MonthOfRecord& m, const SampleFixture& body) {
         const AfRow& row = m.middleRow('D');
         db::Connection c = body.connect();
         plantSummingOverflow(c, row);
         c.commit();
         plantDamagedExtraPayroll(c, row.registration);
         c.commit();
       },
       "CHK_PLANTED_AMOUNT",
       {"SIMAP", "SIMIR", "SIMAF", "SIMCR"}},
      {"a damaged organs and units file (.220)",
       [](const MonthOfRecord&, const SampleFixture& body) { cutInHalf(body.accountingFile(".220")); },
       ".220: ",
       {}},
      {"a damaged item classes file (.240)",
       [](const MonthOfRecord&, const SampleFixture& body) { cutInHalf(body.accountingFile(".240")); },
       ".240: ",
       {"SIMAP", "SIMIR"}},
  };
  return cases;
}

// What a run left: how it ended, its report, and the eight SIM tables.
struct PathResult {
  ChildResult run;
  nlohmann::json report;
  DatabaseRows tables;
  std::string counts() const {
    std::string out;
    for (const auto& [table, rows] : tables) out += " " + table + " " + std::to_string(rows.size());
    return out;
  }
};

PathResult runPath(const SampleFixture& body, Engine engine) {
  const fs::path reportFile = body.folder() / "report.json";
  const db::ConnectParams params = db::testing::paramsFor(engine, body.database());
  PathResult r;
  // A planted stored row makes the month one already stored: the run adds to it.
  r.run = runChild(body.tovrane({"--headless", "--add-to-month", "--report", reportFile.string()},
                                {{9, params.database}}));
  const std::string report = fileContent(reportFile);
  if (!report.empty()) r.report = nlohmann::json::parse(report);
  db::Connection c = db::Connection::attach(params);  // through the server, which may still hold the file
  for (const std::string& table : simTableNames()) r.tables[table] = rowsOf(c, table);
  return r;
}

TEST(HeldRowsAtAStop, BothPathsKeepTheSameRowsAndReport) {
  if (!serverAvailable()) GTEST_SKIP() << "no server for the tests (ZANTRO_FB_SERVER)";
  const MonthOfRecord month;
  for (const PlantedStop& stop : plantedStops()) {
    SCOPED_TRACE(stop.name);
    SampleFixture inProcess(SampleFixture::CopyOf{month.body()});
    stop.plant(month, inProcess);
    SampleFixture throughServer(SampleFixture::CopyOf{inProcess});
    const PathResult one = runPath(inProcess, Engine::Embedded);
    const PathResult blocks = runPath(throughServer, Engine::Server);
    std::printf("[ planted  ] %s\n  in process:%s\n  server:    %s\n", stop.name, one.counts().c_str(),
                blocks.counts().c_str());

    for (const PathResult* r : {&one, &blocks}) {
      ASSERT_TRUE(r->run.exited()) << r->run.describe();
      EXPECT_EQ(r->run.exitStatus, 1) << r->run.describe();
      EXPECT_FALSE(linesWith(r->run.err, stop.said).empty()) << r->run.describe();
      ASSERT_TRUE(r->report.is_object()) << r->run.describe();
      EXPECT_EQ(r->report.value("outcome", ""), "stopped");
      EXPECT_FALSE(r->report.contains("notKept")) << r->report.dump(1);
    }
    for (const std::string& table : stop.kept) EXPECT_FALSE(one.tables.at(table).empty()) << table << ": nothing kept";
    for (const std::string& table : simTableNames())
      EXPECT_TRUE(one.tables.at(table) == blocks.tables.at(table))
          << table << ": " << one.tables.at(table).size() << " rows in process, " << blocks.tables.at(table).size()
          << " through the server";
    for (const char* part : {"storedMonth", "tables", "refusals"})
      EXPECT_EQ(one.report.value(part, nlohmann::json()).dump(1), blocks.report.value(part, nlohmann::json()).dump(1))
          << part;
  }
}

}  // namespace
}  // namespace reliability
