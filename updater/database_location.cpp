/*
 * Turns the updater's server and path into the database layer's string: an error when there is no
 * server, a local file through the drive map for localhost, and "server:path" otherwise.
 */
#include "updater/database_location.h"

#include <filesystem>

#include "paths/database_path.h"
#include "fb/error.h"
#include "paths/path_text.h"
#include "text/text.h"

namespace updater {

std::string layerDatabaseFor(std::string_view server, std::string_view path, const paths::DriveMap& drives) {
  if (server.empty()) throw db::Error("no database server was found for " + text::forDisplay(path));
  if (text::equalsIgnoreCase(server, "localhost")) return paths::databaseFileOnThisMachine(drives, text::forDisplay(path));
  return std::string(server) + ":" + std::string(path);
}

}  // namespace updater
