/*
 * Tests ReplacingFile. Writes go to a temporary file beside the target, and only commit puts it in
 * the target's place, so the old content survives until then. An object destroyed without commit
 * leaves the old file and no temporary. A failing commit or constructor throws paths::PathError
 * carrying the display name given as the second argument.
 */
#include "replacing_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "path_error.h"
#include "test_database.h"

namespace fs = std::filesystem;
using gen::sim_export::ReplacingFile;

namespace {

std::string contentOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// Counts every entry in the folder, so 1 means only the target remains and no temporary is left
// behind.
std::size_t entries(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

}  // namespace

TEST(ReplacingFile, OldFileStaysUntilTheNewOneIsComplete) {
  db::testing::TempFolder tmp;
  const fs::path target = tmp.path() / "AP202401.CPF";
  put(target, "old content that is longer than the new one\r\n");
  {
    ReplacingFile file(target, "X:\\AP202401.CPF");
    file.write("new\r\n");
    // The new content is shorter than the old, so an in-place overwrite would already show here.
    EXPECT_EQ(contentOf(target), "old content that is longer than the new one\r\n") << "replaced before commit";
    EXPECT_TRUE(fs::exists(file.temporaryPath()));
    file.write("more\r\n");
    file.commit();
  }
  EXPECT_EQ(contentOf(target), "new\r\nmore\r\n");
  EXPECT_EQ(entries(tmp.path()), 1u) << "the temporary file is gone";
}

TEST(ReplacingFile, AbandonedOrFailedWritesLeaveTheOldFileAndNoTemporary) {
  db::testing::TempFolder tmp;
  const fs::path target = tmp.path() / "IR202401.CPF";
  put(target, "old\r\n");
  {
    ReplacingFile file(target, "IR202401.CPF");
    file.write("half a li");
    // An error elsewhere unwinds before commit.
  }
  EXPECT_EQ(contentOf(target), "old\r\n");
  EXPECT_EQ(entries(tmp.path()), 1u);

  // The folder disappears while the file is written: the move fails with the
  // system's reason, and no file appears in its place.
  const fs::path folder = tmp.path() / "out";
  fs::create_directory(folder);
  ReplacingFile file(folder / "AF202401.CPF", "out/AF202401.CPF");
  file.write("line\r\n");
  // With the folder gone, the commit's move has nowhere to go.
  fs::remove_all(folder);
  try {
    file.commit();
    FAIL() << "commit into a removed folder succeeded";
  } catch (const paths::PathError& e) {
    EXPECT_EQ(e.path(), "out/AF202401.CPF");
    EXPECT_NE(std::string(e.what()).find("out/AF202401.CPF"), std::string::npos) << e.what();
  }
  // The failed commit must not leave a partial file at the target.
  EXPECT_FALSE(fs::exists(folder / "AF202401.CPF"));
}

TEST(ReplacingFile, MissingFolderIsAnErrorNamingThePath) {
  db::testing::TempFolder tmp;
  try {
    ReplacingFile file(tmp.path() / "nowhere" / "AP202401.CPF", "C:\\nowhere\\AP202401.CPF");
    FAIL() << "created a file in a missing folder";
  } catch (const paths::PathError& e) {
    EXPECT_NE(std::string(e.what()).find("C:\\nowhere\\AP202401.CPF"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos) << e.what();
  }
  // The constructor does not create missing folders.
  EXPECT_FALSE(fs::exists(tmp.path() / "nowhere"));
}
