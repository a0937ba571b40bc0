/*
 * Checks the database path rules on tables of paths: how the server prefix is split off, when it
 * is dropped, and which paths count as local. On POSIX it also maps drive paths through a
 * temporary drive map built with symbolic links and checks the errors that name missing or wrong
 * drive folders; on Windows it checks that paths go through unchanged.
 */
#include "paths/database_path.h"

#include <gtest/gtest.h>

#include "paths/path_error.h"
#include "paths/temp_tree_for_tests.h"

namespace {

TEST(DatabasePath, SplitsOffTheServerPrefix) {
  // The plain-path cases each hold a ':' that must not be taken as a host: an empty host before
  // '/', two slashes, a backslash, an empty port, or an unclosed '['.
  struct Case {
    const char* path;
    const char* server;
    const char* file;
  } cases[] = {
      {"localhost:/srv/b/x.fdb", "localhost", "/srv/b/x.fdb"},
      {"127.0.0.1/3051:/srv/x.fdb", "127.0.0.1/3051", "/srv/x.fdb"},
      {"srv/gds_db:C:\\X.FDB", "srv/gds_db", "C:\\X.FDB"},
      {"[::1]/3050:/srv/x.fdb", "[::1]/3050", "/srv/x.fdb"},
      {"[::1]:/srv/x.fdb", "[::1]", "/srv/x.fdb"},
      {"localhost:employee", "localhost", "employee"},
      {"C:\\ZANTRO\\X.FDB", "", "C:\\ZANTRO\\X.FDB"},
      {"D:/data/x.fdb", "", "D:/data/x.fdb"},
      {"/srv/b/x.fdb", "", "/srv/b/x.fdb"},
      {"/srv/odd:name.fdb", "", "/srv/odd:name.fdb"},
      {"a/b/c:x.fdb", "", "a/b/c:x.fdb"},
      {"dir\\x:y.fdb", "", "dir\\x:y.fdb"},
      {"host/:x.fdb", "", "host/:x.fdb"},
      {"[::1/x.fdb", "", "[::1/x.fdb"},
      {"x.fdb", "", "x.fdb"},
  };
  for (const auto& c : cases) {
    auto location = paths::splitServerPrefix(c.path);
    EXPECT_EQ(location.server, c.server) << c.path;
    EXPECT_EQ(location.file, c.file) << c.path;
  }
}

TEST(DatabasePath, DropsAServerPrefixOnlyInFrontOfAnAbsolutePosixPathWithoutCColon) {
  // The "C:" rule looks at the whole text, so a server path whose file part holds it keeps its
  // prefix, and a Windows file behind a server keeps it too.
  struct Case {
    const char* path;
    const char* result;
  } cases[] = {
      {"localhost:/srv/b/x.fdb", "/srv/b/x.fdb"},
      {"127.0.0.1/3051:/srv/x.fdb", "/srv/x.fdb"},
      {"[::1]/3050:/srv/x.fdb", "/srv/x.fdb"},
      {"C:\\ZANTRO\\RVQ\\X.FDB", "C:\\ZANTRO\\RVQ\\X.FDB"},
      {"D:\\ZANTRO\\RVQ\\X.FDB", "D:\\ZANTRO\\RVQ\\X.FDB"},
      {"server:D:\\ZANTRO\\X.FDB", "server:D:\\ZANTRO\\X.FDB"},
      {"server:/data/C:odd/X.FDB", "server:/data/C:odd/X.FDB"},  // holds "C:": taken as it is
      {"localhost:employee", "localhost:employee"},
      {"/srv/b/x.fdb", "/srv/b/x.fdb"},
      {"x.fdb", "x.fdb"},
  };
  for (const auto& c : cases) EXPECT_EQ(paths::dropServerPrefix(c.path), c.result) << c.path;
}

TEST(DatabasePath, LocalMeansInProcessOrThisMachine) {
  // The host is compared without its port and without regard to case; a name that only starts with
  // localhost is remote.
  struct Case {
    const char* path;
    bool local;
  } cases[] = {
      {"C:\\ZANTRO\\X.FDB", true},       {"/srv/x.fdb", true},
      {"localhost:C:\\X.FDB", true},     {"LocalHost/3050:C:\\X.FDB", true},
      {"127.0.0.1/3055:/tmp/x.fdb", true}, {"[::1]:/tmp/x.fdb", true},
      {"server2:C:\\X.FDB", false},      {"10.0.0.5/3050:/srv/x.fdb", false},
      {"localhost2:/srv/x.fdb", false},
  };
  for (const auto& c : cases) EXPECT_EQ(paths::isLocalDatabasePath(c.path), c.local) << c.path;
}

#ifdef _WIN32
// The drive letters are the system's own: the client gets every path as written (a
// drive path of this machine is not refused for its ':', as it is on POSIX, where the
// engine reads it as host:path).
TEST(DatabasePath, OnWindowsThePathGoesToTheClientAsWritten) {
  // DriveMap::fromEnvironment on Windows carries an empty root, and every path, remote or local,
  // comes back as written.
  for (const char* path : {"C:\\ZANTRO\\RVQ\\11590124.FDB", "localhost:C:\\ZANTRO\\RVQ\\11590124.FDB",
                           "localhost/3050:c:\\zantro\\x.fdb", "server2:C:\\ZANTRO\\X.FDB", "x.fdb"})
    EXPECT_EQ(paths::mapLocalDatabasePath(paths::DriveMap::fromEnvironment(), path), path);
  EXPECT_EQ(paths::databaseFileOnThisMachine(paths::DriveMap::fromEnvironment(), "L:\\RVQ\\11590124.FDB"),
            "L:\\RVQ\\11590124.FDB");
}
#else  // the POSIX drive mapping: drive folders that are symbolic links
TEST(DatabasePath, MapsDriveLettersOfLocalDatabasesOnly) {
  paths::testing::TempTree tree;
  tree.file("drives/drive_c/Zantro/Rvq/11590124.fdb");
  // The drive folder "c:" is a relative link to "drive_c", so the real path the engine gets has no
  // ':'.
  std::filesystem::create_directory_symlink("drive_c", tree.root() / "drives/c:");
  paths::DriveMap drives(tree.root() / "drives");
  // The engine gets the real path: the drive folder's link is followed.
  const std::string mapped = (tree.root() / "drives/drive_c/Zantro/Rvq/11590124.fdb").string();
  struct Case {
    std::string path;
    std::string result;
  } cases[] = {
      {"C:\\ZANTRO\\RVQ\\11590124.FDB", mapped},
      {"localhost:C:\\ZANTRO\\RVQ\\11590124.FDB", "localhost:" + mapped},
      {"localhost/3050:c:\\zantro\\rvq\\11590124.fdb", "localhost/3050:" + mapped},
      {"server2:C:\\ZANTRO\\RVQ\\11590124.FDB", "server2:C:\\ZANTRO\\RVQ\\11590124.FDB"},
      {"127.0.0.1/3055:/tmp/x.fdb", "127.0.0.1/3055:/tmp/x.fdb"},
      {"/srv/x.fdb", "/srv/x.fdb"},
  };
  for (const auto& c : cases) EXPECT_EQ(paths::mapLocalDatabasePath(drives, c.path), c.result) << c.path;
}

TEST(DatabasePath, ARealPathWithAColonIsRefusedWithAdvice) {
  paths::testing::TempTree tree;
  tree.file("drives/l:/RVQ/11590124.fdb");  // a real folder named "l:", not a link
  paths::DriveMap drives(tree.root() / "drives");
  try {
    // The lower-case drive folder is found for the upper-case letter, so the refusal comes from
    // the real path's ':', and its message carries the link advice and the path as given.
    paths::mapLocalDatabasePath(drives, "L:\\RVQ\\11590124.FDB");
    FAIL() << "a path the engine would read as host:path was handed on";
  } catch (const paths::PathError& e) {
    EXPECT_NE(std::string(e.what()).find("symbolic link"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("L:\\RVQ\\11590124.FDB"), std::string::npos) << e.what();
  }
}

// Each missing or wrong drive folder is named, with what to do, instead of a wrong cause.
TEST(DatabasePath, DriveFoldersThatAreNotThereAreNamed) {
  // Three maps fail at successive checks: a root that does not exist, a root that is a file, and a
  // root holding only a "d:" folder, so drive C: is unmapped.
  paths::testing::TempTree tree;
  tree.file("drives-file", "not a folder");
  tree.folder("drives/d:");
  const struct {
    paths::DriveMap drives;
    const char* found;
  } cases[] = {
      {paths::DriveMap(tree.root() / "no-drives"), "não existe; crie-a com a unidade C:"},
      {paths::DriveMap(tree.root() / "drives-file"), "não é uma pasta; aponte ZANTRO_DRIVES"},
      {paths::DriveMap(tree.root() / "drives"), "a unidade C: não está mapeada"},
      // Neither ZANTRO_DRIVES nor HOME set: no folder to name, the settings instead.
      {paths::DriveMap::unset(), "nenhuma pasta das unidades foi definida: defina ZANTRO_DRIVES (a pasta das unidades) ou HOME"},
  };
  for (const auto& c : cases) {
    try {
      paths::mapLocalDatabasePath(c.drives, "C:\\ZANTRO\\X.FDB");
      // ADD_FAILURE rather than FAIL, so the remaining cases still run.
      ADD_FAILURE() << c.drives.root() << ": accepted";
    } catch (const paths::PathError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.found), std::string::npos) << message;
      EXPECT_NE(message.find("C:\\ZANTRO\\X.FDB"), std::string::npos) << message;
      // The folder checks must fire before the real-path check, so no case gets the ':' message.
      EXPECT_EQ(message.find("contains ':'"), std::string::npos) << message;
      // An unset map's placeholder root must not appear in the message, which names the settings
      // instead.
      if (!c.drives.isSet()) {
        EXPECT_EQ(message.find(c.drives.root().string()), std::string::npos) << message;
      }
    }
  }
}

#endif

}  // namespace
