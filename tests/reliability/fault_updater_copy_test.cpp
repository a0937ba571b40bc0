// The updater failing in the middle of a copy, for real: the real program (kelvast
// --headless) copying a release file larger than the room it has, once under a
// file-size limit and once onto a small file system that fills up. The destination is
// never half-written (an old file stays as it was, a new one does not appear), no
// temporary copy is left, the version files are kept, nothing is recorded, and the
// failure is shown.
#include <gtest/gtest.h>

#include <memory>

#include "support/child_process.h"
#include "support/programs.h"
#include "support/small_filesystem.h"
#include "fb/statement.h"
#include "fb/testing/test_database.h"
#include "updater/testing/updater_fixture.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;
using updater::testing::Place;
using updater::testing::releaseMarker;
using updater::testing::versionLine;
using updater::testing::Workstation;

constexpr std::size_t kBigFile = 8u << 20;  // the release file that does not fit
constexpr std::size_t kRoom = 4u << 20;     // the room it gets

std::vector<std::string> temporaryCopies(const fs::path& root) {
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.path().filename().string().find(".kelvast-") != std::string::npos) found.push_back(e.path().string());
  return found;
}

std::string installedVersion(const Workstation& w) {
  db::Connection c = db::Connection::attach(db::testing::paramsFor(db::testing::Engine::Embedded, w.databaseFile()));
  db::Statement st(c, "select VERSAO_SYS from TB_VERSOES");
  std::string v = st.openFirst() ? st.asText(0) : "<none>";
  st.close();
  c.commit();
  return v;
}

enum class Room { FileSizeLimit, SmallFileSystem };

// A local workstation (drive C:) with release 2503-B waiting: a big program that
// replaces an old one, and a small file beside it.
void runCopyFailure(Room room) {
  Workstation w(Place::Local);
  w.createDatabase("2503-A");
  const std::string destinationFolder = room == Room::SmallFileSystem ? "\\BIN" : "\\EXE";
  std::unique_ptr<SmallFileSystem> disk;
  if (room == Room::SmallFileSystem) {
    std::string whyNot;
    disk = SmallFileSystem::mount(w.native(w.base + destinationFolder), kRoom, whyNot);
    if (!disk) GTEST_SKIP() << whyNot;
  }
  const std::string big = w.base + "\\EML\\BIG.EXE", oldBig = w.base + destinationFolder + "\\BIG.EXE";
  w.write(big, std::string(kBigFile, 'N'));
  w.write(oldBig, "old program");
  w.write(w.base + "\\EML\\SMALL.TXT", "small");
  w.write(w.base + "\\TXT\\release.txt", releaseMarker("R1", "14/03/2025", "2503-B", "x"));
  w.write(w.releaseFolder + "2503-B.VER", versionLine('S', "\\EML\\BIG.EXE", destinationFolder + "\\BIG.EXE") +
                                              versionLine('S', "\\EML\\SMALL.TXT", "\\EXE\\SMALL.TXT"));

  ChildCommand childRun;
  childRun.program = kelvastPath();
  childRun.arguments = {"--headless"};
  childRun.workingDirectory = w.native("C:\\ZANTRO\\EXE");
  childRun.environment["ZANTRO_DRIVES"] = w.drives().root().string();
  childRun.environment["KELVAST_VERSION_PAGE"] = "";
  if (room == Room::FileSizeLimit) childRun.fileSizeLimit = kRoom;
  const ChildResult r = runChild(childRun);

  ASSERT_TRUE(r.exited()) << r.describe();
  EXPECT_EQ(r.exitStatus, 1) << r.describe();
  // The paths as the program names them (their form is another test's matter).
  const std::string destinationEnd = destinationFolder.substr(1) + "\\BIG.EXE";
  bool shown = false;
  for (const std::string& line : linesWith(r.err, "[Kelvast] Erro ao copiar "))
    shown = shown || (line.find("EML\\BIG.EXE para ") != std::string::npos && line.size() > destinationEnd.size() &&
                      line.compare(line.size() - destinationEnd.size(), destinationEnd.size(), destinationEnd) == 0);
  EXPECT_TRUE(shown) << r.describe();
  EXPECT_FALSE(linesWith(r.err, room == Room::FileSizeLimit ? "File too large" : "No space left on device").empty())
      << r.describe();
  EXPECT_FALSE(linesWith(r.err, "Não concluída").empty()) << r.describe();
  EXPECT_EQ(w.read(oldBig), "old program");
  EXPECT_EQ(w.read(big).size(), kBigFile);  // the source stays for the next attempt
  EXPECT_EQ(temporaryCopies(w.drives().root()), std::vector<std::string>{});
  EXPECT_TRUE(w.exists(w.releaseFolder + "2503-B.VER"));
  EXPECT_TRUE(w.exists(w.base + "\\TXT\\release.txt"));
  EXPECT_TRUE(w.releaseRows().empty());
  EXPECT_EQ(installedVersion(w), "2503-A");
  EXPECT_EQ(w.read(w.base + "\\EXE\\SMALL.TXT"), "small");  // the other line was still carried out
}

TEST(Faults, TheUpdatersCopyStoppedByAFileSizeLimit) { runCopyFailure(Room::FileSizeLimit); }
TEST(Faults, TheUpdatersCopyOntoAFileSystemThatFillsUp) { runCopyFailure(Room::SmallFileSystem); }

}  // namespace
}  // namespace reliability
