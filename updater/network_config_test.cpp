// The network case's two inputs: the NET USE output and the network INI.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "updater/network_config.h"

namespace updater {
namespace {

// Reads a test data file in binary mode, so CR LF line endings are kept as the code under test
// sees them.
std::string testdata(const std::string& name) {
  std::ifstream in(std::string(TESTDATA_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each case pairs a NET USE output with the expected server. The empty results cover output with
// no double backslash, a name with no closing backslash, and an empty name.
TEST(NetUseOutput, ServerFromTheFirstLineWithTwoBackslashes) {
  struct Case {
    const char* output;
    const char* server;
  } cases[] = {
      {"Nome local        L:\r\nNome remoto       \\\\FS01\\zantro\r\nTipo de recurso   Disco\r\n", "FS01"},
      {"\\\\FS01\\a\r\n\\\\OTHER\\b\r\n", "FS01"},       // only the first such line counts
      {"Nome remoto       \\\\FS01\r\n\\\\OTHER\\b\r\n", ""},  // no backslash after the name
      {"\\\\\\share\r\n", ""},                             // empty name
      {"Status OK\r\n", ""},
      {"", ""},
      {"x \\\\srv\\share\\sub", "srv"},
  };
  for (const auto& c : cases) EXPECT_EQ(serverFromNetUse(c.output), c.server) << c.output;
}

TEST(NetworkIni, FolderFromTheSixthLine) {
  EXPECT_EQ(hootText(testdata("ini/valid.INI")), "C:\\ZANTRO\\");
  EXPECT_EQ(hootText(testdata("ini/empty_hoot.INI")), "");
  // Only the first "HOOT=" on the line marks where the text starts. The second one stays in the
  // returned text as it is.
  EXPECT_EQ(hootText(testdata("ini/hoot_mid_line.INI")), "D:\\SISTEMAS\\ZANTRO\\ HOOT=X\\");  // the first HOOT=
}

// Each refused file must throw, and its message must contain the expected reason. A file that is
// accepted is reported by name.
TEST(NetworkIni, RefusedWithAReason) {
  struct Case {
    const char* file;
    const char* reasonPart;
  } cases[] = {
      {"ini/five_lines.INI", "5 linha(s)"},
      {"ini/hoot_on_line_7.INI", "não traz HOOT="},
      {"ini/no_trailing_backslash.INI", "terminar com \\"},
  };
  for (const auto& c : cases) {
    try {
      hootText(testdata(c.file));
      ADD_FAILURE() << c.file << " was accepted";
    } catch (const NetworkConfigError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reasonPart), std::string::npos) << c.file << ": " << e.what();
    }
  }
  // Empty input has zero lines, so it is refused for having fewer than six.
  EXPECT_THROW(hootText(""), NetworkConfigError);
}

// The folder is the HOOT= text followed by "EXE"; an empty text gives the default folder.
TEST(NetworkIni, ServerFolder) {
  EXPECT_EQ(serverFolderFor("C:\\ZANTRO\\"), "C:\\ZANTRO\\EXE");
  EXPECT_EQ(serverFolderFor("D:\\SIS\\"), "D:\\SIS\\EXE");
  EXPECT_EQ(serverFolderFor(""), "C:\\ZANTRO\\EXE");
}

}  // namespace
}  // namespace updater
