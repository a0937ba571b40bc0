/*
 * Checks Files against a temporary tree whose "drives" folder holds one sub-folder per mapped
 * drive (here "c:"), so Windows path texts written in any case must resolve to the names stored on
 * disk. Each test calls a Files method with a written path and then inspects the tree directly
 * through under(), which skips the mapping. Error tests go through errorOf, which returns the
 * PathError message, and look in it for the written path and a reason phrase. The fixture's names
 * differ in case from the paths the tests write, so matching by bytes alone would fail them.
 */
#include "paths/files.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>  // mkfifo
#endif

#include <functional>

#include "paths/path_error.h"
#include "paths/temp_tree_for_tests.h"

namespace fs = std::filesystem;
using paths::Files;
using paths::PathError;
using paths::testing::contentOf;
using paths::testing::TempTree;
using CopyMode = paths::Files::CopyMode;

namespace {

// A release folder with version files, programs and a sub-folder, in mixed case.
class FilesTest : public ::testing::Test {
 protected:
  // The map is made on the drives folder before the body creates anything in it; the tests only
  // need the files to exist by the time a method is called.
  FilesTest() : files(paths::DriveMap(tree.root() / "drives")) {
    tree.file("drives/c:/Zantro/Eml/2503-B.VER", "B");
    tree.file("drives/c:/Zantro/Eml/2503-a.ver", "a");
    tree.file("drives/c:/Zantro/Eml/readme.txt", "r");
    tree.file("drives/c:/Zantro/Eml/BRENLO.EXE", "brenlo new");
    tree.file("drives/c:/Zantro/Eml/old.exe", "old");
    tree.folder("drives/c:/Zantro/Eml/sub.VER");
    tree.file("drives/c:/Zantro/Exe/Brenlo.exe", "brenlo old");
  }
  // Gives the native path below the drive root with no case matching, so a test can check the
  // exact stored name; for example, under("c:/Zantro/Exe/BRENLO.EXE") must not exist after a write
  // through "C:\\ZANTRO\\EXE\\BRENLO.EXE".
  fs::path under(const std::string& relative) const { return tree.root() / "drives" / relative; }

  // The message of the PathError that op throws; fails the test when it throws none.
  template <class Op>
  std::string errorOf(Op op) {
    // Any other exception type escapes and fails the test on its own.
    try {
      op();
    } catch (const PathError& e) {
      return e.what();
    }
    // A call that returns normally records a failure and gives an empty message, so the caller's
    // find checks fail as well.
    ADD_FAILURE() << "no PathError";
    return {};
  }

  // Declared before files because members are built in declaration order, and files' initializer
  // reads tree.root(), so the folder must exist first.
  TempTree tree;
  Files files;
};

// Drive L has no folder under the drives root, so every query on it answers false instead of
// throwing.
TEST_F(FilesTest, ExistenceIgnoresCase) {
  struct Case {
    const char* path;
    bool exists, isFile, isFolder;
  } cases[] = {
      {"C:\\ZANTRO\\EML\\2503-A.VER", true, true, false},
      {"c:\\zantro\\eml", true, false, true},
      {"C:\\ZANTRO\\EML\\SUB.VER", true, false, true},
      {"C:\\ZANTRO\\EML\\2503-C.VER", false, false, false},
      {"L:\\INS\\ZANTRO.INI", false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(files.exists(c.path), c.exists) << c.path;
    EXPECT_EQ(files.isFile(c.path), c.isFile) << c.path;
    EXPECT_EQ(files.isFolder(c.path), c.isFolder) << c.path;
  }
}

// The trailing separator in the first case and the forward slashes in the second reach the same
// folder; sub.VER is a folder, so neither "*.VER" nor "*.*" lists it.
TEST_F(FilesTest, ListsMatchingFilesSortedWithoutRegardToCase) {
  struct Case {
    const char* folder;
    const char* pattern;
    std::vector<std::string> names;
  } cases[] = {
      {"C:\\ZANTRO\\EML\\", "*.VER", {"2503-a.ver", "2503-B.VER"}},  // byte order would swap them
      {"c:/zantro/eml", "*.EXE", {"BRENLO.EXE", "old.exe"}},
      {"C:\\ZANTRO\\EML", "*.*", {"2503-a.ver", "2503-B.VER", "BRENLO.EXE", "old.exe", "readme.txt"}},
      {"C:\\ZANTRO\\EML", "*.FDB", {}},
      {"C:\\ZANTRO\\NOWHERE", "*.VER", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(files.listFiles(c.folder, c.pattern), c.names) << c.folder << c.pattern;
}

// Reading and replacing go through the stored name Brenlo.exe, a missing name is created as
// written, and a later read in other case finds it.
TEST_F(FilesTest, ReadsAndWritesThroughExistingNames) {
  EXPECT_EQ(files.readAll("C:\\ZANTRO\\EML\\BRENLO.exe"), "brenlo new");
  {
    // The block scope closes the stream, so its bytes are on disk before contentOf reads them
    // back.
    auto out = files.createForWriting("C:\\ZANTRO\\EXE\\BRENLO.EXE");  // replaces Brenlo.exe
    out << "replaced";
  }
  EXPECT_EQ(contentOf(under("c:/Zantro/Exe/Brenlo.exe")), "replaced");
  EXPECT_FALSE(fs::exists(under("c:/Zantro/Exe/BRENLO.EXE")));
  {
    auto out = files.createForWriting("c:\\zantro\\exe\\NEW.TXT");  // a new file keeps its written name
    out << "new";
  }
  EXPECT_EQ(contentOf(under("c:/Zantro/Exe/NEW.TXT")), "new");
  std::string line;
  auto in = files.openForReading("C:\\ZANTRO\\EXE\\new.txt");
  std::getline(in, line);
  EXPECT_EQ(line, "new");
}

TEST_F(FilesTest, OpenErrorsNameThePathAndTheReason) {
  std::string missing = errorOf([&] { files.openForReading("L:\\INS\\ZANTRO.INI"); });
  EXPECT_NE(missing.find("L:\\INS\\ZANTRO.INI"), std::string::npos) << missing;
  // Besides the written text, the message names where it mapped: the drive folder "l:" under the
  // drives root, with the missing names kept as written.
  EXPECT_NE(missing.find(under("l:/INS/ZANTRO.INI").string()), std::string::npos) << missing;
  EXPECT_NE(missing.find("No such file or directory"), std::string::npos) << missing;

  // A folder at the path is reported as a folder rather than as a plain open failure.
  std::string folder = errorOf([&] { files.openForReading("C:\\ZANTRO\\EML"); });
  EXPECT_NE(folder.find("folder"), std::string::npos) << folder;

  std::string noFolder = errorOf([&] { files.createForWriting("C:\\ZANTRO\\MISSING\\X.TXT"); });
  EXPECT_NE(noFolder.find("C:\\ZANTRO\\MISSING\\X.TXT"), std::string::npos) << noFolder;
  EXPECT_NE(noFolder.find("No such file or directory"), std::string::npos) << noFolder;

  try {
    files.readAll("C:\\NONE.TXT");
    FAIL() << "no PathError";
  } catch (const PathError& e) {
    // path() carries the text exactly as written, without the mapped location.
    EXPECT_EQ(e.path(), "C:\\NONE.TXT");
  }
}

TEST_F(FilesTest, CopyFailsOrOverwritesAsAsked) {
  // FailIfExists onto a new name: copied under the written name.
  files.copyFile("C:\\ZANTRO\\EML\\OLD.EXE", "C:\\ZANTRO\\EXE\\OLD.EXE", CopyMode::FailIfExists);
  EXPECT_EQ(contentOf(under("c:/Zantro/Exe/OLD.EXE")), "old");

  // FailIfExists onto an existing file written in other case: refused, destination kept.
  std::string exists = errorOf([&] {
    files.copyFile("C:\\ZANTRO\\EML\\BRENLO.EXE", "C:\\ZANTRO\\EXE\\BRENLO.EXE", CopyMode::FailIfExists);
  });
  EXPECT_NE(exists.find("C:\\ZANTRO\\EML\\BRENLO.EXE"), std::string::npos) << exists;
  EXPECT_NE(exists.find("C:\\ZANTRO\\EXE\\BRENLO.EXE"), std::string::npos) << exists;
  EXPECT_NE(exists.find("exists"), std::string::npos) << exists;
  EXPECT_EQ(contentOf(under("c:/Zantro/Exe/Brenlo.exe")), "brenlo old");

  // Overwrite replaces the existing file itself, not a second one with the written name.
  files.copyFile("C:\\ZANTRO\\EML\\BRENLO.EXE", "C:\\ZANTRO\\EXE\\BRENLO.EXE", CopyMode::Overwrite);
  // The stored name keeps its case and gets the new bytes; no second file appears beside it.
  EXPECT_EQ(contentOf(under("c:/Zantro/Exe/Brenlo.exe")), "brenlo new");
  EXPECT_FALSE(fs::exists(under("c:/Zantro/Exe/BRENLO.EXE")));
}

TEST_F(FilesTest, CopyErrorsNameTheCause) {
  struct Case {
    const char* from;
    const char* to;
    const char* reason;
  } cases[] = {
      {"C:\\ZANTRO\\EML\\NONE.EXE", "C:\\ZANTRO\\EXE\\NONE.EXE", "the source does not exist"},
      {"C:\\ZANTRO\\EML\\SUB.VER", "C:\\ZANTRO\\EXE\\SUB.VER", "the source is not a file"},
      {"C:\\ZANTRO\\EML\\OLD.EXE", "C:\\ZANTRO\\MISSING\\OLD.EXE", "No such file or directory"},
  };
  // Every case runs under both modes, since a missing source, a folder source or a missing
  // destination folder fails whichever mode is asked.
  for (auto mode : {CopyMode::FailIfExists, CopyMode::Overwrite}) {
    for (const auto& c : cases) {
      std::string message = errorOf([&] { files.copyFile(c.from, c.to, mode); });
      // Both paths must appear, because either side can be the cause.
      EXPECT_NE(message.find(c.from), std::string::npos) << message;
      EXPECT_NE(message.find(c.to), std::string::npos) << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
  }
}

TEST_F(FilesTest, DeleteRemovesOnlyAnExistingFile) {
  // Deleting through a name in other case removes the stored file, so the first case below, the
  // same path again, fails as missing.
  files.deleteFile("c:\\zantro\\eml\\2503-A.VER");
  EXPECT_FALSE(fs::exists(under("c:/Zantro/Eml/2503-a.ver")));

  struct Case {
    const char* path;
    const char* reason;
  } cases[] = {
      {"C:\\ZANTRO\\EML\\2503-A.VER", "no such file"},
      {"C:\\ZANTRO\\EML\\SUB.VER", "it is a folder"},
  };
  for (const auto& c : cases) {
    std::string message = errorOf([&] { files.deleteFile(c.path); });
    EXPECT_NE(message.find(c.path), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
  }
  // The refused delete leaves the folder where it was.
  EXPECT_TRUE(fs::is_directory(under("c:/Zantro/Eml/sub.VER")));
}

TEST_F(FilesTest, SystemRefusalsReachTheCaller) {
  // A file where a folder should be: the system's own reason comes back.
  struct Case {
    const char* path;
    const char* reason;
    // A std::function lets one array hold a different operation per case; each lambda captures the
    // fixture by reference and acts on its own Files.
    std::function<void()> op;
  } cases[] = {
      {"C:\\ZANTRO\\EML\\OLD.EXE\\X.TXT", "Not a directory",
       [&] { files.createForWriting("C:\\ZANTRO\\EML\\OLD.EXE\\X.TXT"); }},
      {"C:\\ZANTRO\\EML\\OLD.EXE", "Not a directory",
       [&] { files.listFiles("C:\\ZANTRO\\EML\\OLD.EXE", "*.*"); }},
      {"C:\\ZANTRO\\EML\\OLD.EXE\\X", "no such file",
       [&] { files.deleteFile("C:\\ZANTRO\\EML\\OLD.EXE\\X"); }},
  };
  for (const auto& c : cases) {
    // Op is deduced as std::function here, so errorOf calls it like any lambda.
    std::string message = errorOf(c.op);
    EXPECT_NE(message.find(c.path), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
  }
}

TEST_F(FilesTest, CreatesMissingFoldersUnderExistingNames) {
  // New and Deeper are created in the written case below the stored Zantro/Eml; the next call
  // matches New in other case and creates nothing.
  files.createFolders("c:\\zantro\\EML\\New\\Deeper");
  EXPECT_TRUE(fs::is_directory(under("c:/Zantro/Eml/New/Deeper")));
  files.createFolders("C:\\ZANTRO\\EML\\NEW");  // exists already in other case: nothing happens
  EXPECT_FALSE(fs::exists(under("c:/Zantro/Eml/NEW")));
  // A file already at the path cannot become a folder, so this throws naming the written path.
  std::string onFile = errorOf([&] { files.createFolders("C:\\ZANTRO\\EML\\OLD.EXE"); });
  EXPECT_NE(onFile.find("C:\\ZANTRO\\EML\\OLD.EXE"), std::string::npos) << onFile;
}

}  // namespace

#ifndef _WIN32  // FIFOs and symbolic links made by the test are this platform's own
// An accounting file that may be absent: a regular file is there or nothing is; any
// other kind of thing in its place is an error naming the path, never "absent", and a
// FIFO is not opened (the test would hang if it were).
TEST_F(FilesTest, AnOptionalFileIsARegularFileOrNothing) {
  // Each name below holds a different kind of thing: a folder, a FIFO, a link to nothing, two
  // links pointing at each other, and a link to a real file.
  tree.folder("drives/c:/Body/2024/KEY.220");
  // ASSERT stops the test here, because without the FIFO the later case would not test one.
  ASSERT_EQ(::mkfifo(under("c:/Body/2024/KEY.240").c_str(), 0600), 0);
  fs::create_symlink(under("c:/Body/2024/gone.100"), under("c:/Body/2024/KEY.100"));
  fs::create_symlink(under("c:/Body/2024/LOOP.B"), under("c:/Body/2024/LOOP.A"));
  fs::create_symlink(under("c:/Body/2024/LOOP.A"), under("c:/Body/2024/LOOP.B"));
  tree.file("drives/c:/Body/2024/REAL.220", "x");
  fs::create_symlink(under("c:/Body/2024/REAL.220"), under("c:/Body/2024/LINKED.220"));
  // A link to a regular file counts as that file; a missing name or a missing folder gives false,
  // not an error.
  EXPECT_TRUE(files.hasReadableFile("C:\\BODY\\2024\\REAL.220"));
  EXPECT_TRUE(files.hasReadableFile("C:\\BODY\\2024\\LINKED.220"));
  EXPECT_FALSE(files.hasReadableFile("C:\\BODY\\2024\\MISSING.220"));
  EXPECT_FALSE(files.hasReadableFile("C:\\NOFOLDER\\KEY.220"));
  const struct {
    const char* path;
    const char* found;
  } cases[] = {
      {"C:\\BODY\\2024\\KEY.220", "é uma pasta"},
      {"C:\\BODY\\2024\\KEY.240", "não é um arquivo comum"},
      {"C:\\BODY\\2024\\KEY.100", "link simbólico para um arquivo que não existe"},
      {"C:\\BODY\\2024\\LOOP.A", "laço de links"},
  };
  for (const auto& c : cases) {
    // Each message must name the written path and contain the phrase for what was found there.
    const std::string message = errorOf([&] { files.hasReadableFile(c.path); });
    EXPECT_NE(message.find(c.path), std::string::npos) << message;
    EXPECT_NE(message.find(c.found), std::string::npos) << message;
  }
}
#endif
