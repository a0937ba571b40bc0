#include "paths/replacing_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "paths/path_error.h"
#include "paths/temp_tree_for_tests.h"

namespace fs = std::filesystem;
using gen::sim_export::ReplacingFile;

namespace {

using paths::testing::contentOf;

void put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

std::size_t entries(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

}  // namespace

TEST(ReplacingFile, OldFileStaysUntilTheNewOneIsComplete) {
  paths::testing::TempTree tmp;
  const fs::path target = tmp.root() / "AP202401.CPF";
  put(target, "old content that is longer than the new one\r\n");
  {
    ReplacingFile file(target, "X:\\AP202401.CPF");
    file.write("new\r\n");
    EXPECT_EQ(contentOf(target), "old content that is longer than the new one\r\n") << "replaced before commit";
    EXPECT_TRUE(fs::exists(file.temporaryPath()));
    file.write("more\r\n");
    file.commit();
  }
  EXPECT_EQ(contentOf(target), "new\r\nmore\r\n");
  EXPECT_EQ(entries(tmp.root()), 1u) << "the temporary file is gone";
}

TEST(ReplacingFile, AbandonedOrFailedWritesLeaveTheOldFileAndNoTemporary) {
  paths::testing::TempTree tmp;
  const fs::path target = tmp.root() / "IR202401.CPF";
  put(target, "old\r\n");
  {
    ReplacingFile file(target, "IR202401.CPF");
    file.write("half a li");
    // An error elsewhere unwinds before commit.
  }
  EXPECT_EQ(contentOf(target), "old\r\n");
  EXPECT_EQ(entries(tmp.root()), 1u);

  // The move fails: the system's reason, with the path as written, and no file in the
  // target's place.
  const fs::path folder = tmp.root() / "out";
  fs::create_directory(folder);
  ReplacingFile file(folder / "AF202401.CPF", "out/AF202401.CPF");
  file.write("line\r\n");
#ifdef _WIN32
  // Windows does not let a folder go while a file in it is open (a POSIX system does):
  // the folder and the half-written file stay. Here a folder in the target's place
  // makes the move fail.
  std::error_code ec;
  fs::remove_all(folder, ec);
  EXPECT_TRUE(ec) << "a folder holding an open file was removed";
  EXPECT_TRUE(fs::exists(file.temporaryPath()));
  fs::create_directory(folder / "AF202401.CPF");
#else
  // The folder disappears while the file is written.
  fs::remove_all(folder);
#endif
  try {
    file.commit();
    FAIL() << "commit that could not move the file succeeded";
  } catch (const paths::PathError& e) {
    EXPECT_EQ(e.path(), "out/AF202401.CPF");
    EXPECT_NE(std::string(e.what()).find("out/AF202401.CPF"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::is_regular_file(folder / "AF202401.CPF"));
  EXPECT_FALSE(fs::exists(file.temporaryPath())) << "the temporary file is left behind";
}

TEST(ReplacingFile, MissingFolderIsAnErrorNamingThePath) {
  paths::testing::TempTree tmp;
  try {
    ReplacingFile file(tmp.root() / "nowhere" / "AP202401.CPF", "C:\\nowhere\\AP202401.CPF");
    FAIL() << "created a file in a missing folder";
  } catch (const paths::PathError& e) {
    EXPECT_NE(std::string(e.what()).find("C:\\nowhere\\AP202401.CPF"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(tmp.root() / "nowhere"));
}
