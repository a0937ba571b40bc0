// Version files: fixed columns, the first empty line as the end, the actions, and the
// paths that may not leave the base folder.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "updater/version_file.h"

namespace updater {
namespace {

// A version-file line: action, source padded to 99 columns, destination.
std::string line(char action, const std::string& source, const std::string& destination) {
  std::string l(1, action);
  l += source;
  l.resize(100, ' ');
  l += destination;
  return l;
}

std::string testdata(const std::string& name) {
  std::ifstream in(std::string(TESTDATA_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(VersionFile, ReadsColumnsTrimmedAndInCapitals) {
  const std::string content = line('S', "\\eml\\brenlo.exe", "\\exe\\Brenlo.exe   ") + "\r\n" +
                              line('c', "\\EML\\novo.ini", "\\INS\\NOVO.INI") + "\r\n";
  const auto lines = parseVersionFile(content);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].action, CopyAction::CopyAndReplace);
  EXPECT_EQ(lines[0].source, "\\EML\\BRENLO.EXE");
  EXPECT_EQ(lines[0].destination, "\\EXE\\BRENLO.EXE");
  EXPECT_EQ(lines[1].action, CopyAction::CopyIfMissing);  // small c counts
  EXPECT_EQ(lines[1].destination, "\\INS\\NOVO.INI");
}

TEST(VersionFile, StopsAtTheFirstEmptyLine) {
  const std::string content = line('S', "\\A", "\\B") + "\n" + line('S', "\\C", "\\D") + "\n\n" +
                              line('S', "\\E", "\\F") + "\n";
  const auto lines = parseVersionFile(content);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].source, "\\C");
}

TEST(VersionFile, IgnoresLinesWithOtherActionsButGoesOn) {
  const std::string content = line('X', "\\A", "\\B") + "\n" + line(' ', "\\C", "\\D") + "\n" +
                              line('S', "\\E", "\\F");
  const auto lines = parseVersionFile(content);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].source, "\\E");
}

TEST(VersionFile, ShortLinesGiveShortOrEmptyColumns) {
  const auto lines = parseVersionFile("S\\ONLY\\SOURCE\nC");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].source, "\\ONLY\\SOURCE");
  EXPECT_EQ(lines[0].destination, "");
  EXPECT_EQ(lines[1].source, "");
}

TEST(VersionFile, ColumnsAreCutAt99Characters) {
  std::string longSource = "\\" + std::string(120, 'A');
  std::string l = "S" + longSource;  // runs into the destination columns
  const auto lines = parseVersionFile(l);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].source.size(), 99u);
  EXPECT_EQ(lines[0].destination, std::string(22, 'A'));
}

TEST(VersionFile, CapitalsOfTheCodePage) {
  EXPECT_EQ(upperCp1252("\\exe\\a\xe7\xe3o.txt"), "\\EXE\\A\xc7\xc3O.TXT");  // ç ã
  EXPECT_EQ(upperCp1252("\xf7\xff\x9a"), "\xf7\x9f\x8a");                  // ÷ stays, ÿ š
}

TEST(VersionFile, TestDataFileWithBlankLineAndCrLf) {
  const auto lines = parseVersionFile(testdata("2503-A.VER"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].source, "\\EML\\RVQ.EXE");
  EXPECT_EQ(lines[0].destination, "\\EXE\\RVQ.EXE");
  EXPECT_EQ(lines[1].action, CopyAction::CopyIfMissing);
}

TEST(SplitLines, AllThreeLineBreaks) {
  EXPECT_EQ(splitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(splitLines("a\r\n"), (std::vector<std::string>{"a"}));
  EXPECT_EQ(splitLines("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(splitLines("").empty());
}

TEST(WhyOutsideBase, AcceptedAndRefusedPaths) {
  using namespace std::string_literals;
  struct Case {
    std::string path;
    bool refused;
  } cases[] = {
      {"\\EXE\\BRENLO.EXE", false},
      {"/EXE/BRENLO.EXE", false},
      {"\\EXE\\.\\A.TXT", false},
      {"\\EXE\\V1..2\\A.TXT", false},  // dots inside a name are fine
      {"", false},                      // the base folder itself
      {"\\..\\OUTSIDE.TXT", true},
      {"\\EXE\\..\\..\\OUTSIDE.TXT", true},
      {"/EXE/../../x", true},
      {"\\EXE\\...\\A", true},
      {"\\EXE\\.. \\A", true},
      {"\\C:\\WINDOWS\\X.DLL", true},
      {"C:\\WINDOWS\\X.DLL", true},
      {"\\\\SERVER\\SHARE\\X", true},
      {"//SERVER/SHARE/X", true},
      {"EXE\\X", true},  // would extend the base folder's own name
      {"\\EXE\\A.TXT:STREAM", true},
      // The system reads a path up to its first NUL: "\..<NUL>X" is "\..". No control byte at all.
      {"\\..\0X"s, true},
      {"\\..\0\\SECRET.TXT"s, true},
      {"\\EXE\\A\0.TXT"s, true},
      {"\\EXE\\A\t.TXT", true},
      {"\\EXE\\A\x1F.TXT", true},
      {"\\EXE\\\xC7\xC3O.TXT", false},  // 8-bit letters are names
      {"\\EXE\\A .TXT", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(whyOutsideBase(c.path).has_value(), c.refused) << ::testing::PrintToString(c.path);
}

}  // namespace
}  // namespace updater
