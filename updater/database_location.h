// The payroll database as the updater names it ("SERVER NAME=" server + ":" + path, the
// way the database component pack takes it) turned into the database layer's own
// database string.
#pragma once

#include <string>
#include <string_view>

#include "paths/drive_map.h"

namespace updater {

// server "localhost" (any case) is this machine: the embedded engine opens path mapped
// through drives (drive letter mapped, '\' and '/' both separators, names matched
// without regard to case; 8-bit text read as this machine's file name), symbolic links
// followed. Any other server: "server:path" over TCP, the path being the server's own and
// passed unchanged.
// Throws db::Error when server is empty (there is no server to connect to), and when the
// real local path contains ':': the engine takes any such path for "host:path" and cannot
// open it, so a drive that holds a database must be a symbolic link to a folder whose
// real path has no ':' (the "x:" name being the link's, as a Windows-program host lays out
// its drives).
std::string layerDatabaseFor(std::string_view server, std::string_view path, const paths::DriveMap& drives);

}  // namespace updater
