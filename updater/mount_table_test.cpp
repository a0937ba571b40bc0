// The mount table behind the NET USE query on POSIX.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "updater/mount_table.h"

namespace updater {
namespace {

// Reads the shared sample table from the test data folder in binary mode, so its line endings
// reach the parser unchanged.
std::vector<MountEntry> sampleTable() {
  std::ifstream in(std::string(TESTDATA_DIR) + "/mounts", std::ios::binary);
  EXPECT_TRUE(in);
  return parseMountTable(std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

TEST(MountTable, ParsesFieldsAndEscapes) {
  const auto table = sampleTable();
  // The sample has ten lines, and the one with only two fields is skipped, which leaves nine
  // entries.
  ASSERT_EQ(table.size(), 9u);  // "short line" has two fields only
  EXPECT_EQ(table[2].source, "//fs01/zantro");
  EXPECT_EQ(table[2].mountPoint, "/mnt/zantro");
  EXPECT_EQ(table[2].type, "cifs");
  EXPECT_EQ(table[6].source, "//fs04/com espaco");
  EXPECT_EQ(table[6].mountPoint, "/mnt/com espaco");
}

// Each case names a folder and the source of the mount expected to hold it. A deeper tmpfs mount
// wins inside /mnt/zantro, and an unrelated path falls back to the root device.
TEST(MountTable, TheDeepestMountHoldsAFolder) {
  const auto table = sampleTable();
  struct Case {
    const char* folder;
    const char* source;
  } cases[] = {
      {"/mnt/zantro/drives/l:", "//fs01/zantro"},
      {"/mnt/zantro", "//fs01/zantro"},
      {"/mnt/zantro/tmp/x", "tmpfs"},
      {"/mnt/zantroX", "/dev/vda"},        // a name that merely starts like a mount point
      {"/mnt/folha/l:", "//fs05/second"},  // of equal mount points, the later one
      {"/home/u/.zantro/drives/l:", "/dev/vda"},
      {"/mnt/com espaco/l:", "//fs04/com espaco"},
  };
  for (const auto& c : cases) {
    const auto m = mountHolding(table, c.folder);
    ASSERT_TRUE(m.has_value()) << c.folder;
    EXPECT_EQ(m->source, c.source) << c.folder;
  }
  // An empty table holds nothing, not even a folder right under the root.
  EXPECT_FALSE(mountHolding({}, "/x").has_value());
}

TEST(MountTable, RemoteNames) {
  struct Case {
    const char* source;
    const char* remote;  // nullptr: local
  } cases[] = {
      {"//fs01/zantro", "\\\\fs01\\zantro"},
      {"//fs01/zantro/sub/dir", "\\\\fs01\\zantro\\sub\\dir"},
      {"fs02:/export/folha", "\\\\fs02\\export\\folha"},
      {"ana@fs03:/home/ana", "\\\\fs03\\home\\ana"},
      {"[fe80::1]:/exp", "\\\\[fe80::1]\\exp"},
      {"/dev/vda", nullptr},
      {"tmpfs", nullptr},
      {"proc", nullptr},
      {"///x", nullptr},
      {"a/b:c", nullptr},
  };
  for (const auto& c : cases) {
    // Only the source matters to remoteNameOf; the mount point and type are placeholders.
    const auto remote = remoteNameOf({c.source, "/m", "t"});
    if (c.remote) {
      ASSERT_TRUE(remote.has_value()) << c.source;
      EXPECT_EQ(*remote, c.remote) << c.source;
    } else {
      // The streamed message is evaluated only when the expectation fails, and at that point
      // remote holds a value, so dereferencing it here is sound.
      EXPECT_FALSE(remote.has_value()) << c.source << " -> " << *remote;
    }
  }
}

// The remote name has to sit on its own "Nome remoto" line, because serverFromNetUse reads the
// first line that has two backslashes. Without a remote name the output is empty.
TEST(MountTable, NetUseOutputNamesTheRemoteOnItsOwnLine) {
  const std::string out = netUseOutputFor("L:", std::string("\\\\fs01\\zantro"));
  EXPECT_NE(out.find("Nome local        L:\r\n"), std::string::npos);
  EXPECT_NE(out.find("Nome remoto       \\\\fs01\\zantro\r\n"), std::string::npos);
  EXPECT_EQ(netUseOutputFor("L:", std::nullopt), "");
}

}  // namespace
}  // namespace updater
