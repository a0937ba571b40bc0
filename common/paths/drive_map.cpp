#include "paths/drive_map.h"

#include <cstdlib>
#include <iterator>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "paths/path_error.h"
#include "paths/path_text.h"
#include "text/text.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace paths {

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
#ifndef _WIN32  // the POSIX drive mapping's helpers
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// A path text taken apart: where it starts (the drive map's root, "/", or nothing for a
// relative path) and the names that follow, empty ones dropped. For a drive path the
// first name is the drive folder ("l:"), and "." and ".." are taken as Windows takes
// them, by the text: "." goes, ".." takes away the name before it but never the drive
// folder ("C:\..\" is "C:\"), so that a drive path cannot lead outside its drive's
// folder (natively "c:/.." would be the folder above the drive folders). A native
// path keeps them as written.
struct Parts {
  fs::path base;
  std::vector<std::string> names;
};

Parts splitParts(const fs::path& root, std::string_view path) {
  Parts parts;
  std::string_view rest = path;
  const std::optional<char> drive = driveOf(path);
  const bool drivePath = drive.has_value();
  if (drivePath) {
    parts.base = root;
    parts.names.push_back(std::string{lower(*drive), ':'});
    rest.remove_prefix(2);
  } else if (!path.empty() && isSeparator(path.front())) {
    parts.base = "/";
  }
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = start;
    while (end < rest.size() && !isSeparator(rest[end])) ++end;
    const std::string_view name = rest.substr(start, end - start);
    if (drivePath && name == "..") {
      if (parts.names.size() > 1) parts.names.pop_back();
    } else if (!name.empty() && !(drivePath && name == ".")) {
      parts.names.emplace_back(name);
    }
    start = end + 1;
  }
  return parts;
}

bool entryExists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// The entry of folder whose name equals name without regard to ASCII case; the smallest
// such name in byte order when several do. Empty when none does or the folder cannot be read.
std::string findIgnoringCase(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
  std::string best;
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (text::equalsIgnoreCase(entry, name) && (best.empty() || entry < best)) best = std::move(entry);
  }
  return best;
}

// The absolute, normalised form of p, following symbolic links where they exist.
fs::path canonicalOrNormal(const fs::path& p) {
  std::error_code ec;
  fs::path result = fs::weakly_canonical(p, ec);
  if (ec) result = fs::absolute(p, ec).lexically_normal();
  return result;
}

bool isDriveFolderName(const std::string& name) {
  return name.size() == 2 && name[1] == ':' && driveOf(name).has_value();
}

// "L:\A\B" for a path relative to the map's root whose first name is a drive folder
// ("l:/A/B"); nothing for any other.
std::optional<std::string> windowsFormOf(const fs::path& relative) {
  auto it = relative.begin();
  if (it == relative.end() || !isDriveFolderName(it->string())) return std::nullopt;
  std::string result{upper(it->string()[0]), ':', '\\'};
  bool first = true;
  for (++it; it != relative.end(); ++it) {
    if (!first) result += '\\';
    result += it->string();  // an empty last name (trailing separator) leaves a trailing '\'
    first = false;
  }
  return result;
}

// The Windows form of full (absolute, links resolved) when it lies inside the resolved
// form of one of the drive folders of root; the deepest such folder wins (a drive
// folder may link into another), then the smallest name. Nothing when none holds it
// or root cannot be read.
std::optional<std::string> windowsFormThroughLinks(const fs::path& root, const fs::path& full) {
  std::optional<std::string> best;
  std::size_t bestDepth = 0;
  std::string bestName;
  std::error_code ec;
  for (fs::directory_iterator it(root, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!isDriveFolderName(name)) continue;
    const fs::path folder = canonicalOrNormal(it->path());
    const fs::path inside = full.lexically_relative(folder);
    if (inside.empty() || *inside.begin() == "..") continue;
    const std::size_t depth = static_cast<std::size_t>(std::distance(folder.begin(), folder.end()));
    if (best && (depth < bestDepth || (depth == bestDepth && name > bestName))) continue;
    best = windowsFormOf(inside == "." ? fs::path(name) : fs::path(name) / inside);
    bestDepth = depth;
    bestName = name;
  }
  return best;
}

#endif

}  // namespace

std::string nativeText(const fs::path& native) {
#ifdef _WIN32
  const std::wstring& wide = native.native();
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), size, text.data(), bytes, nullptr, nullptr);
  return text;
#else
  return native.string();
#endif
}

DriveMap::DriveMap(fs::path root) : root_(std::move(root)) {}

DriveMap DriveMap::unset() {
  DriveMap map("/nonexistent-drives");  // a root no folder is made in
  map.set_ = false;
  return map;
}

DriveMap DriveMap::fromEnvironment() {
#ifdef _WIN32
  return DriveMap(fs::path{});
#else
  if (const char* drives = std::getenv("ZANTRO_DRIVES"); drives && *drives) return DriveMap(drives);
  if (const char* home = std::getenv("HOME"); home && *home)
    return DriveMap(fs::path(home) / ".zantro" / "drives");
  throw PathError("$HOME", "cannot find the drive folders: neither ZANTRO_DRIVES nor HOME is set");
#endif
}

fs::path DriveMap::driveFolder(char letter) const { return root_ / std::string{lower(letter), ':'}; }

fs::path DriveMap::toNative(std::string_view path) const {
#ifdef _WIN32
  return fs::path(std::string(path));
#else
  Parts parts = splitParts(root_, path);
  fs::path result = std::move(parts.base);
  for (const auto& name : parts.names) result /= name;
  return result;
#endif
}

fs::path DriveMap::resolve(std::string_view path) const {
#ifdef _WIN32
  return toNative(path);
#else
  Parts parts = splitParts(root_, path);
  fs::path current = std::move(parts.base);
  bool onDisk = true;
  for (const auto& name : parts.names) {
    if (onDisk && name != "." && name != "..") {
      if (entryExists(current / name)) {
        current /= name;
        continue;
      }
      std::string match = findIgnoringCase(current, name);
      if (!match.empty()) {
        current /= match;
        continue;
      }
      onDisk = false;
    }
    current /= name;
  }
  return current;
#endif
}

std::string DriveMap::toWindows(const fs::path& native) const {
#ifdef _WIN32
  return nativeText(native);
#else
  std::error_code ec;
  fs::path full = fs::absolute(native, ec).lexically_normal();
  fs::path base = fs::absolute(root_, ec).lexically_normal();
  if (auto windows = windowsFormOf(full.lexically_relative(base))) return *windows;
  // As the system gives a current directory: links resolved, while the drive folder
  // (or the map's root) is a link.
  if (auto windows = windowsFormThroughLinks(root_, canonicalOrNormal(full))) return *windows;
  return native.string();
#endif
}

std::string DriveMap::ownDriveOf(const fs::path& executable) const {
#ifdef _WIN32
  auto drive = driveOf(nativeText(executable));
  return drive ? std::string{*drive, ':'} : std::string("C:");
#else
  fs::path relative = canonicalOrNormal(executable).lexically_relative(canonicalOrNormal(root_));
  auto it = relative.begin();
  if (it == relative.end() || !isDriveFolderName(it->string())) return "C:";
  std::string drive{upper(it->string()[0]), ':'};
  if (++it == relative.end() || it->empty()) return "C:";  // the drive folder itself holds nothing
  return drive;
#endif
}

}  // namespace paths
