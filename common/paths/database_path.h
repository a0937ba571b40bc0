// Rules on Firebird database path texts ("host:path", "host/port:path", or a plain
// path), as the programs receive them on their command lines.
#pragma once

#include <string>
#include <string_view>

#include "paths/drive_map.h"

namespace paths {

// A database path taken apart: the server in front ("localhost", "127.0.0.1/3051",
// "[::1]"), empty for a path that opens in-process, and the file part after it.
struct DatabaseLocation {
  std::string server;
  std::string file;
};

// Splits off the server prefix: the text before the first ':' when it is a host name
// (not a single drive letter, no '\', and at most one '/' that separates a non-empty
// host from a non-empty port or service), or a bracketed IPv6 address with an optional
// "/port". "C:\x.fdb", "/srv/x.fdb" and "x.fdb" have no server.
DatabaseLocation splitServerPrefix(std::string_view databasePath);

// The path without its server prefix when the path contains no "C:" and the file part
// is an absolute POSIX path: "localhost:/srv/b/x.fdb" -> "/srv/b/x.fdb". Every other
// path comes back unchanged ("C:\x", "D:\x", "host:D:\x", "x.fdb"). This is how, in path
// mode "0", a database on this machine reached through a server still finds its
// accounting files.
std::string dropServerPrefix(std::string_view databasePath);

// True when the database is on this machine: no server (the engine runs in-process),
// or the server is localhost (any case), 127.0.0.1 or [::1], with or without a port.
bool isLocalDatabasePath(std::string_view databasePath);

// The path handed to the database client: for a database on this machine whose file
// part has a drive letter, the file part is resolved through drives (mapped, matched
// without regard to case) and the server prefix, if any, kept in front:
// "localhost:C:\ZANTRO\X.FDB" -> "localhost:<root>/c:/ZANTRO/X.FDB". A remote server's
// paths are its own and, like paths without a drive letter, come back unchanged.
// Throws PathError (see databaseFileOnThisMachine) when the mapped file's real path
// contains ':'.
std::string mapLocalDatabasePath(const DriveMap& drives, std::string_view databasePath);

// The real path (symbolic links followed) of a database file named by a Windows path
// text on this machine, for the database engine. The engine reads every ':' in a path
// as "host:path", so a drive folder such as <root>/c: must be a symbolic link to a
// folder whose name has no ':' (as <root>/c: -> drive_c); a real path that still
// contains ':' is refused with a PathError saying so. A missing folder of drive
// folders (ZANTRO_DRIVES), one that is a file, or a missing drive folder is a
// PathError naming the folder and what to do; a map with no folder set
// (DriveMap::unset) is a PathError saying that ZANTRO_DRIVES or HOME must be set. On Windows the path comes back as written:
// its drive letters are the system's own.
std::string databaseFileOnThisMachine(const DriveMap& drives, std::string_view windowsPath);

}  // namespace paths
