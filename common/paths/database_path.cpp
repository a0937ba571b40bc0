/*
 * Splits Firebird database path texts into a server prefix and a file part, and judges from the
 * prefix's host whether the database is on this machine. mapLocalDatabasePath builds on both, and
 * for a local file with a drive letter it calls databaseFileOnThisMachine. On POSIX that checks
 * the drive map's folders, resolves the path through the map and follows links, refusing a real
 * path the engine would misread; on Windows paths pass through as written.
 */
#include "paths/database_path.h"

#include <cctype>

#include <filesystem>

#include "paths/path_error.h"
#include "paths/path_text.h"
#include "text/text.h"

namespace paths {

namespace {

// True for "host" or "host/port" (each part non-empty, no other '/' or '\').
bool isHostWithOptionalPort(std::string_view prefix) {
  // An empty prefix (a path starting with ':') or one holding a backslash is never a host, so
  // "dir\x:y.fdb" keeps its colon in the file part.
  if (prefix.empty() || prefix.find('\\') != std::string_view::npos) return false;
  std::size_t slash = prefix.find('/');
  if (slash == std::string_view::npos) return true;
  // Both sides of the one slash must be non-empty: "host/:x.fdb" and "/srv/odd:name.fdb" (empty
  // host) stay plain, and "a/b/c:x.fdb" fails because its port "b/c" holds another slash.
  std::string_view host = prefix.substr(0, slash), port = prefix.substr(slash + 1);
  return !host.empty() && !port.empty() && port.find('/') == std::string_view::npos;
}

// The host of a server prefix, without its port or service.
std::string_view hostOf(std::string_view server) {
  if (!server.empty() && server.front() == '[') return server.substr(0, server.find(']') + 1);
  return server.substr(0, server.find('/'));
}

}  // namespace

DatabaseLocation splitServerPrefix(std::string_view databasePath) {
  const DatabaseLocation plain{"", std::string(databasePath)};
  // The drive letter is checked first so that "C:\x.fdb" is not read as host "C" with file
  // "\x.fdb".
  if (driveOf(databasePath)) return plain;
  std::size_t colon;
  if (!databasePath.empty() && databasePath.front() == '[') {
    std::size_t close = databasePath.find(']');
    if (close == std::string_view::npos) return plain;
    colon = databasePath.find(':', close);
    if (colon == std::string_view::npos) return plain;
    std::string_view port = databasePath.substr(close + 1, colon - close - 1);
    // Between ']' and ':' only nothing or a "/port" with no further separator is allowed:
    // "[::1]/3050:" gives port "/3050", "[::1]:" an empty one.
    bool portOk = port.empty() || (port.size() > 1 && port.front() == '/' &&
                                   port.find_first_of("/\\", 1) == std::string_view::npos);
    if (!portOk) return plain;
  } else {
    colon = databasePath.find(':');
    if (colon == std::string_view::npos || !isHostWithOptionalPort(databasePath.substr(0, colon)))
      return plain;
  }
  return {std::string(databasePath.substr(0, colon)), std::string(databasePath.substr(colon + 1))};
}

std::string dropServerPrefix(std::string_view databasePath) {
  // Any "C:" anywhere, even inside the file part as in "server:/data/C:odd/X.FDB", keeps the whole
  // text; the match is case-sensitive, so "c:" does not count.
  if (databasePath.find("C:") != std::string_view::npos) return std::string(databasePath);
  DatabaseLocation location = splitServerPrefix(databasePath);
  // Only a server prefix in front of an absolute POSIX file is dropped; "localhost:employee" and
  // "server:D:\X" stay whole.
  if (!location.server.empty() && !location.file.empty() && location.file.front() == '/')
    return location.file;
  return std::string(databasePath);
}

bool isLocalDatabasePath(std::string_view databasePath) {
  DatabaseLocation location = splitServerPrefix(databasePath);
  if (location.server.empty()) return true;
  std::string_view host = hostOf(location.server);
  // hostOf strips the port first, so "LocalHost/3050" matches while "localhost2" does not; only
  // the IPv6 loopback is compared with its brackets.
  return text::equalsIgnoreCase(host, "localhost") || host == "127.0.0.1" || host == "[::1]";
}

std::string mapLocalDatabasePath(const DriveMap& drives, std::string_view databasePath) {
  if (!isLocalDatabasePath(databasePath)) return std::string(databasePath);
  DatabaseLocation location = splitServerPrefix(databasePath);
  if (!driveOf(location.file)) return std::string(databasePath);
  std::string mapped = databaseFileOnThisMachine(drives, location.file);
  return location.server.empty() ? mapped : location.server + ":" + mapped;
}

#ifndef _WIN32  // the POSIX drive mapping's folders
namespace {

// The drive map's folders that a database path with a drive letter needs: the folder
// of the drive folders, then the drive's own folder. A missing or wrong one is named
// with what to do.
void checkDriveFolders(const DriveMap& drives, std::string_view windowsPath, char letter) {
  namespace fs = std::filesystem;
  const fs::path drive = drives.driveFolder(letter);
  const fs::path root = drive.parent_path();
  const std::string what = "não é possível abrir o banco de dados " + std::string(windowsPath) + ": ";
  const std::string letterText{static_cast<char>(std::toupper(static_cast<unsigned char>(letter))), ':'};
  // The checks run from the outside in, so the message names the first missing piece: no map set,
  // then the folder of drive folders, then whether it is a folder, then the drive's own folder.
  if (!drives.isSet())
    throw PathError(std::string(windowsPath),
                    what + "nenhuma pasta das unidades foi definida: defina ZANTRO_DRIVES (a pasta das unidades) ou "
                           "HOME (a pasta é então $HOME/.zantro/drives) no ambiente do programa");
  std::error_code ec;
  const fs::file_status rootStatus = fs::status(root, ec);
  if (!fs::exists(rootStatus))
    throw PathError(std::string(windowsPath),
                    what + "a pasta das unidades " + root.string() +
                        " não existe; crie-a com a unidade " + letterText + " dentro dela (" + drive.string() +
                        ", um link simbólico para a pasta da unidade) ou aponte ZANTRO_DRIVES para a pasta das "
                        "unidades");
  if (!fs::is_directory(rootStatus))
    throw PathError(std::string(windowsPath), what + "a pasta das unidades " + root.string() +
                                                  " não é uma pasta; aponte ZANTRO_DRIVES para a pasta das unidades");
  // fs::status follows symbolic links, so a drive folder that is a link to a folder passes.
  if (!fs::is_directory(fs::status(drive, ec)))
    throw PathError(std::string(windowsPath),
                    what + "a unidade " + letterText + " não está mapeada: " + drive.string() +
                        " não existe ou não é uma pasta; crie-a como link simbólico para a pasta da unidade");
}

}  // namespace
#endif

std::string databaseFileOnThisMachine([[maybe_unused]] const DriveMap& drives, std::string_view windowsPath) {
#ifdef _WIN32
  // The drive letters are the system's own, and the engine takes Windows paths.
  return std::string(windowsPath);
#else
  if (auto letter = driveOf(windowsPath)) checkDriveFolders(drives, windowsPath, *letter);
  const std::filesystem::path mapped = drives.resolve(windowsPath);
  std::error_code ec;
  std::filesystem::path real = std::filesystem::weakly_canonical(mapped, ec);
  if (ec) real = mapped;
  // Any ':' is read by the engine as host:path, so a drive folder that is a real folder named "c:"
  // rather than a link still fails here; the symbolic-link advice is added only for drive paths.
  if (real.string().find(':') != std::string::npos) {
    std::string advice;
    if (auto letter = driveOf(windowsPath))
      advice = " (make " + drives.driveFolder(*letter).string() + " a symbolic link to such a folder)";
    throw PathError(std::string(windowsPath), "the database engine cannot open " + std::string(windowsPath) + " (" +
                                                  real.string() + "): its real path contains ':'; map the drive to a folder whose "
                                                  "real path has none" + advice);
  }
  return real.string();
#endif
}

}  // namespace paths
