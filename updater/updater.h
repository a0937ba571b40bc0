// The updater's procedure, with no window: what happens when the window is created,
// shown and destroyed, and when its button is clicked. A front end (the Qt window, the
// headless runner) owns one Updater, implements View for it and calls these in order:
//   create()   -> false: the program ends (the message was shown); call destroy().
//   activate() -> once, when the window is first shown; lists the waiting version files
//                 and runs the update at once.
//   update()   -> the button; the same procedure.
//   destroy()  -> when the window goes: opens the version web page.
// Completed, NotCompleted and Stopped end the program; an exception from activate() or
// update() (a version file that cannot be read, a version text that is not a number, a
// database failure) stops the procedure there and leaves the window open: the front end
// shows what() in the program's standard error box.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fb/connection.h"
#include "paths/drive_map.h"
#include "paths/files.h"
#include "updater/folders.h"
#include "updater/services.h"
#include "updater/version_file.h"
#include "updater/view.h"

namespace updater {

inline constexpr std::string_view kDefaultVersionPage = "https://www.zantro.com.br/versoes";

struct Settings {
  std::string versionPage{kDefaultVersionPage};  // opened at the end; empty: none
  std::string password;                           // the database password; never shown
  std::chrono::milliseconds finalWait{5000};      // before Brenlo.exe is started

  // KELVAST_VERSION_PAGE when set (an empty value opens no page), and the database
  // password setting.
  static Settings fromEnvironment();
};

enum class RunResult {
  Completed,       // the update was carried out; Brenlo.exe started; the program ends
  NotCompleted,    // a copy failed; Brenlo.exe started; the program ends
  Stopped,         // stopped before copying (older version, no version table); the program ends
  AlreadyRunning,  // a run was going already: nothing was done
};

class Updater {
 public:
  // services and view must outlive the updater.
  Updater(Folders folders, paths::DriveMap drives, Services& services, View& view, Settings settings);
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  // The window is created: connects to the database, shows the installed version and,
  // when the release marker exists, switches to release mode. False when the program
  // must end: no database (a network INI that does not say where it is, or a failed
  // connection), after a message.
  bool create();

  // The window is shown: lists the waiting version files and runs the update.
  RunResult activate();

  // Lists the waiting version files ("*.VER" in the release folder) and shows the first
  // one's version as the waiting version.
  void loadUpdates();

  // The update procedure: version check (unless a release is waiting), the version
  // files carried out, the release recorded, the wait, Brenlo.exe started.
  RunResult update();

  // Records the release of the marker in TB_RELEASE: true when the insert ran.
  bool recordRelease();

  // True when the database's catalogue lists a column of table name; false also when the
  // catalogue cannot be read.
  bool hasTable(std::string_view name);

  // The window is destroyed: opens the version web page (once).
  void destroy();

  // State, for front ends and tests.
  const Folders& folders() const { return folders_; }
  const std::vector<std::string>& waitingFiles() const { return waitingFiles_; }  // full paths
  const std::vector<std::string>& log() const { return log_; }
  const std::string& networkConfig() const { return networkConfig_; }  // the INI's text
  const std::string& server() const { return server_; }
  const std::string& serverFolder() const { return serverFolder_; }
  // "SERVER NAME=" + server + ":" + server folder + "\PADRAO.FDB" (empty before create()).
  const std::string& serverNameLine() const { return serverNameLine_; }
  const std::string& installedVersion() const { return installedVersion_; }
  const std::string& waitingVersion() const { return waitingVersion_; }
  bool connected() const { return connection_.has_value(); }
  bool releaseMode() const { return releaseMode_; }
  bool errorFlag() const { return errorFlag_; }
  bool running() const { return running_; }

 private:
  bool connectDatabase();
  bool findNetworkDatabase();
  bool checkVersions();
  std::string readInstalledVersion();
  void carryOutVersionFile(const std::string& path);
  void carryOut(const VersionLine& line);
  void copy(const std::string& source, const std::string& destination, bool replace);
  void copyFailed(const std::string& source, const std::string& destination, std::string_view reason);
  // Whether both paths name one existing file.
  bool sameFile(const std::string& source, const std::string& destination) const;
  void deleteFilesIn(const std::string& folder, std::string_view pattern);
  void deleteQuietly(const std::string& path);
  void startSibling();
  void addLog(std::string line);
  void showStandardMessage(std::string_view text, Icon icon);

  Folders folders_;
  paths::DriveMap drives_;
  paths::Files files_;
  Services& services_;
  View& view_;
  Settings settings_;

  std::optional<db::Connection> connection_;
  std::string server_;
  std::string serverFolder_;
  std::string serverNameLine_;
  std::string networkConfig_;
  std::vector<std::string> waitingFiles_;
  std::vector<std::string> log_;
  std::string installedVersion_ = "0.0.0.0";
  std::string waitingVersion_ = "0.0.0.0";
  bool releaseMode_ = false;
  bool errorFlag_ = false;
  bool running_ = false;
  bool destroyed_ = false;
};

}  // namespace updater
