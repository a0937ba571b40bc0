/*
 * Text rules on path strings that never touch the disk: the folder part, the drive letter and
 * whether a name fits a wildcard, with case folded only for ASCII letters.
 */
#include "paths/path_text.h"

namespace paths {

namespace {

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool isSeparator(char c) { return c == '\\' || c == '/'; }

std::string splitPath(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i)
    if (isSeparator(path[i - 1])) return std::string(path.substr(0, i));
  return {};
}

std::optional<char> driveOf(std::string_view path) {
  if (path.size() >= 2 && isAsciiLetter(path[0]) && path[1] == ':') return upper(path[0]);
  return std::nullopt;
}

bool matchesWildcard(std::string_view name, std::string_view pattern) {
  // Shortcut: the general loop needs a literal dot, so "noext" would fail "*.*".
  if (pattern == "*.*") return true;
  // Greedy matching with one back-track point: the last '*' seen.
  std::size_t n = 0, p = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || upper(pattern[p]) == upper(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace paths
