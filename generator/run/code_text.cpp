/*
 * Helpers for the court's code text: one picks a code letter by a value's position, and two remove
 * characters from strings, one of them also left-padding with zeros.
 */
#include "run/code_text.h"

#include "fb/error.h"
#include "text/text.h"

namespace gen {

std::string pickCodeChar(std::string_view codes, std::string_view value) {
  if (text::isBlank(value)) return {};
  const char first = value.front();
  std::size_t position = 0;
  if (first >= 'A' && first <= 'Z') {
    // Letters count from 1, so 'C' gives 3 and "MEFJGC" yields 'F'.
    position = static_cast<std::size_t>(first - 'A' + 1);
  } else if (first >= '0' && first <= '9') {
    // Digit '0' gives position 0, which the check below turns into empty text.
    position = static_cast<std::size_t>(first - '0');
  } else {
    throw db::ConversionError("'" + std::string(1, first) + "' is not a valid integer value");
  }
  if (position == 0 || position > codes.size()) return {};  // outside the routine's domain
  return std::string(1, codes[position - 1]);
}

std::string removeCharZeroPad(std::string_view textValue, char ch, std::size_t length) {
  std::string out;
  out.reserve(textValue.size());
  for (char c : textValue)
    if (c != ch) out.push_back(c);
  // Pads only when short, so "1 2" at length 10 gives "0000000012". Longer results are not cut.
  if (out.size() < length) out.insert(0, length - out.size(), '0');
  return out;
}

std::string stripChars(std::string_view textValue, std::string_view chars) {
  std::string out;
  out.reserve(textValue.size());
  for (char c : textValue)
    if (chars.find(c) == std::string_view::npos) out.push_back(c);
  return out;
}

}  // namespace gen
