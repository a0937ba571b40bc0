/*
 * Reads a mount table in the /proc/self/mounts layout and answers the NET USE query from it.
 * parseMountTable turns the text into entries, and mountHolding picks the entry whose mount point
 * contains a folder. remoteNameOf turns that entry's source into a "\\server\path" name, and
 * netUseOutputFor formats it the way NET USE prints it. The POSIX services call these four in
 * exactly that order.
 */
#include "updater/mount_table.h"

#include "text/text.h"
#include "updater/version_file.h"

namespace updater {

namespace {

// A field with its octal escapes (\ooo) decoded.
std::string unescape(std::string_view field) {
  // A backslash counts as an escape only when three more characters follow it and all three are
  // digits from 0 to 7; any other backslash is copied as it is. For example, "com\040espaco" gives
  // 0*64+4*8+0 = 32, a blank. After the escape, i moves past the three digits.
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string_view digits = field.substr(i + 1, 3);
      bool octal = digits.size() == 3;
      for (char d : digits) octal = octal && d >= '0' && d <= '7';
      if (octal) {
        out += static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

// Splits on runs of blanks and tabs, and never yields an empty field. Escaped blanks are still
// written as \040 at this point, so they stay inside their field.
std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

std::string backslashed(std::string_view path) {
  std::string out(path);
  for (char& c : out)
    if (c == '/') c = '\\';
  return out;
}

}  // namespace

std::vector<MountEntry> parseMountTable(std::string_view content) {
  std::vector<MountEntry> table;
  for (const std::string& line : splitLines(content)) {
    const auto parts = fields(line);
    // Only the first three fields are kept: source, mount point and type. Any further fields are
    // ignored.
    if (parts.size() < 3) continue;
    table.push_back({unescape(parts[0]), unescape(parts[1]), unescape(parts[2])});
  }
  return table;
}

std::optional<MountEntry> mountHolding(const std::vector<MountEntry>& table, const std::filesystem::path& folder) {
  // lexically_normal can leave a trailing slash, for example on "/mnt/zantro/". The loop below
  // strips it from every point except "/", so the string comparisons line up.
  const std::string target = folder.lexically_normal().string();
  std::optional<MountEntry> best;
  std::size_t bestLength = 0;
  for (const MountEntry& entry : table) {
    std::string point = std::filesystem::path(entry.mountPoint).lexically_normal().string();
    while (point.size() > 1 && point.back() == '/') point.pop_back();
    // Requiring a '/' after the prefix stops "/mnt/zantro" from holding "/mnt/zantroX". The root
    // holds every absolute path.
    const bool holds = point == "/" ? target.starts_with("/") : target == point || target.starts_with(point + "/");
    // Using >= means that of two equal mount points the later entry wins. A longer point beats a
    // shorter one: "/mnt/zantro/tmp" (15 characters) beats "/mnt/zantro" (11) for
    // "/mnt/zantro/tmp/x".
    if (holds && (!best || point.size() >= bestLength)) {
      best = entry;
      bestLength = point.size();
    }
  }
  return best;
}

std::optional<std::string> remoteNameOf(const MountEntry& entry) {
  std::string_view source = entry.source;
  if (source.starts_with("//") || source.starts_with("\\\\")) {
    source.remove_prefix(2);
    // "///x" leaves "/x" after the prefix is removed, so there is no server name and the result is
    // nothing.
    if (source.empty() || source.front() == '/' || source.front() == '\\') return std::nullopt;
    return "\\\\" + backslashed(source);
  }
  // A source starting with '/' is a device or a local path, and an empty source names nothing.
  if (source.empty() || source.front() == '/') return std::nullopt;
  std::size_t colon;
  // In a bracketed host the separating colon is the one right after ']', because the address
  // inside the brackets contains colons of its own.
  if (source.front() == '[') {
    const std::size_t close = source.find(']');
    if (close == std::string_view::npos || close + 1 >= source.size() || source[close + 1] != ':')
      return std::nullopt;
    colon = close + 1;
  } else {
    colon = source.find(':');
    // No colon (as in "tmpfs" or "proc"), a colon at the start, or a '/' before the colon (as in
    // "a/b:c") all mean the source is not in host:path form.
    if (colon == std::string_view::npos || colon == 0 || source.substr(0, colon).find('/') != std::string_view::npos)
      return std::nullopt;
  }
  std::string_view host = source.substr(0, colon);
  // A "user@" prefix is dropped, so "ana@fs03:/home/ana" gives the host "fs03".
  if (const std::size_t at = host.find('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
  if (host.empty()) return std::nullopt;
  std::string_view path = source.substr(colon + 1);
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  return "\\\\" + std::string(host) + "\\" + backslashed(path);
}

std::string netUseOutputFor(std::string_view drive, const std::optional<std::string>& remote) {
  if (!remote) return {};
  std::string out;
  out += "Nome local        " + std::string(drive) + "\r\n";
  out += "Nome remoto       " + *remote + "\r\n";
  out += "Tipo de recurso   Disco\r\n";
  out += "Status            OK\r\n";
  out += "\r\n";
  // The closing line is converted to CP1252 so the whole output is 8-bit text, matching the other
  // lines.
  out += text::utf8ToCp1252("Comando concluído com êxito.") + "\r\n";
  return out;
}

}  // namespace updater
