#include "export/fixed_width.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace gen::sim_export {

namespace {

// n's decimal digits (n >= 0), zero-filled on the left to at least minDigits.
std::string zeroFilled(std::uint64_t n, std::size_t minDigits) {
  std::string digits = std::to_string(n);
  if (digits.size() < minDigits) digits.insert(0, minDigits - digits.size(), '0');
  return digits;
}

// x * 100 rounded to an integer, an exact half to the even neighbour (the default
// rounding mode of the floating-point unit).
std::int64_t hundredths(double x) {
  const double r = std::nearbyint(x * 100.0);
  if (!std::isfinite(r) || std::fabs(r) > 9.0e18) throw std::range_error("não é um número do campo");
  return static_cast<std::int64_t>(r);
}

// The range of a decimal form of intDigits + 2 digits, for messages: "de A a B".
std::string rangeOf(std::size_t intDigits) {
  const std::string nines(intDigits, '9');
  return "de -" + nines.substr(1) + ".99 a " + nines + ".99";
}

// The court's decimal form: the zero-filled digits of |n| split after intDigits
// characters, total digits = intDigits + 2. For a negative n the sign takes the
// first position when that holds a filling zero (the width stays), else it goes in
// front.
std::string decimalForm(std::int64_t n, std::size_t intDigits) {
  const std::size_t total = intDigits + 2;
  std::string digits = zeroFilled(static_cast<std::uint64_t>(std::llabs(n)), total);
  if (n < 0) {
    if (digits.size() == total && digits.front() == '0')
      digits.front() = '-';
    else
      digits.insert(0, 1, '-');
  }
  // Characters 1..intDigits, ".", then the next two. The fixed positions would cut
  // the digits beyond them: a value that needs them does not fit the field.
  if (digits.size() > total)
    throw std::range_error("não cabe no campo de " + std::to_string(total + 1) + " caracteres (" + rangeOf(intDigits) + ")");
  return digits.substr(0, intDigits) + "." + digits.substr(intDigits, 2);
}

}  // namespace

std::string blanks(std::size_t count) { return std::string(count, ' '); }

std::string fixWidth(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  out.append(width - out.size(), ' ');
  return out;
}

std::string moneyText(double x) { return decimalForm(hundredths(x), 10); }

std::string rateText(double x) { return decimalForm(hundredths(x), 3); }

std::string twoDigits(std::int64_t n) {
  std::string digits = zeroFilled(static_cast<std::uint64_t>(std::llabs(n)), 2);
  return n < 0 ? "-" + digits : digits;
}

}  // namespace gen::sim_export
