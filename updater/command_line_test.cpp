// The command line: modes, errors and the texts of both languages.
#include <gtest/gtest.h>

#include "updater/command_line.h"

namespace updater {
namespace {

// Help beats every other argument, even an unknown one. Version beats only --headless: "--version
// x" is still Invalid with "x" as its bad argument.
TEST(CommandLine, Modes) {
  struct Case {
    std::vector<std::string> args;
    Mode mode;
    const char* bad;
  } cases[] = {
      {{}, Mode::Window, ""},
      {{"--headless"}, Mode::Headless, ""},
      {{"--help"}, Mode::Help, ""},
      {{"-h"}, Mode::Help, ""},
      {{"--headless", "--help"}, Mode::Help, ""},
      {{"--bogus", "--help"}, Mode::Help, ""},  // help wins
      {{"--version"}, Mode::Version, ""},
      {{"--headless", "--version"}, Mode::Version, ""},
      {{"--bogus"}, Mode::Invalid, "--bogus"},
      {{"--headless", "extra"}, Mode::Invalid, "extra"},
      {{"--headless", "--headless"}, Mode::Invalid, "--headless"},
      {{"--version", "x"}, Mode::Invalid, "x"},
  };
  for (const auto& c : cases) {
    const CommandLine line = parseCommandLine(c.args);
    // Printing the arguments names the failing case in the test output.
    EXPECT_EQ(line.mode, c.mode) << ::testing::PrintToString(c.args);
    EXPECT_EQ(line.badArgument, c.bad) << ::testing::PrintToString(c.args);
  }
}

TEST(CommandLine, TextsOfBothLanguages) {
  for (Language language : {Language::Portuguese, Language::English}) {
    const std::string help = helpText(language, "kelvast");
    EXPECT_TRUE(help.starts_with(language == Language::Portuguese ? "Uso: kelvast" : "Usage: kelvast")) << help;
    // Every option, each exit status on its own indented line, and the drive variable must appear
    // in both languages.
    for (const char* part : {"--headless", "--help", "--version", "\n  0  ", "\n  1  ", "\n  2  ", "ZANTRO_DRIVES"})
      EXPECT_NE(help.find(part), std::string::npos) << part;
    EXPECT_NE(versionText(language, "1.2.3").find("1.2.3"), std::string::npos);
    const std::string error = usageErrorText(language, "kelvast", "--x");
    // The bad argument is quoted, and the text points to "kelvast --help" with the program name
    // given.
    EXPECT_NE(error.find("'--x'"), std::string::npos);
    EXPECT_NE(error.find("kelvast --help"), std::string::npos);
  }
}

}  // namespace
}  // namespace updater
