// The payroll's month tags ("JAN" ... "DEZ"), which name a month's tables and whose
// letter starts an extra payroll's suffix ("AY1" in January).
#pragma once

#include <optional>
#include <string_view>

namespace text {

// The tags in order, each followed by '_', as the payroll program searches them.
inline constexpr std::string_view kMonthTags = "JAN_FEV_MAR_ABR_MAI_JUN_JUL_AGO_SET_OUT_NOV_DEZ_";

// The capital letter of a month tag, "JAN" -> 'A' ... "DEZ" -> 'L' (case-sensitive),
// found as the payroll program finds it: the tag's first place in kMonthTags must
// start a month, so "JAN_" is January too. Any other text: nothing.
std::optional<char> monthLetter(std::string_view tag);

}  // namespace text
