// The fixed folders, from where the executable is and the current directory.
#include <gtest/gtest.h>

#include "updater/folders.h"
#include "paths/temp_tree_for_tests.h"

namespace updater {
namespace {

// The cases cover both separators, a trailing separator, "L:\" reducing to "L:", and the POSIX
// root staying "/".
TEST(ParentFolderText, RemovesTheLastComponent) {
  struct Case {
    const char* folder;
    const char* parent;
  } cases[] = {
      {"L:\\ZANTRO\\EXE", "L:\\ZANTRO"}, {"L:\\ZANTRO\\EXE\\", "L:\\ZANTRO"}, {"L:\\ZANTRO", "L:"},
      {"L:\\", "L:"},                    {"/srv/app", "/srv"},              {"/srv", "/"},
      {"/", "/"},                        {"C:/ZANTRO/EXE", "C:/ZANTRO"},
  };
  for (const auto& c : cases) EXPECT_EQ(parentFolderText(c.folder), c.parent) << c.folder;
}

class FoldersTest : public ::testing::Test {
 protected:
  paths::testing::TempTree tree_;
  // Declared after tree_ and so built after it, since members are initialised in declaration
  // order; drive folders such as drives/l: stand for drive L:.
  paths::DriveMap drives_{tree_.root() / "drives"};
};

// Both paths are on L:. The base folder is the current directory's parent, while the root folder
// is just "L:", so the sibling program sits at "L:\EXE", outside ZANTRO.
TEST_F(FoldersTest, NetworkDrive) {
  const auto exe = tree_.file("drives/l:/ZANTRO/EXE/kelvast");
  const auto cwd = tree_.folder("drives/l:/ZANTRO/EXE");
  const Folders f = Folders::compute(exe, cwd, drives_);
  EXPECT_EQ(f.ownDrive, "L:");
  EXPECT_FALSE(f.onDriveC());
  EXPECT_EQ(f.rootFolder, "L:");
  EXPECT_EQ(f.baseFolder, "L:\\ZANTRO");
  EXPECT_EQ(f.releaseFolder, "L:\\ZANTRO\\EML\\");
  EXPECT_EQ(f.releaseMarker, "L:\\ZANTRO\\TXT\\release.txt");
  EXPECT_EQ(f.packer, "L:\\ZANTRO\\VER\\Strovel.exe");
  EXPECT_EQ(f.networkIni, "L:\\INS\\ZANTRO.INI");
  EXPECT_EQ(f.netUseOutput, "C:\\SERV.TXT");
  EXPECT_EQ(f.siblingProgram(), "L:\\EXE\\Brenlo.exe");
}

// On C:, the root and release folders use the fixed "C:\ZANTRO" spelling, but the base folder
// keeps the current directory's own case.
TEST_F(FoldersTest, DriveC) {
  const auto exe = tree_.file("drives/c:/ZANTRO/EXE/kelvast");
  const auto cwd = tree_.folder("drives/c:/Zantro/Exe");
  const Folders f = Folders::compute(exe, cwd, drives_);
  EXPECT_EQ(f.ownDrive, "C:");
  EXPECT_TRUE(f.onDriveC());
  EXPECT_EQ(f.rootFolder, "C:\\ZANTRO");
  EXPECT_EQ(f.baseFolder, "C:\\Zantro");  // as the current directory spells it
  EXPECT_EQ(f.releaseFolder, "C:\\ZANTRO\\EML\\");
  EXPECT_EQ(f.siblingProgram(), "C:\\ZANTRO\\EXE\\Brenlo.exe");
}

// Outside every drive folder, the own drive falls back to C:, and the base folder stays a native
// path.
TEST_F(FoldersTest, OutsideEveryDriveCountsAsDriveCWithANativeBaseFolder) {
  const auto exe = tree_.file("bin/kelvast");
  const auto cwd = tree_.folder("work/app");
  const Folders f = Folders::compute(exe, cwd, drives_);
  EXPECT_EQ(f.ownDrive, "C:");
  EXPECT_EQ(f.rootFolder, "C:\\ZANTRO");
  EXPECT_EQ(f.baseFolder, (tree_.root() / "work").string());
  EXPECT_EQ(f.releaseFolder, "C:\\ZANTRO\\EML\\");
}

// The own drive (M:) comes from the executable, while the release folder follows the current
// directory on L:.
TEST_F(FoldersTest, TheExecutableDecidesTheDriveNotTheCurrentDirectory) {
  const auto exe = tree_.file("drives/m:/APPS/kelvast");
  const auto cwd = tree_.folder("drives/l:/ZANTRO/EXE");
  const Folders f = Folders::compute(exe, cwd, drives_);
  EXPECT_EQ(f.ownDrive, "M:");
  EXPECT_EQ(f.rootFolder, "M:");
  EXPECT_EQ(f.releaseFolder, "L:\\ZANTRO\\EML\\");
}

}  // namespace
}  // namespace updater
