// The field forms of the SIM text files: fixed-width text and the court's money,
// rate and two-digit number forms. A width counts bytes (8-bit text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace gen::sim_export {

// count blanks.
std::string blanks(std::size_t count);

// text cut to width bytes when longer, else followed by blanks up to width. Each CR
// and LF byte becomes a blank (the width stays), so that a stored value holding a
// line break cannot split a record of the court's file in two; every other byte is
// kept as stored.
std::string fixWidth(std::string_view text, std::size_t width);

// An amount: x times 100 rounded to an integer (an exact half to the even
// neighbour), written with at least 12 digits; its first ten characters, ".", then
// characters 11 and 12. 1234.56 -> "0000001234.56". A negative amount keeps 13
// characters with the sign in front: -1234.56 -> "-000001234.56". The field holds
// -999999999.99 to 9999999999.99: an amount outside (or not a number) throws
// std::range_error rather than lose digits.
std::string moneyText(double x);

// A rate: x times 100 rounded, at least 5 digits; characters 1-3, ".", 4-5.
// 14.5 -> "014.50". A negative rate takes its sign in front: -1 -> "-01.00". The
// field holds -99.99 to 999.99: a rate outside (or not a number) throws std::range_error.
std::string rateText(double x);

// An integer with at least two digits: 3 -> "03", 123 -> "123", -3 -> "-03".
std::string twoDigits(std::int64_t n);

}  // namespace gen::sim_export
