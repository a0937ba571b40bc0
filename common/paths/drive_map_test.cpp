#include "paths/drive_map.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "paths/path_error.h"
#include "paths/environment_for_tests.h"
#include "paths/temp_tree_for_tests.h"

namespace fs = std::filesystem;
using paths::DriveMap;
using paths::testing::EnvironmentVariable;
using paths::testing::TempTree;

namespace {

TEST(DriveMap, ToNativeMapsDriveLettersAndSeparators) {
  DriveMap drives("/r");
  struct Case {
    const char* path;
    const char* native;
  } cases[] = {
      {"L:\\INS\\ZANTRO.INI", "/r/l:/INS/ZANTRO.INI"},
      {"c:/ZANTRO/EXE/", "/r/c:/ZANTRO/EXE"},
      {"C:\\ZANTRO\\RVQ\\CE1159\\PM01\\2024\\11590124.FDB", "/r/c:/ZANTRO/RVQ/CE1159/PM01/2024/11590124.FDB"},
      {"C:", "/r/c:"},
      {"L:\\\\A\\/B", "/r/l:/A/B"},
      {"/srv/x/a.fdb", "/srv/x/a.fdb"},
      {"\\srv\\x", "/srv/x"},
      {"rel\\a.fdb", "rel/a.fdb"},
      {"", ""},
      // A drive path takes "." and ".." by the text, and never climbs above its drive's
      // root ("C:\..\" is "C:\", as on Windows).
      {"C:\\..\\..\\", "/r/c:"},
      {"C:\\..\\..\\EXE\\PADRAO.FDB", "/r/c:/EXE/PADRAO.FDB"},
      {"C:\\ZANTRO\\..\\..\\..\\EML", "/r/c:/EML"},
      {"c:/A/B/../C", "/r/c:/A/C"},
      {"C:\\A\\.\\..\\B", "/r/c:/B"},
      {"C:\\.\\A\\.", "/r/c:/A"},
      {"C:..\\X", "/r/c:/X"},
      {"L:\\A\\...\\.. \\B", "/r/l:/A/.../.. /B"},  // not "." or "..": names
      // A native path keeps them as written.
      {"/srv/../x", "/srv/../x"},
      {"rel\\..\\a", "rel/../a"},
  };
  for (const auto& c : cases) EXPECT_EQ(drives.toNative(c.path), fs::path(c.native)) << c.path;
  EXPECT_EQ(drives.driveFolder('L'), fs::path("/r/l:"));
  EXPECT_EQ(drives.driveFolder('c'), fs::path("/r/c:"));
}

TEST(DriveMap, ToWindowsIsTheWayBack) {
  DriveMap drives("/r");
  struct Case {
    const char* native;
    const char* windows;
  } cases[] = {
      {"/r/l:/A/B.TXT", "L:\\A\\B.TXT"},
      {"/r/l:", "L:\\"},
      {"/r/c:/ZANTRO/EXE/", "C:\\ZANTRO\\EXE\\"},
      {"/r/x/../c:/ZANTRO", "C:\\ZANTRO"},
      {"/srv/x", "/srv/x"},
      {"/r/notadrive/x", "/r/notadrive/x"},
      {"/r", "/r"},
      {"/rr/l:/A", "/rr/l:/A"},
  };
  for (const auto& c : cases) EXPECT_EQ(drives.toWindows(c.native), c.windows) << c.native;
}

// A drive folder holding a database is a link, and the system gives a current directory
// with links resolved: such a path is still inside its drive.
TEST(DriveMap, ToWindowsFollowsLinkedDriveFolders) {
  TempTree tree;
  tree.folder("real_c/ZANTRO/EXE");
  tree.folder("real_c/DATA");
  tree.folder("real_c2/ZANTRO");
  tree.folder("drives/l:/INS");
  tree.folder("elsewhere");
  const fs::path r = fs::canonical(tree.root());
  fs::create_directory_symlink(r / "real_c", r / "drives/c:");
  fs::create_directory_symlink(r / "real_c/DATA", r / "drives/d:");  // a drive inside another
  fs::create_directory_symlink(r / "drives", r / "linked");
  fs::create_directory_symlink(r / "missing", r / "drives/q:");  // a dangling drive link
  struct Case {
    fs::path root;
    fs::path native;
    std::string windows;
  } cases[] = {
      {r / "drives", r / "real_c/ZANTRO/EXE", "C:\\ZANTRO\\EXE"},
      {r / "drives", r / "real_c", "C:\\"},
      {r / "drives", r / "drives/c:/ZANTRO", "C:\\ZANTRO"},          // as written
      {r / "drives", r / "real_c/DATA", "D:\\"},                     // the deepest drive folder
      {r / "drives", r / "real_c/DATA/A/x.txt", "D:\\A\\x.txt"},       // also for what is not there
      {r / "drives", r / "real_c/ZANTRO/EXE/x.txt", "C:\\ZANTRO\\EXE\\x.txt"},
      {r / "drives", r / "linked/l:/INS", "L:\\INS"},                // the path through a link to the root
      {r / "linked", r / "drives/l:/INS", "L:\\INS"},                // the root a link
      {r / "linked", r / "real_c/ZANTRO/EXE", "C:\\ZANTRO\\EXE"},
      {r / "drives", r / "real_c2/ZANTRO", (r / "real_c2/ZANTRO").string()},  // a name that only begins alike
      {r / "drives", r / "elsewhere", (r / "elsewhere").string()},
      {r / "drives", r / "missing/x", (r / "missing/x").string()},
      {r / "drives", r / "drives", (r / "drives").string()},
      {r / "nothing", r / "real_c/ZANTRO", (r / "real_c/ZANTRO").string()},  // a root that is not there
  };
  for (const auto& c : cases)
    EXPECT_EQ(DriveMap(c.root).toWindows(c.native), c.windows) << c.root << " " << c.native;
}

TEST(DriveMap, FromEnvironmentPrefersZantroDrivesThenHome) {
  {
    EnvironmentVariable drives("ZANTRO_DRIVES", "/data/drives");
    EnvironmentVariable home("HOME", "/home/clerk");
    EXPECT_EQ(DriveMap::fromEnvironment().root(), fs::path("/data/drives"));
  }
  {
    EnvironmentVariable drives("ZANTRO_DRIVES", "");
    EnvironmentVariable home("HOME", "/home/clerk");
    EXPECT_EQ(DriveMap::fromEnvironment().root(), fs::path("/home/clerk/.zantro/drives"));
  }
  {
    EnvironmentVariable drives("ZANTRO_DRIVES", std::nullopt);
    EnvironmentVariable home("HOME", std::nullopt);
    EXPECT_THROW(DriveMap::fromEnvironment(), paths::PathError);
  }
}

TEST(DriveMap, OwnDriveIsTheDriveFolderHoldingTheExecutable) {
  TempTree tree;
  tree.file("drives/l:/ZANTRO/EXE/kelvast");
  tree.file("drives/c:/ZANTRO/EXE/kelvast");
  tree.file("drives/x:y/kelvast");
  tree.file("elsewhere/kelvast");
  fs::create_directory_symlink(tree.root() / "drives", tree.root() / "linked");
  const fs::path r = tree.root();
  struct Case {
    fs::path root;
    fs::path executable;
    const char* drive;
  } cases[] = {
      {r / "drives", r / "drives/l:/ZANTRO/EXE/kelvast", "L:"},
      {r / "drives", r / "drives/c:/ZANTRO/EXE/kelvast", "C:"},
      {r / "drives", r / "drives/l:/ZANTRO/../ZANTRO/EXE/kelvast", "L:"},
      {r / "drives", r / "drives/q:/not/there/yet", "Q:"},
      {r / "linked", r / "drives/l:/ZANTRO/EXE/kelvast", "L:"},  // the map's root is a link
      {r / "drives", r / "linked/l:/ZANTRO/EXE/kelvast", "L:"},  // the executable's path is
      {r / "drives", r / "drives/x:y/kelvast", "C:"},
      {r / "drives", r / "elsewhere/kelvast", "C:"},
      {r / "drives", r / "drives/l:", "C:"},
      {r / "drives", r / "drives", "C:"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DriveMap(c.root).ownDriveOf(c.executable), c.drive) << c.root << " " << c.executable;
}

// A tree with mixed-case names, three entries differing only in case, and an upper-case
// drive folder.
class Resolve : public ::testing::Test {
 protected:
  Resolve() : drives(tree.root() / "drives") {
    tree.file("drives/c:/Zantro/Rvq/CE1159/pm01/2024/11590124.fdb");
    tree.file("drives/l:/INS/zantro.ini");
    tree.file("drives/l:/Dup/abc.txt");
    tree.file("drives/l:/Dup/ABC.txt");
    tree.file("drives/l:/Dup/Abc.txt");
    tree.file("drives/M:/Data/a.txt");
  }
  fs::path under(const std::string& relative) const { return tree.root() / "drives" / relative; }

  TempTree tree;
  DriveMap drives;
};

TEST_F(Resolve, ExistingNamesIgnoringCaseAndTheMissingTailAsWritten) {
  struct Case {
    const char* path;
    const char* native;  // under <root>
  } cases[] = {
      {"C:\\ZANTRO\\RVQ\\CE1159\\PM01\\2024\\11590124.FDB", "c:/Zantro/Rvq/CE1159/pm01/2024/11590124.fdb"},
      {"c:/zantro/rvq/ce1159/PM01/2024/", "c:/Zantro/Rvq/CE1159/pm01/2024"},
      {"C:\\ZANTRO\\RVQ\\New\\Sub\\X.TXT", "c:/Zantro/Rvq/New/Sub/X.TXT"},
      {"C:\\ZANTRO\\RVQ\\NEW\\ce1159", "c:/Zantro/Rvq/NEW/ce1159"},  // not looked up past a missing part
      {"l:\\ins\\ZANTRO.INI", "l:/INS/zantro.ini"},
      {"L:\\INS\\..\\ins\\ZANTRO.INI", "l:/INS/zantro.ini"},  // ".." by the text, as on Windows
      {"L:\\..\\..\\ins\\ZANTRO.INI", "l:/INS/zantro.ini"},   // and never above the drive's root
      {"L:\\INS\\ZANTRO.INI\\X", "l:/INS/zantro.ini/X"},
      {"L:\\DUP\\abc.txt", "l:/Dup/abc.txt"},  // the exact name wins
      {"L:\\DUP\\Abc.txt", "l:/Dup/Abc.txt"},
      {"L:\\DUP\\ABC.txt", "l:/Dup/ABC.txt"},
      {"L:\\DUP\\aBC.TXT", "l:/Dup/ABC.txt"},  // no exact name: the smallest in byte order
      {"m:\\data\\A.TXT", "M:/Data/a.txt"},     // the drive folder itself is matched too
      {"Q:\\A\\B", "q:/A/B"},
  };
  for (const auto& c : cases) EXPECT_EQ(drives.resolve(c.path), under(c.native)) << c.path;
}

// However a drive path climbs, what it reaches on disk is inside its drive's folder,
// also when the drive folder is a link to a folder elsewhere.
TEST_F(Resolve, ADrivePathNeverLeavesItsDriveFolder) {
  tree.file("elsewhere/c/EXE/PADRAO.FDB");
  tree.file("elsewhere/EXE/PADRAO.FDB");  // beside the linked folder: what "C:\\..\\EXE" reaches natively
  fs::create_directory_symlink(tree.root() / "elsewhere/c", tree.root() / "drives/k:");
  const fs::path kFolder = fs::canonical(tree.root() / "elsewhere/c");
  const fs::path lFolder = fs::canonical(under("l:"));
  struct Case {
    const char* path;
    fs::path folder;
  } cases[] = {
      {"K:\\..\\EXE\\PADRAO.FDB", kFolder},
      {"K:\\..\\..\\..\\", kFolder},
      {"k:/EXE/../../../EXE/PADRAO.FDB", kFolder},
      {"L:\\INS\\..\\..\\drives\\c:", lFolder},
      {"L:..\\..", lFolder},
  };
  for (const auto& c : cases) {
    const fs::path reached = fs::weakly_canonical(drives.resolve(c.path));
    const fs::path inside = reached.lexically_relative(c.folder);
    EXPECT_FALSE(inside.empty() || *inside.begin() == "..") << c.path << " reaches " << reached;
  }
  EXPECT_EQ(fs::weakly_canonical(drives.resolve("K:\\..\\EXE\\PADRAO.FDB")), kFolder / "EXE/PADRAO.FDB");
}

TEST_F(Resolve, NativePathsAreMatchedIgnoringCaseToo) {
  const std::string root = (tree.root() / "drives").string();
  EXPECT_EQ(drives.resolve(root + "/C:/ZANTRO/RVQ/ce1159"), under("c:/Zantro/Rvq/CE1159"));
  EXPECT_EQ(drives.resolve(root + "\\l:\\ins\\new.ini"), under("l:/INS/new.ini"));
}

}  // namespace
