// The release marker (base folder + "\TXT\release.txt"): the description of a release
// package. Four lines, each a label of fixed length followed by its value; further lines
// are ignored. 8-bit text; the values go to the database unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "fb/datetime.h"

namespace updater {

struct ReleaseValues {
  std::string value1;  // line 1 from character 10 to the end
  std::string value2;  // line 2 from character 7: a date and time in the regional format
  std::string value3;  // line 3 from character 11
  std::string value4;  // line 4 from character 11
};

// The four values; a missing line or a line shorter than its label gives an empty value.
ReleaseValues parseReleaseMarker(std::string_view content);

// Reads a date and time as this machine's regional (Brazilian) settings write them:
// "dd/mm/yyyy", optionally followed by a blank and "hh:mm" or "hh:mm:ss"; blanks around
// are allowed. A two-digit year falls within the 100 years that start 50 years before
// currentYear. Nothing when the text is not a valid date and time.
std::optional<db::DateTime> parseRegionalDateTime(std::string_view text, int currentYear);

}  // namespace updater
