// The checks every outside value meets before it reaches a statement or a date, fed
// hostile values directly: table-name suffixes, month tags, code letters, dates built
// from day arguments, the catalogue tests, and the command line itself. Each value is
// either accepted as exactly what it says or refused with the error the rules name and
// a message that shows the value.
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "fb/error.h"
#include "run/code_text.h"
#include "run/month_dates.h"
#include "fb/catalogue.h"
#include "run/run_context.h"
#include "run/testing/test_body.h"
#include "text/text.h"

namespace reliability {
namespace {

using namespace std::string_literals;

TEST(ArgumentChecks, TableSuffixesOtherThanLettersAndDigitsAreRefused) {
  const std::string accepted[] = {"", "JAN", "AY1", "jan", "DEZ9"};
  for (const std::string& s : accepted) {
    EXPECT_EQ(gen::tableName("RVQ001", s), "RVQ001" + s) << s;
  }
  const std::string refused[] = {"JAN'",    "JAN ",    " JAN", "JAN;",      "JAN--", "JAN/*",        "JAN\"", "JAN\n",
                                 "JAN\0X"s, "JAN\xC7", "JAN_", "JAN.SIMAP", "JAN$",  "AY1' OR ''='", "JAN\t"};
  for (const std::string& s : refused) {
    try {
      const std::string name = gen::tableName("RVQ001", s);
      ADD_FAILURE() << "accepted [" << s << "] as " << name;
    } catch (const std::invalid_argument& e) {
      // The message shows the value in UTF-8 (up to a NUL byte, which no message can carry).
      const std::string utf8 = text::cp1252ToUtf8(s);
      const std::string shown = s.find('\0') == std::string::npos ? utf8 + "\"" : utf8.substr(0, utf8.find('\0'));
      EXPECT_NE(std::string(e.what()).find("\"" + shown), std::string::npos) << e.what();
    }
  }
}

TEST(ArgumentChecks, MonthTagsThatAreNoMonthAreConversionErrors) {
  const std::string refused[] = {"JAN'", "J'AN", "JAN;", "jan", "", " JAN", "AN_F", "\xC7", "JAN\0"s, "_"};
  for (const std::string& tag : refused) {
    EXPECT_THROW(gen::monthLetter(tag), db::ConversionError) << tag;
  }
  EXPECT_EQ(gen::monthLetter("DEZ"), 'L');
}

TEST(ArgumentChecks, CodeLettersOfOddValues) {
  struct Case {
    std::string value;
    const char* result;  // nullptr: a conversion error
  } cases[] = {
      {"'", nullptr},  {"\"", nullptr}, {"\xC1", nullptr}, {"\xFF", nullptr}, {"a", nullptr},
      {";1", nullptr}, {" 2", nullptr}, {"\0"s, ""},       {"   ", ""},       {"9", ""},
      {"0", ""},       {"Z", ""},       {"2'", "D"},       {"C;--", "P"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    if (c.result) {
      EXPECT_EQ(gen::pickCodeChar("ADPC", c.value), c.result);
    } else {
      EXPECT_THROW(gen::pickCodeChar("ADPC", c.value), db::ConversionError);
    }
  }
}

TEST(ArgumentChecks, DaysThatAreNotDaysMakeNoDate) {
  struct Case {
    std::string day, month, year;
  } refused[] = {
      {"xx", "01", "2024"},       {"32", "01", "2024"},    {"0", "01", "2024"},   {"-1", "01", "2024"},
      {"+1", "01", "2024"},       {" 1", "01", "2024"},    {"1 ", "01", "2024"},  {"", "01", "2024"},
      {"1'", "01", "2024"},       {"1;--", "01", "2024"},  {"29", "02", "2023"},  {"31", "04", "2024"},
      {"1/1", "01", "2024"},      {"99999", "01", "2024"}, {"1e1", "01", "2024"}, {"0x1", "01", "2024"},
      {"\xD9\xA1", "01", "2024"}, {"1", "13", "2024"},     {"1", "00", "2024"},   {"1", "01", "2024'"},
      {"1", "01'", "2024"},       {"1", "01", ""},         {"1", "01", "-2024"},  {"5", "1' OR '1'='1", "2024"},
  };
  for (const Case& c : refused) {
    const std::string text = c.day + "/" + c.month + "/" + c.year;
    try {
      const db::DateTime d = gen::dateFromParts(c.day, c.month, c.year);
      ADD_FAILURE() << "accepted " << text << " as " << d.yyyymmdd();
    } catch (const db::ConversionError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid date");
    }
  }
  EXPECT_EQ(gen::dateFromParts("29", "02", "2024").yyyymmdd(), "20240229");
  EXPECT_EQ(gen::dateFromParts("5", "1", "2024").yyyymmdd(), "20240105");
}

// Names with quotes reach the catalogue query as a quoted value: they name no table.
TEST(ArgumentChecks, CatalogueTestsTakeNamesAsValues) {
  gen::testing::BodyDatabase body;
  gen::testing::RecordingUi ui;
  gen::RunContext ctx(body.arguments(), ui, paths::DriveMap(body.drives()));
  ctx.connect();
  const std::string names[] = {"RVQ010JAN' OR ''='", "RVQ010JAN' --", "RVQ010JAN\"",
                               "' OR 1=1 OR ''='",   "RVQ010JAN'||'", "RVQ010JAN\\"};
  for (const std::string& n : names) {
    EXPECT_FALSE(db::tableExists(ctx.payroll(), n)) << n;
    EXPECT_FALSE(db::columnExists(ctx.payroll(), n, "CLASSIITEM")) << n;
    EXPECT_FALSE(db::columnExists(ctx.payroll(), "SIMAF", n)) << n;
  }
  // A byte the catalogue's character set does not allow: the database refuses the
  // comparison (an error that stops a run), it never answers true.
  try {
    EXPECT_FALSE(db::tableExists(ctx.payroll(), "RVQ010JAN\xC7"));
  } catch (const db::Error& e) {
    EXPECT_NE(std::string(e.what()).find("Malformed string"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(db::tableExists(ctx.payroll(), "RVQ010JAN"));
  EXPECT_TRUE(db::columnExists(ctx.payroll(), "SIMAF", "CLASSIITEM"));
}

// Positional values reach the run byte for byte, whatever they hold; options take
// exactly their own value.
TEST(ArgumentChecks, TheCommandLineKeepsValuesAsGiven) {
  const std::string odd[] = {
      "JAN'; DROP TABLE SIMAP; --", "\"", "0\xFF\x80", std::string(100000, 'x'), "--report", "-h", ""};
  std::vector<std::string> argv = {"--headless", "--report", "r'; --.json", "--"};
  argv.insert(argv.end(), std::begin(odd), std::end(odd));
  const gen::CommandLine cl = gen::parseCommandLine(argv);
  EXPECT_EQ(cl.mode, gen::CommandLine::Mode::Headless);
  EXPECT_EQ(cl.reportFile, "r'; --.json");
  EXPECT_EQ(cl.arguments, std::vector<std::string>(std::begin(odd), std::end(odd)));

  const std::vector<std::string> invalid[] = {
      {"--export"}, {"--report"}, {"--headless", "--report"}, {"--export", "F", "--report"}};
  for (const auto& a : invalid) {
    const gen::CommandLine bad = gen::parseCommandLine(a);
    EXPECT_EQ(bad.mode, gen::CommandLine::Mode::Invalid) << a.size();
    EXPECT_FALSE(bad.error.empty());
  }
}

}  // namespace
}  // namespace reliability
