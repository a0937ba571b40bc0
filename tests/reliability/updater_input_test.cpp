// The updater's own inputs damaged: version files of garbage, cut short, with NUL and
// control bytes, over-long lines and paths that try to leave the base folder; release
// markers of garbage or with impossible dates; network INI files empty, cut short,
// binary, or naming a folder above its drive's root. In every case: a clear message
// where the rules give one, no file outside the base folder touched, the version files
// of a run that did not complete kept, and nothing recorded that was not read whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <random>

#include "support/child_process.h"
#include "support/programs.h"
#include "updater/release_marker.h"
#include "fb/statement.h"
#include "fb/testing/test_database.h"
#include "updater/testing/updater_fixture.h"
#include "updater/version_file.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;
using updater::RunResult;
using updater::testing::Place;
using updater::testing::releaseMarker;
using updater::testing::versionLine;
using updater::testing::Workstation;
using namespace std::string_literals;

using Tree = std::map<std::string, std::string>;  // relative path -> content ("<folder>", "<link>")

// Everything under root except what lies under skip (relative paths).
Tree treeOf(const fs::path& root, const std::vector<std::string>& skip) {
  Tree tree;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string relative = it->path().lexically_relative(root).string();
    bool skipped = false;
    for (const std::string& s : skip) skipped = skipped || relative.rfind(s, 0) == 0;
    if (skipped) continue;
    if (it->is_symlink())
      tree[relative] = "<link>";
    else if (it->is_directory())
      tree[relative] = "<folder>";
    else
      tree[relative] = fileContent(it->path());
  }
  return tree;
}

// The paths that differ between two trees.
std::vector<std::string> changedPaths(const Tree& before, const Tree& after) {
  std::vector<std::string> changed;
  for (const auto& [path, content] : before)
    if (!after.count(path) || after.at(path) != content) changed.push_back(path);
  for (const auto& [path, content] : after)
    if (!before.count(path)) changed.push_back(path);
  return changed;
}

std::string garbage(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(random() & 0xFF);
  return s;
}

std::string garbageWithoutLineBreaks(std::size_t size, unsigned seed) {
  std::string s = garbage(size, seed);
  for (char& c : s)
    if (c == '\r' || c == '\n') c = 'x';
  return s;
}

// Files whose name marks a copy in progress, anywhere under root.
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

struct VersionFileCase {
  const char* name;
  std::string content;
  std::optional<RunResult> expected;  // nullopt: either end is sound (garbage)
};

TEST(UpdaterInput, DamagedVersionFilesTouchNothingOutsideTheBaseFolder) {
  const std::string a = "\\EML\\A.TXT";
  const auto failed = RunResult::NotCompleted, done = RunResult::Completed;
  const VersionFileCase cases[] = {
      {"garbage", garbage(4096, 3), std::nullopt},
      {"garbage of copy lines", "S" + garbage(300, 5) + "\r\nC" + garbage(300, 9) + "\r\n", std::nullopt},
      // No destination: the base folder itself, a folder, which no copy may replace.
      {"no destination column", "S" + a + "\r\n", failed},
      {"a lone action", "S\r\n", done},  // no source: nothing to copy
      {"NUL hiding a climb in the destination", versionLine('S', a, "\\..\0\\X.TXT"s), failed},
      // A column holding a control byte is refused (the system would read it up to the NUL).
      {"NUL hiding a climb in the source", versionLine('S', "\\..\0\\SECRET.TXT"s, "\\EXE\\S.TXT"), failed},
      {"a CR inside the destination ends its line", versionLine('S', a, "\\EXE\\A\r.TXT"), done},
      {"a line of ten thousand bytes", "S" + std::string(10000, '\\'), failed},
      {"CR-only line ends and a climb", "S" + a + std::string(90, ' ') + "\\..\\..\\X.TXT\rS\r", failed},
      {"climb after a long blank run", versionLine('S', a, std::string(50, ' ') + "\\..\\..\\X.TXT"), failed},
      {"slashes climbing", versionLine('S', a, "/EXE/../../X.TXT"), failed},
      {"dots and blanks", versionLine('S', a, "\\. .\\X.TXT"), failed},
      {"high bytes", versionLine('S', a, "\\EXE\\\xC7\xC3O.TXT"), done},
  };
  for (const VersionFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    Workstation w(Place::Network);
    w.createDatabase("2503-A");
    w.write("L:\\SECRET.TXT", "secret");
    w.write(w.base + a, "a");
    w.write(w.base + "\\TXT\\release.txt", releaseMarker("R1", "14/03/2025", "2503-B", "x"));
    w.write(w.releaseFolder + "2503-B.VER", c.content);
    const fs::path drives = w.drives().root();
    // Outside the base folder: all but the database (whose pages any connection writes)
    // and the NET USE output.
    const std::vector<std::string> inside = {"l:/ZANTRO", "drive_c/SERV.TXT", "drive_c/ZANTRO/EXE/PADRAO.FDB"};
    const Tree outsideBefore = treeOf(drives, inside);

    auto u = w.updater();
    ASSERT_TRUE(u->create());
    RunResult result{};
    ASSERT_NO_THROW(result = u->activate());
    if (c.expected) {
      EXPECT_EQ(result, *c.expected);
    }

    EXPECT_EQ(changedPaths(outsideBefore, treeOf(drives, inside)), std::vector<std::string>{});
    EXPECT_EQ(temporaryCopies(drives), std::vector<std::string>{});
    EXPECT_EQ(installedVersion(w), "2503-A");
    if (result == RunResult::NotCompleted) {
      EXPECT_TRUE(w.exists(w.releaseFolder + "2503-B.VER"));
      EXPECT_TRUE(w.releaseRows().empty());
      EXPECT_TRUE(w.exists(w.base + "\\TXT\\release.txt"));
      ASSERT_FALSE(w.view.messages.empty());
      EXPECT_EQ(w.view.messages[0].text.rfind("Erro ao copiar ", 0), 0u) << w.view.messages[0].text;
    } else {
      EXPECT_EQ(result, RunResult::Completed);
    }
  }
}

struct MarkerCase {
  const char* name;
  std::string content;
  bool recorded;
};

TEST(UpdaterInput, DamagedReleaseMarkersAreRecordedWholeOrNotAtAll) {
  const MarkerCase cases[] = {
      {"garbage", garbage(2048, 13), false},
      {"cut in the date", "Release: R1\r\nData: 14/0", false},
      {"NUL inside the date", releaseMarker("R1", "14/03\0/2025"s, "2503-B", "x"), false},
      {"thirty-first of February", releaseMarker("R1", "31/02/2025", "2503-B", "x"), false},
      {"hour 25", releaseMarker("R1", "14/03/2025 25:61", "2503-B", "x"), false},
      {"one megabyte line", releaseMarker(std::string(1 << 20, 'R'), "14/03/2025", "2503-B", "x"), false},
      {"quotes and statements", releaseMarker("R';--", "14/03/2025", "\"x\"", "'); DROP TABLE TB_VERSOES; --"), true},
      {"high bytes", releaseMarker("R\xC7", "14/03/2025", "2503-B", "Descri\xE7\xE3o"), true},
  };
  for (const MarkerCase& c : cases) {
    SCOPED_TRACE(c.name);
    Workstation w(Place::Network);
    w.createDatabase("2503-A");
    w.write(w.base + "\\EML\\A.TXT", "a");
    w.write(w.releaseFolder + "2503-B.VER", versionLine('S', "\\EML\\A.TXT", "\\EXE\\A.TXT"));
    w.write(w.base + "\\TXT\\release.txt", c.content);
    auto u = w.updater();
    ASSERT_TRUE(u->create());
    RunResult result{};
    ASSERT_NO_THROW(result = u->activate());
    EXPECT_EQ(result, RunResult::Completed);
    EXPECT_EQ(w.releaseRows().size(), c.recorded ? 1u : 0u);
    EXPECT_EQ(w.exists(w.base + "\\TXT\\release.txt"), !c.recorded);
    EXPECT_EQ(installedVersion(w), "2503-A");
    if (c.recorded) {
      const auto values = updater::parseReleaseMarker(c.content);
      const auto row = w.releaseRows().at(0);
      EXPECT_TRUE(row[0] == values.value1 && row[2] == values.value3 && row[3] == values.value4);
    }
  }
}

// A minus sign makes no number of a regional date: such a release is not recorded.
TEST(UpdaterInput, ARegionalDateWithAMinusSignIsNoDate) {
  for (const char* text : {"14/03/2025 -9:00", "14/03/2025 10:-5", "14/03/-1", "14/03/25 -0:00"}) {
    EXPECT_FALSE(updater::parseRegionalDateTime(text, 2025).has_value()) << text;
  }
  Workstation w(Place::Network);
  w.createDatabase("2503-A");
  w.write(w.base + "\\TXT\\release.txt", releaseMarker("R1", "14/03/-1", "2503-B", "x"));
  auto u = w.updater();
  ASSERT_TRUE(u->create());
  EXPECT_FALSE(u->recordRelease());
  EXPECT_TRUE(w.releaseRows().empty());
}

struct IniCase {
  const char* name;
  std::string content;
  const char* reason;
};

TEST(UpdaterInput, DamagedNetworkIniStopsWithAMessageAndTouchesNothing) {
  const IniCase cases[] = {
      {"empty", "", "0 linha(s)"},
      {"garbage without line breaks", garbageWithoutLineBreaks(1000, 17), "1 linha(s)"},
      {"cut before HOOT", "[BANCO]\r\nSERVIDOR=x\r\n\r\n[PASTAS]\r\nX=1\r\nHOO", "não traz HOOT="},
      {"NUL before the folder's end", "1\r\n2\r\n3\r\n4\r\n5\r\nHOOT=C:\\ZANTRO\0"s, "terminar com \\"},
      {"very long sixth line", "1\r\n2\r\n3\r\n4\r\n5\r\nHOOT=" + std::string(100000, 'x'), "terminar com \\"},
  };
  for (const IniCase& c : cases) {
    SCOPED_TRACE(c.name);
    Workstation w(Place::Network);
    // No database: a fallback that went on would show "Erro ao conectar" instead.
    w.write("L:\\INS\\ZANTRO.INI", c.content);
    w.write(w.base + "\\EML\\A.TXT", "a");
    w.write(w.releaseFolder + "2503-B.VER", versionLine('S', "\\EML\\A.TXT", "\\EXE\\A.TXT"));
    const fs::path drives = w.drives().root();
    const Tree before = treeOf(drives, {"drive_c/SERV.TXT"});
    auto u = w.updater();
    EXPECT_FALSE(u->create());
    ASSERT_EQ(w.view.messages.size(), 1u);
    const std::string& text = w.view.messages[0].text;
    EXPECT_EQ(text.rfind("Configuração de rede inválida em L:\\INS\\ZANTRO.INI: ", 0), 0u) << text;
    if (c.reason) {
      EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    }
    EXPECT_EQ(changedPaths(before, treeOf(drives, {"drive_c/SERV.TXT"})), std::vector<std::string>{});
  }
}

// "HOOT=C:\..\..\" names, on Windows, the root of drive C (a path cannot climb above
// its drive's root). Here it must not reach a database, or delete release files, in a
// folder above the drive folders.
TEST(UpdaterInput, AHootFolderAboveItsDriveRootReachesNothingOutsideTheDrives) {
  Workstation w(Place::Network);
  w.createDatabase("2503-A");
  w.write("L:\\INS\\ZANTRO.INI", "1\r\n2\r\n3\r\n4\r\n5\r\nHOOT=C:\\..\\..\\\r\n");
  // What "C:\..\..\EXE\PADRAO.FDB" and "C:\..\..\EML" reach when ".." climbs out of the
  // drive folder: the folder that holds the drive map's root.
  const fs::path above = fs::weakly_canonical(w.drives().root()).parent_path();
  fs::create_directories(above / "EXE");
  fs::copy_file(w.databaseFile(), above / "EXE/PADRAO.FDB");
  w.setInstalledVersion("2599-Z");
  {
    db::Connection c =
        db::Connection::attach(db::testing::paramsFor(db::testing::Engine::Embedded, above / "EXE/PADRAO.FDB"));
    c.execute("update TB_VERSOES set VERSAO_SYS = '2599-Z'");
    c.commit();
  }
  writeFile(above / "EML/KEEP.TXT", "outside every drive");
  w.write(w.base + "\\EML\\A.TXT", "a");
  w.write(w.releaseFolder + "2503-B.VER", versionLine('S', "\\EML\\A.TXT", "\\EXE\\A.TXT"));
  auto u = w.updater();
  if (u->create()) u->activate();
  EXPECT_EQ(fileContent(above / "EML/KEEP.TXT"), "outside every drive");
  EXPECT_FALSE(u->connected() && u->serverFolder().find("..") != std::string::npos)
      << "connected through " << u->serverFolder();
}

// The real program, started from drive L: with a damaged network INI: the same message
// on standard error, exit status 1, and no page, no program started.
TEST(UpdaterInput, KelvastShowsTheIniMessageAndEnds) {
  const IniCase cases[] = {
      {"empty", "", "0 linha(s)"},
      {"no trailing backslash", "1\r\n2\r\n3\r\n4\r\n5\r\nHOOT=C:\\ZANTRO\r\n", "terminar com \\"},
      {"binary", "\x96\x19\xE0\xBD\0\0\r\n\xFF"s, "linha(s)"},
  };
  for (const IniCase& c : cases) {
    SCOPED_TRACE(c.name);
    Workstation w(Place::Network);
    w.createDatabase("2503-A");
    w.write("L:\\INS\\ZANTRO.INI", c.content);
    const fs::path program = w.native("L:\\ZANTRO\\EXE\\kelvast");
    fs::copy_file(kelvastPath(), program, fs::copy_options::overwrite_existing);
    fs::permissions(program, fs::perms::owner_all);
    ChildCommand childRun;
    childRun.program = program;
    childRun.arguments = {"--headless"};
    childRun.workingDirectory = w.native("L:\\ZANTRO\\EXE");
    childRun.environment["ZANTRO_DRIVES"] = w.drives().root().string();
    childRun.environment["KELVAST_VERSION_PAGE"] = "";
    childRun.environment["LANG"] = "C.UTF-8";
    const ChildResult r = runChild(childRun);
    ASSERT_TRUE(r.exited()) << r.describe();
    EXPECT_EQ(r.exitStatus, 1) << r.describe();
    const auto lines = linesWith(r.err, "[Kelvast] Configuração de rede inválida em L:\\INS\\ZANTRO.INI: ");
    ASSERT_EQ(lines.size(), 1u) << r.describe();
    EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
    EXPECT_TRUE(w.exists(w.releaseFolder)) << "the release folder went";
  }
}

// The system's calls read a path up to its first NUL byte: a column whose NUL hides a
// climb ("\..<NUL>X" reads as "\..") is a column that leaves the base folder.
TEST(UpdaterInput, ANulByteCannotHideAClimb) {
  for (const std::string& column : {"\\..\0X"s, "\\..\0\\SECRET.TXT"s}) {
    EXPECT_TRUE(updater::whyOutsideBase(column).has_value()) << ::testing::PrintToString(column);
  }
}

// Started from C:\ZANTRO\EXE, where C: is a link to the drive's folder (as a drive that
// holds a database must be), the program names its files as C:\ZANTRO\...
TEST(UpdaterInput, KelvastInALinkedDriveFolderNamesItsFilesInWindowsForm) {
  Workstation w(Place::Local);
  w.createDatabase("2503-A");
  w.write("C:\\ZANTRO\\EML\\A.TXT", "a");
  w.write(w.releaseFolder + "2503-B.VER", versionLine('S', "\\EML\\A.TXT", "\\NOFOLDER\\A.TXT"));
  ChildCommand childRun;
  childRun.program = kelvastPath();
  childRun.arguments = {"--headless"};
  childRun.workingDirectory = w.native("C:\\ZANTRO\\EXE");
  childRun.environment["ZANTRO_DRIVES"] = w.drives().root().string();
  childRun.environment["KELVAST_VERSION_PAGE"] = "";
  const ChildResult r = runChild(childRun);
  EXPECT_EQ(r.exitStatus, 1) << r.describe();
  EXPECT_FALSE(
      linesWith(r.err, "[Kelvast] Erro ao copiar C:\\ZANTRO\\EML\\A.TXT para C:\\ZANTRO\\NOFOLDER\\A.TXT").empty())
      << r.describe();
}

}  // namespace
}  // namespace reliability
