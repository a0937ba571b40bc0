// Text of the court's codes that several generators share: code letters and digit
// strings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gen {

// The court's code letter for a stored type number or letter: a capital letter picks
// its place in the alphabet, a digit its number (first character only). Blank value:
// empty. A first character that is neither throws db::ConversionError; a position
// outside codes gives empty text.
std::string pickCodeChar(std::string_view codes, std::string_view value);

// text without any occurrence of ch, left-padded with "0" to length; never cut.
std::string removeCharZeroPad(std::string_view text, char ch, std::size_t length);

// text with every character of chars removed; nothing else changes.
std::string stripChars(std::string_view text, std::string_view chars);

}  // namespace gen
