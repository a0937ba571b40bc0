// Month arithmetic that several generators share: a month's last day, a date from
// its parts and a month tag's letter.
#pragma once

#include <string_view>

#include "fb/datetime.h"

namespace gen {

// The last day of date's month, with date's time of day.
db::DateTime lastDayOfMonth(const db::DateTime& date);

// The capital letter of a month tag: "JAN" -> 'A' ... "DEZ" -> 'L' (case-sensitive), as
// text::monthLetter finds it. Any other tag throws db::ConversionError.
char monthLetter(std::string_view tag);

// A date built from a day argument: day + "/" + month + "/" + year, read day first.
// Malformed text throws db::ConversionError.
db::DateTime dateFromParts(std::string_view day, std::string_view month, std::string_view year);

}  // namespace gen
