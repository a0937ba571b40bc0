// The safe copy between native paths, on both builds (on Windows the system's own drive
// letters; the drive-mapped cases are in safe_copy_test.cpp).
#include <gtest/gtest.h>

#include "paths/path_error.h"
#include "updater/safe_copy.h"
#include "paths/temp_tree_for_tests.h"

namespace updater {
namespace {

using paths::testing::contentOf;

TEST(SafeCopyNative, ReplacesOnlyWhenAskedAndLeavesNoTemporaryFile) {
  paths::testing::TempTree tree;
  const auto source = tree.file("EML/A.TXT", "new");
  const auto target = tree.file("EXE/A.TXT", "old");
  const paths::DriveMap drives(tree.root() / "drives");
  EXPECT_THROW(copyFileSafely(drives, source.string(), target.string(), false), paths::PathError);
  EXPECT_EQ(contentOf(target), "old");
  copyFileSafely(drives, source.string(), target.string(), true);
  EXPECT_EQ(contentOf(target), "new");
  copyFileSafely(drives, source.string(), (tree.root() / "EXE/B.TXT").string(), false);
  EXPECT_EQ(contentOf(tree.root() / "EXE/B.TXT"), "new");
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(tree.root() / "EXE")) ++entries;
  EXPECT_EQ(entries, 2u) << "a temporary file is left behind";
}

// A copy killed half-way leaves its temporary file; the next copy must not stop on it.
TEST(SafeCopyNative, ATemporaryFileLeftByAKilledCopyDoesNotStopTheNext) {
  paths::testing::TempTree tree;
  const auto source = tree.file("EML/A.TXT", "new");
  const auto target = tree.file("EXE/A.TXT", "old");
  tree.file("EXE/.A.TXT.kelvast-tmp", "half");
  copyFileSafely(paths::DriveMap(tree.root() / "drives"), source.string(), target.string(), true);
  EXPECT_EQ(contentOf(target), "new");
}

}  // namespace
}  // namespace updater
