/*
 * Turns the packed BCD layout into canonical decimal text and back. decodeBcd checks the two
 * leading bytes against the stored digit bytes, unpacks the nibbles and places the point from the
 * low six bits of byte 1. encodeBcd canonicalizes its input, drops a lone "0" integer part and
 * packs the digits into a zero-filled buffer of the requested size. Both report trouble through
 * why and nullopt.
 */
#include "accounting_files/cds_bcd.h"

#include "accounting_files/cds_value.h"

namespace cds::detail {

std::optional<std::string> decodeBcd(std::string_view bytes, std::string& why) {
  if (bytes.size() < 2) {
    why = "a BCD value needs at least 2 bytes, found " + std::to_string(bytes.size());
    return std::nullopt;
  }
  const auto precision = static_cast<unsigned char>(bytes[0]);
  const auto signPlaces = static_cast<unsigned char>(bytes[1]);
  const unsigned places = signPlaces & 0x3F;
  if (precision == 0) {  // no digit is no number (the writer stores at least one, "0")
    why = "BCD precision 0: the value has no digits";
    return std::nullopt;
  }
  // Each byte after the first two holds two digits, so 3 digit bytes carry at most 6 digits.
  if (precision > (bytes.size() - 2) * 2) {
    why = "BCD precision " + std::to_string(precision) + " needs more than the " + std::to_string(bytes.size() - 2) +
          " digit bytes stored";
    return std::nullopt;
  }
  if (places > precision) {
    why = "BCD value has " + std::to_string(places) + " decimals but only " + std::to_string(precision) + " digits";
    return std::nullopt;
  }
  std::string digits;
  for (unsigned i = 0; i < precision; ++i) {
    const auto b = static_cast<unsigned char>(bytes[2 + i / 2]);
    const unsigned nibble = i % 2 == 0 ? b >> 4 : b & 0x0F;
    if (nibble > 9) {
      why = "BCD digit " + std::to_string(i + 1) + " is " + std::to_string(nibble) + ", not 0 to 9";
      return std::nullopt;
    }
    digits += static_cast<char>('0' + nibble);
  }
  // Example: bytes 05 82 12 34 50 give precision 5, the sign bit, 2 places, digits "12345" and the
  // text "-123.45" before canonicalDecimal.
  std::string text = (signPlaces & 0x80) != 0 ? "-" : "";
  text += digits.substr(0, precision - places);
  text += '.';
  text += digits.substr(precision - places);
  return canonicalDecimal(text);
}

std::optional<std::string> encodeBcd(std::string_view decimalText, std::size_t size, std::string& why) {
  const std::string canonical = canonicalDecimal(decimalText);
  std::string_view s = canonical;
  const bool negative = !s.empty() && s[0] == '-';
  if (negative) s.remove_prefix(1);
  const auto dot = s.find('.');
  std::string_view intPart = s.substr(0, dot);
  const std::string_view fracPart = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
  // A lone "0" before the point takes no digit, so "0.5" is stored as precision 1 with 1 place.
  if (intPart == "0") intPart = {};
  std::string digits = std::string(intPart) + std::string(fracPart);
  if (digits.empty()) digits = "0";
  // Byte 0 holds the digit count (at most 255), and bits 0-5 of byte 1 hold the places (at most
  // 63).
  if (size < 2 || digits.size() > (size - 2) * 2 || digits.size() > 255 || fracPart.size() > 63) {
    why = "BCD value " + canonical + " has " + std::to_string(digits.size()) + " digits, more than " +
          std::to_string(size < 2 ? 0 : (size - 2) * 2) + " fit";
    return std::nullopt;
  }
  // Zero-filled so the OR below sets each nibble once: an odd digit count leaves the last low
  // nibble 0, and spare bytes stay 0.
  std::string out(size, '\0');
  out[0] = static_cast<char>(digits.size());
  out[1] = static_cast<char>((negative ? 0x80 : 0) | fracPart.size());
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const auto d = static_cast<unsigned char>(digits[i] - '0');
    auto& b = reinterpret_cast<unsigned char&>(out[2 + i / 2]);
    b = static_cast<unsigned char>(b | (i % 2 == 0 ? d << 4 : d));
  }
  return out;
}

}  // namespace cds::detail
