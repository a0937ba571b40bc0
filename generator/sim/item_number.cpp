/*
 * Turns a payroll event code into its SIM item number by a letter, digit and K/W/Y rule, with a
 * separate rule for summary-column codes. threeDigitNumber reads a hand-fixed number.
 * catalogueItemNumber chains the derived number, the CODTCM override and a cut to three
 * characters.
 */
#include "sim/item_number.h"

#include <cstdint>

#include "fb/error.h"
#include "fb/statement.h"
#include "text/text.h"

namespace gen {

namespace {

// The alphabet without K, W and Y: a letter's position here + 9 is its number.
constexpr std::string_view kLetters = "ABCDEFGHIJLMNOPQRSTUVXZ";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string derivedItemNumber(std::string_view code, ItemNumberUse use) {
  if (code.empty()) return {};
  // Event codes that are not two characters long stay unchanged, so "ABC" stays "ABC" here while
  // the catalogue gives "10B".
  if (use == ItemNumberUse::PayrollEvent && code.size() != 2) return std::string(code);
  const char c1 = code[0];
  const std::string c2 = code.size() > 1 ? std::string(1, code[1]) : std::string();
  // p is zero-based, so the number is p + 10. For "M5", M is at index 11, giving 21, and then "5"
  // makes "215". Characters after the second are dropped.
  if (std::size_t p = kLetters.find(c1); p != std::string_view::npos) return std::to_string(p + 1 + 9) + c2;
  // The digit prefix keeps the whole code, so "123" becomes "0123", which only the catalogue's cut
  // brings back to three characters.
  if (isDigit(c1)) return "0" + std::string(code);
  // These exact codes are tested before the K and W prefixes; otherwise "KI" would become "90I".
  if (code == "KI") return "909";
  if (code == "KR") return "908";
  if (code == "WI") return "907";
  if (c1 == 'K') return "90" + c2;
  if (c1 == 'W') return "91" + c2;
  if (c1 == 'Y') return "92" + c2;
  return std::string(code);
}

std::string summaryColumnItemNumber(std::string_view code) {
  if (code.empty()) return {};
  const std::string c2 = code.size() > 1 ? std::string(1, code[1]) : std::string();
  switch (code[0]) {
    case 'K':
      return "90" + c2;
    case 'W':
      return "91" + c2;
    case 'Y':
      return "92" + c2;
    default:
      return std::string(code);
  }
}

std::optional<std::string> threeDigitNumber(std::string_view value) {
  const std::string trimmed = text::trim(value);
  if (trimmed.empty()) return std::nullopt;
  std::int64_t n = 0;
  try {
    n = db::parseInteger(trimmed);
  } catch (const db::ConversionError&) {
    return std::nullopt;
  }
  // The magnitude is taken in unsigned arithmetic, so even the most negative int64 yields its
  // digits without overflow.
  const std::uint64_t magnitude = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  std::string digits = std::to_string(magnitude);
  // Pads to three digits but never cuts, so "1234" stays four characters.
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return n < 0 ? "-" + digits : digits;
}

std::string catalogueItemNumber(std::string_view code, std::string_view codTcm) {
  std::string number = derivedItemNumber(code, ItemNumberUse::Catalogue);
  // A CODTCM that reads as an integer replaces the derived number entirely; a blank or non-numeric
  // one leaves it.
  if (auto fixed = threeDigitNumber(codTcm)) number = *fixed;
  // Keeps characters 2 to 4. Code "1234" with no CODTCM derives "01234" and becomes "123".
  if (number.size() > 3) number = number.substr(1, 3);
  return number;
}

}  // namespace gen
