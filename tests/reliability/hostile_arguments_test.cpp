// Command-line values that try to change statement text, days and competences that are
// not what they claim, and database paths that lead nowhere, given to the real
// generator (tovrane --headless). Whatever the value, the statements keep their text:
// no table appears or goes, the payroll tables stay as they were, and every SIM row the
// run writes carries the values exactly as given. The run either refuses the value with
// a clear message or goes as far as the rules let it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "support/child_process.h"
#include "support/database_rows.h"
#include "support/programs.h"
#include "support/sample_fixture.h"
#include "fb/statement.h"
#include "fb/testing/test_database.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;

// One small body for the whole suite; each case runs on a copy of its files.
class HostileArguments : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    body_ = std::make_unique<SampleFixture>(SampleOptions{.extraSuffixes = {"AY1", "AZ1", "AC1"}});
    before_ = std::make_unique<DatabaseRows>(allRows(body_->database()));
  }
  static void TearDownTestSuite() {
    body_.reset();
    before_.reset();
  }
  static std::unique_ptr<SampleFixture> body_;
  static std::unique_ptr<DatabaseRows> before_;
};
std::unique_ptr<SampleFixture> HostileArguments::body_;
std::unique_ptr<DatabaseRows> HostileArguments::before_;

// The tables a run may write: the SIM tables and the benefits' filing status.
bool runMayWrite(const std::string& table) {
  const auto& sim = simTableNames();
  return table == "BENEFICIO" || std::find(sim.begin(), sim.end(), table) != sim.end();
}

std::vector<std::string> tableNames(const DatabaseRows& rows) {
  std::vector<std::string> names;
  for (const auto& [name, ignored] : rows) names.push_back(name);
  return names;
}

// The SIM rows (of every SIM table) whose column differs from value.
long simRowsWhere(const fs::path& database, const std::string& column, const std::string& value) {
  db::Connection c = db::Connection::attach(db::testing::paramsFor(db::testing::Engine::Embedded, database));
  long count = 0;
  for (const std::string& table : simTableNames()) {
    db::Statement st(
        c, "select count(*) from " + table + " where " + column + " is distinct from cast(:V as varchar(1000))");
    st.setText("V", value);
    if (st.openFirst()) count += static_cast<long>(st.asInteger(0));
  }
  c.commit();
  return count;
}

// SIMAF rows whose issue date is not eight digits.
long malformedIssueDates(const fs::path& database) {
  db::Connection c = db::Connection::attach(db::testing::paramsFor(db::testing::Engine::Embedded, database));
  db::Statement st(c, "select count(*) from SIMAF where DTEMISFPAG is null or DTEMISFPAG not similar to '[0-9]{8}'");
  const long count = st.openFirst() ? static_cast<long>(st.asInteger(0)) : -1;
  st.close();
  c.commit();
  return count;
}

// True when standard error has a message line of the program holding fragment.
bool saidWithFragment(const ChildResult& r, const std::string& fragment) {
  for (const std::string& line : linesWith(r.err, "[Tovrane] "))
    if (line.find(fragment) != std::string::npos) return true;
  return false;
}

struct ArgumentCase {
  const char* name;
  int position;  // 1-based
  std::string value;
  int exitStatus;       // 0 the run completed, 1 it stopped
  const char* message;  // a fragment of the program's message; nullptr: none expected
  bool nothingWritten;  // the database must stay exactly as it was
};

TEST_F(HostileArguments, ValuesNeverBecomeStatementText) {
  const std::string refusedSuffix = "invalid table suffix";
  const std::string truncated = "string right truncation";
  const std::string noDate = "is not a valid date";
  const ArgumentCase cases[] = {
      // Month tags: the suffix of every monthly table name.
      {"tag with quote and statement", 1, "JAN'; DROP TABLE SIMAP; --", 1, refusedSuffix.c_str(), true},
      {"tag with blank and condition", 1, "JAN OR 1=1", 1, refusedSuffix.c_str(), true},
      {"tag with comment marker", 1, "JAN--", 1, refusedSuffix.c_str(), true},
      {"tag with block comment", 1, "JAN/**/", 1, refusedSuffix.c_str(), true},
      {"tag with double quote", 1, "JAN\"", 1, refusedSuffix.c_str(), true},
      {"tag with semicolon", 1, "JAN;", 1, refusedSuffix.c_str(), true},
      {"tag with trailing blank", 1, "JAN ", 1, refusedSuffix.c_str(), true},
      {"tag with a high byte", 1, "JAN\xC7", 1, refusedSuffix.c_str(), true},
      {"empty tag", 1, "", 1, "Table unknown", true},
      {"tag of no month", 1, "JANX", 1, "Table unknown", true},
      // Lower case finds the tables but has no month letter: the rules stop the run
      // with a conversion error after the agents.
      {"tag in lower case", 1, "jan", 1, "is not a valid integer value", false},
      // Competence year and month: parameters, quoted text where a statement runs once.
      {"year with quote", 3, "2024'", 1, truncated.c_str(), false},
      {"year as a condition", 3, "' OR ''='", 1, truncated.c_str(), false},
      {"year with quote inside", 3, "20'4", 1, "'5/01/20'4' is not a valid date", false},
      // A month longer than the look-ups' columns matches nothing there, as quoted text
      // would; the run stops where the month is read as a number.
      {"month as a condition", 2, "01' OR '1'='1", 1, "is not a valid integer value", false},
      {"month with quote", 2, "1'", 1, "is not a valid integer value", false},
      // Values that only ever travel as parameters.
      {"court code with quote", 6, "1'2", 0, nullptr, false},
      {"phone as a statement", 7, "'; DROP TABLE SIMAP; --", 0, nullptr, false},
      {"organ type with quote", 4, "2'", 0, nullptr, false},
      {"benefits flag quote", 13, "'", 0, nullptr, false},
      {"path mode with quote", 11, "0'", 0, nullptr, false},
      // Days that are not days: the date built from one is a conversion error where the
      // payroll items of its payroll need it.
      {"main pay day letters", 5, "xx", 1, "'xx/01/2024' is not a valid date", false},
      {"main pay day 32", 5, "32", 1, "'32/01/2024' is not a valid date", false},
      {"main pay day with statement", 5, "1' OR '1'='1", 1, noDate.c_str(), false},
      {"C pay day quote", 14, "1'", 1, "'1'/01/2024' is not a valid date", false},
      {"Y pay day negative", 15, "-1", 1, "'-1/01/2024' is not a valid date", false},
      {"Z pay day empty", 16, "", 1, "'/01/2024' is not a valid date", false},
  };
  for (const ArgumentCase& c : cases) {
    SCOPED_TRACE(c.name);
    SampleFixture copy(SampleFixture::CopyOf{*body_});
    const ChildResult r = runChild(copy.tovrane({"--headless"}, {{c.position, c.value}}));
    ASSERT_TRUE(r.exited()) << r.describe();
    EXPECT_EQ(r.exitStatus, c.exitStatus) << r.describe();
    if (c.message) {
      EXPECT_TRUE(saidWithFragment(r, c.message)) << r.describe();
    }

    const DatabaseRows after = allRows(copy.database());
    EXPECT_EQ(tableNames(after), tableNames(*before_));  // nothing created, nothing dropped
    for (const auto& [table, rows] : *before_)
      if (!runMayWrite(table)) {
        EXPECT_EQ(after.at(table), rows) << table << " changed";
      }
    if (c.nothingWritten) {
      EXPECT_EQ(changedTables(*before_, after), std::vector<std::string>{});
    }

    // Every SIM row carries the competence and the court code exactly as given.
    const auto args = copy.arguments({{c.position, c.value}});
    EXPECT_EQ(simRowsWhere(copy.database(), "AM", args[2] + args[1]), 0);
    EXPECT_EQ(simRowsWhere(copy.database(), "CDTCMCE", args[5]), 0);
    EXPECT_EQ(malformedIssueDates(copy.database()), 0);
  }
}

// A value refused as a table suffix is named in the message, so that the operator sees
// which argument is wrong; the run stops before its first statement.
TEST_F(HostileArguments, ARefusedTagIsNamedAndNothingRuns) {
  SampleFixture copy(SampleFixture::CopyOf{*body_});
  const ChildResult r = runChild(copy.tovrane({"--headless"}, {{1, "MAR' --"}}));
  ASSERT_TRUE(r.exited()) << r.describe();
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_TRUE(saidWithFragment(r, "\"MAR' --\"")) << r.err;
  EXPECT_EQ(linesWith(r.err, "AP "), std::vector<std::string>{}) << "the agents' gauge moved";
}

// A refused value with an 8-bit byte is shown in the program's own words, readable:
// the message's Portuguese text stays as written and the byte shows as its character.
TEST_F(HostileArguments, AMessageQuotingAnEightBitValueReadsRight) {
  SampleFixture copy(SampleFixture::CopyOf{*body_});
  const ChildResult r = runChild(copy.tovrane({"--headless"}, {{1, "JAN\xC7"}}));
  EXPECT_EQ(r.exitStatus, 1) << r.describe();
  EXPECT_FALSE(linesWith(r.err, "[Tovrane] Sufixo de tabela inválido: \"JANÇ\" (use apenas letras e dígitos)").empty())
      << r.describe();
}

struct PathCase {
  const char* name;
  std::string path;     // the database path argument
  std::string content;  // written to the file first, unless it is a folder or missing
  enum Kind { Missing, File, Folder, Remote } kind;
  const char* message;  // a fragment of the database's message; nullptr: any message
  bool namesFile;       // the message names the file
};

// Database paths that do not lead to a body's database: the database's own message,
// shown by the program; the run stops; no file is created or changed.
TEST_F(HostileArguments, DatabasePathsThatLeadNowhere) {
  db::testing::TempFolder folder;
  const fs::path dir = folder.path();
  std::string damaged = fileContent(body_->database());
  ASSERT_GT(damaged.size(), 8192u * 48);
  for (std::size_t i = 8192 * 3; i < 8192 * 43; ++i) damaged[i] = static_cast<char>((i * 2654435761u) >> 13);
  const PathCase cases[] = {
      {"missing file", (dir / "missing.fdb").string(), "", PathCase::Missing, "No such file", true},
      {"missing file with quotes", (dir / "it's \"x\".fdb").string(), "", PathCase::Missing, "No such file", true},
      {"text file", (dir / "text.fdb").string(), "not a database\n", PathCase::File, "File size is less than expected",
       true},
      {"empty file", (dir / "empty.fdb").string(), "", PathCase::File, "File size is less than expected", true},
      {"zeros", (dir / "zeros.fdb").string(), std::string(8192, '\0'), PathCase::File, "is not a valid database", true},
      {"truncated database", (dir / "cut.fdb").string(), fileContent(body_->database()).substr(0, 65536),
       PathCase::File, "File size is less than expected", true},
      // The engine's own word for pages of garbage ("appears corrupt", "appears encrypted").
      {"damaged pages", (dir / "damaged.fdb").string(), damaged, PathCase::File, "appears", false},
      {"a folder", (dir / "folder.fdb").string(), "", PathCase::Folder, "Is a directory", true},
      {"no server on the port", "127.0.0.1/1:" + (dir / "x.fdb").string(), "", PathCase::Remote,
       "Unable to complete network request", false},
      {"no path", "", "", PathCase::Missing, "No database was given", false},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.kind == PathCase::File) writeFile(c.path, c.content);
    if (c.kind == PathCase::Folder) fs::create_directories(c.path);
    const ChildResult r = runChild(body_->tovrane({"--headless"}, {{9, c.path}}));
    ASSERT_TRUE(r.exited()) << r.describe();
    EXPECT_EQ(r.exitStatus, 1) << r.describe();
    EXPECT_TRUE(saidWithFragment(r, c.message)) << r.describe();
    // Said once: the run stops at the failed start-up instead of trying again.
    EXPECT_EQ(linesWith(r.err, "[Tovrane] ").size(), 1u) << r.describe();
    if (c.namesFile) {
      EXPECT_TRUE(saidWithFragment(r, c.path)) << "the message does not name the file";
    }
    if (c.kind == PathCase::Missing && !c.path.empty()) {
      EXPECT_FALSE(fs::exists(c.path)) << "a file was created";
    }
    if (c.kind == PathCase::File) {
      EXPECT_TRUE(fileContent(c.path) == c.content) << "the file was changed";
    }
  }
  EXPECT_EQ(allRows(body_->database()), *before_);
}

// With neither ZANTRO_DRIVES nor HOME set, a database named by a drive letter is refused
// saying which setting is missing, not naming a folder nobody chose.
TEST_F(HostileArguments, ADrivePathWithNoDriveFoldersSetNamesTheSettings) {
  ChildCommand command = body_->tovrane({"--headless"}, {{9, "C:\\ZANTRO\\RVQ\\X.FDB"}});
  command.environment["ZANTRO_DRIVES"] = std::nullopt;
  command.environment["HOME"] = std::nullopt;
  const ChildResult r = runChild(command);
  ASSERT_TRUE(r.exited()) << r.describe();
  EXPECT_EQ(r.exitStatus, 1) << r.describe();
  EXPECT_TRUE(saidWithFragment(r, "defina ZANTRO_DRIVES (a pasta das unidades) ou HOME")) << r.describe();
  EXPECT_EQ(r.err.find("/nonexistent"), std::string::npos) << r.describe();
}

// A report asked for that cannot be written fails the run, whatever the run did.
TEST_F(HostileArguments, AReportThatCannotBeWrittenFailsTheRun) {
  SampleFixture copy(SampleFixture::CopyOf{*body_});
  const fs::path report = copy.folder() / "no such folder" / "report.json";
  const ChildResult r = runChild(copy.tovrane({"--headless", "--report", report.string()}));
  ASSERT_TRUE(r.exited()) << r.describe();
  EXPECT_EQ(r.exitStatus, 1) << r.describe();
  EXPECT_EQ(linesWith(r.err, "tovrane: não foi possível gravar o relatório").size(), 1u) << r.describe();
  EXPECT_FALSE(fs::exists(report));
}

struct ToolCase {
  const char* name;
  std::vector<std::string> options;
  const char* message;
};

// The sample-body tool takes a month tag and extra-payroll suffixes that become table
// names: anything but a month tag and a well-formed suffix is refused before a file
// is made.
TEST(HostileToolArguments, SampleBodyRefusesSuffixesThatAreNotNames) {
  const ToolCase cases[] = {
      {"month with quote", {"--month", "JAN'"}, "JAN'"},
      {"month as a statement", {"--month", "JAN; DROP TABLE X"}, "JAN; DROP TABLE X"},
      {"extra suffix with quote", {"--extra", "AY1';--"}, "AY1';--"},
      {"extra suffix with blank", {"--extra", "AY1 X"}, "AY1 X"},
      {"extra suffix with comment", {"--extra", "AY1/*"}, "AY1/*"},
      {"agents not a number", {"--agents", "10'"}, "10'"},
  };
  for (const ToolCase& c : cases) {
    SCOPED_TRACE(c.name);
    db::testing::TempFolder folder;
    ChildCommand childRun;
    childRun.program = RELIABILITY_SAMPLE_BODY;
    childRun.arguments = {"--out", (folder.path() / "out").string()};
    childRun.arguments.insert(childRun.arguments.end(), c.options.begin(), c.options.end());
    const ChildResult r = runChild(childRun);
    ASSERT_TRUE(r.exited()) << r.describe();
    EXPECT_EQ(r.exitStatus, 2) << r.describe();
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.describe();
    EXPECT_TRUE(!fs::exists(folder.path() / "out") || fs::is_empty(folder.path() / "out"));
  }
}

}  // namespace
}  // namespace reliability
