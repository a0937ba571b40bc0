// Windows path texts as the programs write them, through the file operations, on both
// builds: on Windows a real drive letter (the temporary folder's own, e.g. "C:"), on
// POSIX a drive folder of the drive map (<root>/t:). What Windows does with "..", ".",
// the case of names and of the drive letter, and either separator is what is right, and
// the POSIX mapping must reach the same file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "paths/files.h"
#include "paths/path_error.h"
#include "paths/path_text.h"
#include "paths/temp_tree_for_tests.h"

namespace fs = std::filesystem;
using paths::Files;
using paths::testing::contentOf;
using paths::testing::TempTree;

namespace {

class DrivePaths : public ::testing::Test {
 protected:
  DrivePaths() : files(drives()) {
#ifdef _WIN32
    base_ = tree.root();
    const std::string native = tree.root().string();
    const auto letter = paths::driveOf(native);
    if (!letter || native.size() < 3 || !paths::isSeparator(native[2]))
      throw std::runtime_error("the temporary folder has no drive letter: " + native);
    drive_ = std::string{*letter};
    inner_ = native.substr(2);  // "\users\...\zpaths-N"
    for (char& c : inner_)
      if (c == '/') c = '\\';
#else
    base_ = tree.folder("drives/t:");
    drive_ = "T";
#endif
    write("Body/2024/Key.220", "key");
  }

  paths::DriveMap drives() const {
#ifdef _WIN32
    return paths::DriveMap(fs::path{});  // every path is the system's own
#else
    return paths::DriveMap(tree.root() / "drives");
#endif
  }

  void write(const std::string& relative, const std::string& content) const {
    fs::create_directories((base_ / relative).parent_path());
    std::ofstream(base_ / relative, std::ios::binary) << content;
  }

  // The Windows path text of a template: "{D}" the drive letter upper-case, "{d}" lower
  // case, "{I}" the folders between the drive's root and the test's folder ("" on POSIX,
  // where the test's folder is the drive's root).
  std::string text(std::string pattern) const {
    for (std::size_t at; (at = pattern.find('{')) != std::string::npos;) {
      const char key = pattern[at + 1];
      const std::string by = key == 'D'   ? drive_
                             : key == 'd' ? std::string{static_cast<char>(drive_[0] - 'A' + 'a')}
                                          : inner_;
      pattern.replace(at, 3, by);
    }
    return pattern;
  }

  TempTree tree;
  Files files;
  fs::path base_;
  std::string drive_;
  std::string inner_;
};

TEST_F(DrivePaths, DotsCaseAndSeparatorsReachTheSameFile) {
  const char* cases[] = {
      "{D}:{I}\\Body\\2024\\Key.220",
      "{D}:{I}\\BODY\\2024\\KEY.220",     // names in any case
      "{d}:{I}\\body\\2024\\key.220",     // the drive letter too
      "{D}:{I}/Body/2024/Key.220",        // either separator
      "{D}:{I}\\Body/2024\\\\Key.220",    // mixed, and doubled
      "{D}:{I}\\Body\\.\\2024\\.\\Key.220",
      "{D}:{I}\\Body\\2024\\..\\2024\\Key.220",
      "{D}:{I}\\Nowhere\\..\\Body\\2024\\Key.220",  // ".." by the text: the folder before it need not exist
      "{D}:\\..\\..{I}\\Body\\2024\\Key.220",        // ".." at the drive's root stays there
  };
  for (const char* pattern : cases) {
    const std::string path = text(pattern);
    EXPECT_TRUE(files.isFile(path)) << path;
    EXPECT_EQ(files.readAll(path), "key") << path;
  }
  EXPECT_FALSE(files.exists(text("{D}:{I}\\Body\\2024\\Key.221")));
  EXPECT_TRUE(files.isFolder(text("{d}:{I}/BODY/2024/")));
}

TEST_F(DrivePaths, WrittenThroughAnyCaseIntoTheExistingFile) {
  {
    auto out = files.createForWriting(text("{d}:{I}\\BODY\\2024\\KEY.220"));
    out << "replaced";
  }
  EXPECT_EQ(contentOf(base_ / "Body/2024/Key.220"), "replaced");
  {
    auto out = files.createForWriting(text("{D}:{I}\\body\\2024\\..\\New.TXT"));  // a new file: its written name
    out << "new";
  }
  EXPECT_EQ(files.listFiles(text("{D}:{I}\\BODY"), "*.txt"), std::vector<std::string>{"New.TXT"});
  files.copyFile(text("{D}:{I}\\body\\new.txt"), text("{D}:{I}/BODY/2024/key.220"), Files::CopyMode::Overwrite);
  EXPECT_EQ(contentOf(base_ / "Body/2024/Key.220"), "new");
  EXPECT_EQ(files.listFiles(text("{D}:{I}\\Body\\2024"), "*.*"), std::vector<std::string>{"Key.220"});
}

TEST_F(DrivePaths, AMissingFileIsAnErrorNamingThePathAsWritten) {
  const std::string path = text("{D}:{I}\\BODY\\2025\\KEY.220");
  try {
    files.readAll(path);
    FAIL() << "read a missing file";
  } catch (const paths::PathError& e) {
    EXPECT_EQ(e.path(), path);
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
}

#ifdef _WIN32
// Windows' own path forms, as the offices use them, through the file operations. A
// path text is 8-bit in the system's ANSI code page (Windows-1252 in Brazil), as the
// programs get their arguments. Under Wine: a share is a folder Wine maps
// (dosdevices/unc/SERVER/SHARE), named by ZANTRO_TEST_UNC ("\\server\share" and its
// has no 260-character limit, so the long path proves only that the
// path layer sets none of its own.
TEST_F(DrivePaths, SharesAccentsAndLongPathsReachTheirFiles) {
  const std::string accented = "Prefeitura de S\xE3o Jo\xE3o\\CORA\xC7\xC3O.220";
  std::string deep;
  while (deep.size() < 300) deep += "\\Pasta de pagamento";
  struct Case {
    const char* what;
    std::string folder;  // Windows path text of a folder that exists
  };
  std::vector<Case> cases = {{"a drive path", text("{D}:{I}")}};
  if (const char* share = std::getenv("ZANTRO_TEST_UNC")) cases.push_back({"a share", share});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& relative : {accented, deep.substr(2) + "\\Key.220"}) {
      const std::string path = c.folder + "\\" + relative;
      files.createFolders(paths::splitPath(path));
      files.createForWriting(path) << "written";
      EXPECT_TRUE(files.isFile(path)) << path;
      EXPECT_EQ(files.readAll(path), "written") << path;
      files.deleteFile(path);
      EXPECT_FALSE(files.exists(path)) << path;
    }
    // The accented name is the system's: written through Windows' own wide names.
    const fs::path wide = fs::path(c.folder) / fs::path(L"Prefeitura de S\u00e3o Jo\u00e3o") / L"CORA\u00c7\u00c3O.220";
    std::ofstream(wide, std::ios::binary) << "wide";
    EXPECT_EQ(files.readAll(c.folder + "\\" + accented), "wide");
    EXPECT_EQ(files.listFiles(c.folder + "\\prefeitura de s\xe3o jo\xe3o", "*.220"),
              std::vector<std::string>{"CORA\xC7\xC3O.220"});
    EXPECT_GT(deep.size() + c.folder.size(), 260u);
  }
}
#endif

}  // namespace
