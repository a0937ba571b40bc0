// The database's disk running out of room in the middle of a run, for real: the
// database on a small file system of the test's own that fills up, or under a
// file-size limit with the signal of that limit left at its default. The run stops at
// once with a message naming the disk and the database's own reason, exit status 1;
// it never reports the month as completed, and neither the summary nor the report
// count a row as written that the database does not hold.
#include <gtest/gtest.h>

#include <regex>

#include "support/child_process.h"
#include "support/database_rows.h"
#include "support/programs.h"
#include "support/sample_fixture.h"
#include "support/small_filesystem.h"
#include "fb/testing/test_database.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;

// Room left for the run beyond the database as the sample made it: enough to start,
// far too little for the month's rows.
constexpr std::uintmax_t kRoom = 192 * 1024;

enum class Room { SmallDisk, FileSizeLimit };

struct Case {
  Room room;
  const char* reason;  // the system's own words, in the database's message
};

class DiskFull : public ::testing::TestWithParam<Case> {};

// The "written" count of each table in the headless summary.
std::map<std::string, long> writtenInSummary(const std::string& err) {
  static const std::regex line(R"(^  (SIM[A-Z]{2}) +(-?[0-9]+) +(-?[0-9]+) +(-?[0-9]+) +(-?[0-9]+)$)");
  std::map<std::string, long> written;
  std::istringstream in(err);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (std::regex_match(l, m, line)) written[m[1].str()] = std::stol(m[2].str());
  }
  return written;
}

TEST_P(DiskFull, TheRunStopsAndCountsNothingThatWasNotKept) {
  const Case& k = GetParam();
  SampleFixture body(SampleOptions{.agents = 300});
  const std::uintmax_t size = fs::file_size(body.database());
  db::testing::TempFolder temp;
  std::unique_ptr<SmallFileSystem> disk;
  fs::path database = body.database();
  if (k.room == Room::SmallDisk) {
    std::string whyNot;
    disk = SmallFileSystem::mount(temp.path() / "disk", size + kRoom, whyNot);
    if (!disk) GTEST_SKIP() << whyNot;
    database = disk->folder() / body.database().filename();
    fs::copy_file(body.database(), database);
  }
  const fs::path report = temp.path() / "report.json";
  ChildCommand childRun = body.tovrane({"--headless", "--report", report.string()}, {{9, database.string()}});
  if (k.room == Room::FileSizeLimit) childRun.fileSizeLimit = size + kRoom;
  const ChildResult r = runChild(childRun);

  ASSERT_TRUE(r.exited()) << r.describe();
  EXPECT_EQ(r.exitStatus, 1) << r.describe();
  const auto stops = linesWith(r.err, "[Tovrane] Geração interrompida: falha de gravação ou leitura no disco");
  ASSERT_EQ(stops.size(), 1u) << r.describe();
  EXPECT_NE(stops[0].find(k.reason), std::string::npos) << stops[0];
  EXPECT_NE(stops[0].find("Nada do que esta geração gravou foi mantido"), std::string::npos) << stops[0];
  // One stop, never counted as a refusal of a row (the body's own refusals of values
  // that do not fit are listed as ever).
  for (const std::string& line : linesWith(r.err, "recusada/refused"))
    EXPECT_EQ(line.find(k.reason), std::string::npos) << line;

  const std::string json = fileContent(report);
  EXPECT_NE(json.find("\"outcome\": \"stopped\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"notKept\": \"Geração interrompida"), std::string::npos) << json;

  // The database (read from a copy: the full disk has no room for the reader) holds at
  // least what the summary claims as written.
  const fs::path copy = temp.path() / "after.fdb";
  fs::copy_file(database, copy);
  disk.reset();
  const DatabaseRows after = allRows(copy);
  const auto written = writtenInSummary(r.err);
  EXPECT_FALSE(written.empty()) << r.describe();
  for (const auto& [table, count] : written) {
    const auto rows = after.find(table);
    ASSERT_NE(rows, after.end()) << table;
    long ofTheMonth = 0;
    for (const std::string& row : rows->second) ofTheMonth += row.rfind("202401", 0) == 0 ? 1 : 0;
    EXPECT_LE(count, ofTheMonth) << table << " counted as written but not in the database\n" << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, DiskFull,
                         ::testing::Values(Case{Room::SmallDisk, "No space left on device"},
                                           Case{Room::FileSizeLimit, "File too large"}),
                         [](const auto& test) {
                           return std::string(test.param.room == Room::SmallDisk ? "ASmallDisk" : "AFileSizeLimit");
                         });

}  // namespace
}  // namespace reliability
