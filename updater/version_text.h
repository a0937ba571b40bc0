// Version texts of the payroll product ("2503-A", "25.03-A", "2503B"): how two of them
// are compared to decide whether a waiting release is older than the installed one.
#pragma once

#include <string>
#include <string_view>

namespace updater {

// Removes the characters of set from text the way the product always has: for each
// position p from the first to the original length, the character now at p is compared
// with each character of set in order and deleted at p when equal; then p moves on.
// So of two adjacent characters of the set the second may remain ("2..5" -> "2.5").
std::string removeChars(std::string_view text, std::string_view set);

// A version text reduced to what the comparison reads.
struct VersionRank {
  long number = 0;  // characters 1 to 4 as an integer; 0 for an empty text
  int letter = 0;   // position of character 5 in "A".."Z" (1..26); 0 for none or any other
};

// The rank of a version text, after removeChars(text, ".-/,"). Throws
// UpdateError (update_error.h) when the first (up to four) characters are not an integer.
VersionRank rankOf(std::string_view versionText);

// True when the waiting version is older than the installed one: a smaller number, or
// the same number and a smaller letter rank. Throws as rankOf does.
bool isOlder(std::string_view waiting, std::string_view installed);

}  // namespace updater
