// The SIM item number of a payroll event: the three characters that follow the organ
// type in every item code (CDITEMREMU). One rule serves the remuneration-item
// catalogue (IR) and the per-agent items (AF); the two records differ in which codes
// they convert and in whether a long number is cut, so an event's AF item code may
// differ from its IR one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gen {

// Which record the number is for.
enum class ItemNumberUse {
  Catalogue,     // IR: every code is converted, a number over three characters is cut
  PayrollEvent,  // AF event items: only two-character codes are converted, nothing is cut
};

// The number derived from an event code (first character c1, second c2; c2 is empty
// text for a one-character code):
//   c1 one of "ABCDEFGHIJLMNOPQRSTUVXZ" -> its position in that text + 9, then c2
//     ("A1" -> "101", "M5" -> "215", "Z0" -> "320");
//   c1 a digit -> "0" + the whole code ("15" -> "015");
//   "KI" -> "909", "KR" -> "908", "WI" -> "907";
//   c1 "K" -> "90" + c2, "W" -> "91" + c2, "Y" -> "92" + c2;
//   anything else -> the code unchanged.
// For PayrollEvent a code whose length is not two is returned unchanged.
std::string derivedItemNumber(std::string_view code, ItemNumberUse use);

// The number of an item filed from a summary column of the payroll row (fixed codes
// K1..K9, W1..W9, Y1..Y5): "90" + c2 for K, "91" + c2 for W, "92" + c2 for Y; any
// other code unchanged.
std::string summaryColumnItemNumber(std::string_view code);

// A number fixed by hand (an event's CODTCM) or an hour count: the trimmed text read
// as an integer and written with at least three digits ("7" -> "007", "1234" ->
// "1234", "-5" -> "-005"). std::nullopt when the text is blank or not an integer:
// the callers then keep what they had, without a message.
std::optional<std::string> threeDigitNumber(std::string_view text);

// The catalogue's whole rule: the derived number, replaced by CODTCM when that reads
// as a number, then cut to its characters 2 to 4 when longer than three ("1234" ->
// "234").
std::string catalogueItemNumber(std::string_view code, std::string_view codTcm);

}  // namespace gen
