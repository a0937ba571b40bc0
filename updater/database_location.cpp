#include "database_location.h"

#include <filesystem>

#include "database_path.h"
#include "error.h"
#include "path_text.h"
#include "text.h"
#include "utf8_text.h"

namespace updater {

std::string layerDatabaseFor(std::string_view server, std::string_view path, const paths::DriveMap& drives) {
  if (server.empty()) throw db::Error("no database server was found for " + asUtf8(path));
  if (text::equalsIgnoreCase(server, "localhost")) return paths::databaseFileOnThisMachine(drives, asUtf8(path));
  return std::string(server) + ":" + std::string(path);
}

}  // namespace updater
