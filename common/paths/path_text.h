// Pure text rules on Windows path texts, as the programs compute them. Nothing here
// touches the disk.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace paths {

// True for the two characters that separate folders: '\' and '/' (Windows accepts both).
bool isSeparator(char c);

// The characters of path up to and including its last separator ('\' or '/'); empty
// when there is none. "L:\RVQ\2024\X.FDB" -> "L:\RVQ\2024\", "file.fdb" -> "".
std::string splitPath(std::string_view path);

// The drive letter, upper-cased, when path begins with an ASCII letter and a colon
// ("l:\INS" -> 'L'); nothing otherwise.
std::optional<char> driveOf(std::string_view path);

// True when name matches a Windows wildcard pattern, without regard to ASCII case:
// '*' stands for any run of characters (also none), '?' for exactly one, and "*.*"
// for every name (with or without a dot). Other characters match themselves.
bool matchesWildcard(std::string_view name, std::string_view pattern);

}  // namespace paths
