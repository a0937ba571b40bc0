// The --extra option of the benchmark's programs: a comma-separated list of table
// suffixes ("AY1, az1,AC1"), each trimmed and upper-cased, empty items left out.
#pragma once

#include <string>
#include <vector>

#include "text.h"

namespace bench {

inline std::vector<std::string> suffixList(const std::string& s) {
  std::vector<std::string> out;
  std::string current;
  for (char c : s + ",") {
    if (c != ',') {
      current += c;
      continue;
    }
    if (!text::trim(current).empty()) out.push_back(text::asciiUpper(text::trim(current)));
    current.clear();
  }
  return out;
}

}  // namespace bench
