// Helpers for tests that need real databases: a temporary folder removed at the
// end, and the connection parameters of a new database on either engine.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "fb/connection.h"

namespace db::testing {

// A new empty folder under the system's temporary folder; removed with its contents.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

enum class Engine { Embedded, Server };
std::string engineName(Engine engine);

// The engines a test can use here: always Embedded; Server when ZANTRO_FB_SERVER
// names a running server ("127.0.0.1/3055"). On Windows only Server, which must be set:
// the Windows client has no embedded engine.
std::vector<Engine> availableEngines();

// Connection parameters for a database file at path through the engine (on Windows
// always the server, with the file's name as the server sees it). The
// password comes from the database password setting.
ConnectParams paramsFor(Engine engine, const std::filesystem::path& file);

}  // namespace db::testing
