/*
 * Table-driven tests of parseCommandLine, each fed an argv without the program name. They compare
 * the mode, the positional arguments, the export folder and the report file it gives. Other tests
 * cover --check-report given before --check, the words the help text must contain, and the
 * stored-month options. Those options count only before the first positional argument and cannot
 * be given together.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

using gen::CommandLine;

// The cases show the parser's rules. After the first positional argument, option-like words such
// as --help are kept as arguments, and "--" ends the options. -h wins even with arguments after
// it. --check without an argument is Invalid. Invalid cases still compare arguments: --headless
// --check-report p.html JAN keeps {"JAN"}, while --bogus JAN keeps nothing.
TEST(CommandLine, ModesAndPositionalArguments) {
  struct Case {
    std::vector<std::string> argv;
    CommandLine::Mode mode;
    std::vector<std::string> arguments;
    std::string folder, report;
  } cases[] = {
      {{"JAN", "01", "2024"}, CommandLine::Mode::Window, {"JAN", "01", "2024"}, "", ""},
      {{}, CommandLine::Mode::Window, {}, "", ""},
      {{"--headless", "JAN", "01"}, CommandLine::Mode::Headless, {"JAN", "01"}, "", ""},
      {{"--headless", "--report", "r.json", "JAN"}, CommandLine::Mode::Headless, {"JAN"}, "", "r.json"},
      {{"--export", "/tmp/out", "JAN", "01"}, CommandLine::Mode::Export, {"JAN", "01"}, "/tmp/out", ""},
      {{"--headless", "--", "--odd", "x"}, CommandLine::Mode::Headless, {"--odd", "x"}, "", ""},
      {{"--headless", "JAN", "--help"}, CommandLine::Mode::Headless, {"JAN", "--help"}, "", ""},
      {{"--help"}, CommandLine::Mode::Help, {}, "", ""},
      {{"-h", "JAN"}, CommandLine::Mode::Help, {}, "", ""},
      {{"--version"}, CommandLine::Mode::Version, {}, "", ""},
      {{"--export"}, CommandLine::Mode::Invalid, {}, "", ""},
      {{"--export", "", "JAN"}, CommandLine::Mode::Invalid, {}, "", ""},
      {{"--headless", "--report"}, CommandLine::Mode::Invalid, {}, "", ""},
      {{"--bogus", "JAN"}, CommandLine::Mode::Invalid, {}, "", ""},
      {{"--headless", "--repot", "r.json", "JAN"}, CommandLine::Mode::Invalid, {}, "", ""},
      {{"--check", "JAN", "01"}, CommandLine::Mode::Check, {"JAN", "01"}, "", ""},
      {{"--check", "--report", "r.json", "JAN"}, CommandLine::Mode::Check, {"JAN"}, "", "r.json"},
      {{"--check"}, CommandLine::Mode::Invalid, {}, "", ""},
      {{"--check", "--check-report"}, CommandLine::Mode::Invalid, {}, "", ""},
      {{"--headless", "--check-report", "p.html", "JAN"}, CommandLine::Mode::Invalid, {"JAN"}, "", ""},
  };
  for (const auto& c : cases) {
    CommandLine cl = gen::parseCommandLine(c.argv);
    std::string shown;
    // The argv, joined with spaces, tags each failed expectation so the failing case is named.
    for (const auto& a : c.argv) shown += a + " ";
    EXPECT_EQ(cl.mode, c.mode) << shown;
    EXPECT_EQ(cl.arguments, c.arguments) << shown;
    EXPECT_EQ(cl.exportFolder, c.folder) << shown;
    EXPECT_EQ(cl.reportFile, c.report) << shown;
  }
}

// Options may come in any order before the arguments: the page file is read even though --check
// comes after it.
TEST(CommandLine, CheckTakesItsPageFile) {
  CommandLine cl = gen::parseCommandLine({"--check-report", "v.html", "--check", "JAN", "01", "2024"});
  EXPECT_EQ(cl.mode, CommandLine::Mode::Check);
  EXPECT_EQ(cl.checkReportFile, "v.html");
  EXPECT_EQ(cl.arguments, (std::vector<std::string>{"JAN", "01", "2024"}));
}

// Only presence is checked, not order or wording. " 16 " needs the spaces so it matches the count
// of positional arguments as a word of its own.
TEST(CommandLine, HelpExplainsEveryArgumentInBothLanguages) {
  std::string help = gen::helpText();
  for (const char* needle : {"Uso:", "Usage:", "--headless", "--export", "ISC_PASSWORD", "ZANTRO_DRIVES", " 16 ",
                             "Exit status"})
    EXPECT_NE(help.find(needle), std::string::npos) << needle;
}

TEST(CommandLine, TheStoredMonthOptionsComeOnlyBeforeTheArguments) {
  struct Case {
    std::vector<std::string> argv;
    bool replace, add;
    std::vector<std::string> arguments;
  } cases[] = {
      {{"--headless", "--replace-month", "JAN", "01"}, true, false, {"JAN", "01"}},
      {{"--replace-month", "--headless", "JAN"}, true, false, {"JAN"}},
      {{"--headless", "JAN", "--replace-month"}, false, false, {"JAN", "--replace-month"}},
      {{"--headless", "JAN"}, false, false, {"JAN"}},
      {{"--headless", "--add-to-month", "JAN"}, false, true, {"JAN"}},
      {{"--headless", "JAN", "--add-to-month"}, false, false, {"JAN", "--add-to-month"}},
  };
  // Every case here is headless. A stored-month option after "JAN" is neither flag; it is kept as
  // a positional argument.
  for (const auto& c : cases) {
    CommandLine cl = gen::parseCommandLine(c.argv);
    EXPECT_EQ(cl.mode, CommandLine::Mode::Headless);
    EXPECT_EQ(cl.replaceMonth, c.replace) << c.argv.size();
    EXPECT_EQ(cl.addToMonth, c.add) << c.argv.size();
    EXPECT_EQ(cl.arguments, c.arguments);
  }
  // Both options together make the line Invalid, and the error must name --replace-month.
  const CommandLine both = gen::parseCommandLine({"--headless", "--replace-month", "--add-to-month", "JAN"});
  EXPECT_EQ(both.mode, CommandLine::Mode::Invalid);
  EXPECT_NE(both.error.find("--replace-month"), std::string::npos) << both.error;
}
