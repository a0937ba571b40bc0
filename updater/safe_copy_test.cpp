// Copies that never leave a half-written destination nor a temporary file behind.
#include <gtest/gtest.h>

#include <algorithm>

#include "paths/path_error.h"
#include "updater/safe_copy.h"
#include "paths/temp_tree_for_tests.h"

namespace fs = std::filesystem;

namespace updater {
namespace {

class SafeCopyTest : public ::testing::Test {
 protected:
  // Names in the folder other than the given ones (leftover temporary files).
  std::vector<std::string> othersIn(const fs::path& folder, std::vector<std::string> expected) {
    // Any name not in expected is collected, so a leftover .NAME.kelvast- temporary file shows up
    // here.
    std::vector<std::string> others;
    for (const auto& e : fs::directory_iterator(folder)) {
      const std::string name = e.path().filename().string();
      if (std::find(expected.begin(), expected.end(), name) == expected.end()) others.push_back(name);
    }
    return others;
  }

  paths::testing::TempTree tree_;
  // Declared after tree_, so the tree exists before the map is rooted in it.
  paths::DriveMap drives_{tree_.root() / "drives"};
};

TEST_F(SafeCopyTest, CopiesThroughTheDriveMapIgnoringCase) {
  // The source is stored as Brenlo.exe but named BRENLO.EXE in the copy, so its lookup must ignore
  // case, while the new destination takes its name from the text given.
  tree_.file("drives/l:/ZANTRO/EML/Brenlo.exe", "new program");
  const auto exe = tree_.folder("drives/l:/ZANTRO/EXE");
  copyFileSafely(drives_, "L:\\ZANTRO\\EML\\BRENLO.EXE", "L:\\ZANTRO\\EXE\\BRENLO.EXE", false);
  EXPECT_EQ(paths::testing::contentOf(exe / "BRENLO.EXE"), "new program");
  EXPECT_TRUE(othersIn(exe, {"BRENLO.EXE"}).empty());
}

TEST_F(SafeCopyTest, ReplaceOverwritesAndWithoutReplaceTheOldFileStays) {
  tree_.file("drives/l:/EML/A.TXT", "new");
  const auto old = tree_.file("drives/l:/EXE/A.TXT", "old");
  // Without replace an existing destination is refused, and its content stays unchanged.
  EXPECT_THROW(copyFileSafely(drives_, "L:\\EML\\A.TXT", "L:\\EXE\\A.TXT", false), paths::PathError);
  EXPECT_EQ(paths::testing::contentOf(old), "old");
  copyFileSafely(drives_, "L:\\EML\\A.TXT", "L:\\EXE\\A.TXT", true);
  EXPECT_EQ(paths::testing::contentOf(old), "new");
  // No temporary file may remain after a successful replace.
  EXPECT_TRUE(othersIn(old.parent_path(), {"A.TXT"}).empty());
}

TEST_F(SafeCopyTest, FailuresLeaveTheDestinationAsItWasAndNoTemporaryFile) {
  tree_.file("drives/l:/EML/A.TXT", "new");
  tree_.folder("drives/l:/EML/FOLDER");
  const auto old = tree_.file("drives/l:/EXE/A.TXT", "old");
  struct Case {
    const char* from;
    const char* to;
    const char* reason;
  } cases[] = {
      {"L:\\EML\\MISSING.TXT", "L:\\EXE\\A.TXT", "cannot open the source"},
      {"L:\\EML\\FOLDER", "L:\\EXE\\A.TXT", "not a file"},
      {"L:\\EML\\A.TXT", "L:\\NOFOLDER\\A.TXT", "destination folder does not exist"},
      {"L:\\EML\\A.TXT", "L:\\EXE", "destination is a folder"},
  };
  for (const auto& c : cases) {
    try {
      // replace is true, so "the destination exists" is never the cause of these failures.
      copyFileSafely(drives_, c.from, c.to, true);
      ADD_FAILURE() << c.from << " was copied";
    } catch (const paths::PathError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(c.reason), std::string::npos) << what;
      EXPECT_NE(what.find(c.from), std::string::npos) << what;  // names both paths
      EXPECT_NE(what.find(c.to), std::string::npos) << what;
    }
  }
  EXPECT_EQ(paths::testing::contentOf(old), "old");
  // Even the failures that happen after the temporary file is created leave nothing behind.
  EXPECT_TRUE(othersIn(old.parent_path(), {"A.TXT"}).empty());
}

TEST_F(SafeCopyTest, KeepsThePermissionBitsSoProgramsStayRunnable) {
  const auto source = tree_.file("drives/l:/EML/RUN.EXE", "#!/bin/sh\n");
  // replace sets exactly 0740, independent of the umask.
  fs::permissions(source, fs::perms::owner_all | fs::perms::group_read, fs::perm_options::replace);
  tree_.folder("drives/l:/EXE");
  copyFileSafely(drives_, "L:\\EML\\RUN.EXE", "L:\\EXE\\RUN.EXE", false);
  // The copy has to match even though its temporary file was created with 0600.
  EXPECT_EQ(fs::status(tree_.root() / "drives/l:/EXE/RUN.EXE").permissions(),
            fs::perms::owner_all | fs::perms::group_read);
}

TEST_F(SafeCopyTest, CopiesLargeFilesWhole) {
  // 300000 bytes is larger than the 64 KiB copy buffer, so several read/write rounds are needed;
  // the i*7%251 pattern includes zero bytes and changes along the file, so a lost or misplaced
  // chunk is caught.
  std::string big(300000, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 % 251);
  tree_.file("drives/l:/EML/BIG.BIN", big);
  tree_.folder("drives/l:/EXE");
  copyFileSafely(drives_, "L:\\EML\\BIG.BIN", "L:\\EXE\\BIG.BIN", false);
  EXPECT_EQ(paths::testing::contentOf(tree_.root() / "drives/l:/EXE/BIG.BIN"), big);
}

}  // namespace
}  // namespace updater
