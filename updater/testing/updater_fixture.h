// A temporary workstation for the updater's tests: the updater's executable and current
// directory on C: (the local case) or on L: (the network case, whose NET USE output names
// the server and whose network INI points at C:\ZANTRO\), and the payroll database
// C:\ZANTRO\EXE\PADRAO.FDB. On POSIX the drives are folders mapped into a temporary folder
// (C: a symbolic link to "drive_c", L: a folder), the server is "localhost" and the
// embedded engine opens the database. On Windows (under Wine) the drives are the machine's
// own C: and L: (the Wine prefix's; windows-build.sh maps L:), emptied of what the
// workstation writes when it is made and when it goes, so one workstation at a time and
// only where ZANTRO_TEST_WORKSTATION is set (never on an office's machine); the
// server is the test server (ZANTRO_FB_SERVER), whose alias for C:\ZANTRO\EXE\PADRAO.FDB
// opens the file on the prefix's C: (windows-build.sh sets it), as a Windows server opens
// its own path.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "updater/testing/fakes.h"
#include "updater/folders.h"
#include "paths/temp_tree_for_tests.h"
#include "updater/updater.h"

namespace updater::testing {

enum class Place { Local, Network };

// The places where a workstation's database can be opened here: both on POSIX; on Windows
// the network one only, since the local case names its database "localhost:C:\...", a local
// attach that needs a Windows server or its embedded engine, which neither Wine nor the
// test client has.
std::vector<Place> placesWithADatabase();

// One line of a version file: the action, then both paths in their fixed columns.
std::string versionLine(char action, const std::string& source, const std::string& destination);

// A release marker with the given date text on its second line.
std::string releaseMarker(const std::string& release, const std::string& date, const std::string& version,
                          const std::string& description);

class Workstation {
  // First, so that the public members below can be built on them.
  paths::testing::TempTree tree_;
  paths::DriveMap drives_;

 public:
  explicit Workstation(Place place);
  ~Workstation();
  Workstation(const Workstation&) = delete;
  Workstation& operator=(const Workstation&) = delete;

  // The native path of a Windows path text (drive mapped, case as on disk).
  std::filesystem::path native(const std::string& windowsPath) const;
  // Writes a file (and its folders) at a Windows path text.
  void write(const std::string& windowsPath, const std::string& content) const;
  bool exists(const std::string& windowsPath) const;
  std::string read(const std::string& windowsPath) const;
  // The names of the files in a folder, sorted.
  std::vector<std::string> filesIn(const std::string& windowsFolder) const;

  // C:\ZANTRO\EXE\PADRAO.FDB as the engine opens it (symbolic links followed).
  std::filesystem::path databaseFile() const;
  // The payroll database with TB_VERSOES (one row when installed is set) and TB_RELEASE.
  void createDatabase(std::optional<std::string> installed, bool withVersionTable = true);
  // Replaces the installed version in TB_VERSOES.
  void setInstalledVersion(const std::string& version) const;
  // TB_RELEASE's rows, each column as text (the date as yyyymmdd).
  std::vector<std::vector<std::string>> releaseRows() const;

  Folders folders() const;
  const paths::DriveMap& drives() const { return drives_; }
  // A new updater on this workstation, with fakeServices and view.
  std::unique_ptr<Updater> updater(Settings settings = defaultSettings());
  static Settings defaultSettings();

  std::string base;           // the base folder: "C:\ZANTRO" or "L:\ZANTRO"
  std::string releaseFolder;  // with its trailing backslash
  std::string server;         // the server that the NET USE output names
  FakeServices services;
  RecordingView view;

 private:
  std::filesystem::path executable_;
  std::filesystem::path currentDirectory_;
};

}  // namespace updater::testing
