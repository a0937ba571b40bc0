// Fuzz target: the updater's version files. Any content parses without an error into
// lines of at most 99 bytes per column, in capitals, with no line break inside; and
// every column the outside-the-base check accepts, appended to the base folder, stays
// inside it both as the path layer maps it and as Windows reads it (trailing dots and
// blanks of a name dropped).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "paths/drive_map.h"
#include "fuzz/fuzz_check.h"
#include "updater/version_file.h"

namespace {

bool separator(char c) { return c == '\\' || c == '/'; }

// The folder depth that relative reaches below its base, reading "." as staying and a
// name of dots and blanks as Windows does (".." and "..." alike climb: the conservative
// reading); negative when it climbs above the base at some point.
int lowestDepth(std::string_view relative) {
  int depth = 0, lowest = 0;
  std::size_t start = 0;
  while (start <= relative.size()) {
    std::size_t end = start;
    while (end < relative.size() && !separator(relative[end])) ++end;
    const std::string_view name = relative.substr(start, end - start);
    std::size_t dots = 0;
    bool dotsAndBlanks = !name.empty();
    for (char c : name) {
      if (c == '.')
        ++dots;
      else if (c != ' ')
        dotsAndBlanks = false;
    }
    if (dotsAndBlanks && dots >= 2)
      --depth;
    else if (!name.empty() && !(dotsAndBlanks && dots == 1))
      ++depth;
    lowest = std::min(lowest, depth);
    start = end + 1;
  }
  return lowest;
}

void checkColumn(const std::string& column) {
  FUZZ_CHECK(column.size() <= 99);
  FUZZ_CHECK(column.find_first_of("\r\n") == std::string::npos);
  for (char c : column) FUZZ_CHECK(!(c >= 'a' && c <= 'z'));
  if (updater::whyOutsideBase(column)) return;
  // An accepted column holds no byte that the system's calls would read differently
  // (they stop at the first NUL).
  FUZZ_CHECK(column.find('\0') == std::string::npos);
  const std::string& seen = column;
  FUZZ_CHECK(lowestDepth(seen) >= 0);
  const paths::DriveMap drives("/fuzz-drives");
  const std::filesystem::path base = drives.toNative("L:\\ZANTRO").lexically_normal();
  const std::filesystem::path mapped = drives.toNative("L:\\ZANTRO" + seen).lexically_normal();
  const auto rest = mapped.lexically_relative(base);
  FUZZ_CHECK(!rest.empty() && *rest.begin() != "..");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content = fuzz::bytesOf(data, size);
  for (const updater::VersionLine& line : updater::parseVersionFile(content)) {
    checkColumn(line.source);
    checkColumn(line.destination);
  }
  // Whatever the lines, the line reader loses no byte but the line breaks.
  std::size_t kept = 0;
  for (const std::string& l : updater::splitLines(content)) kept += l.size();
  std::size_t breaks = 0;
  for (char c : content) breaks += (c == '\r' || c == '\n') ? 1 : 0;
  FUZZ_CHECK(kept + breaks == content.size());
  return 0;
}
