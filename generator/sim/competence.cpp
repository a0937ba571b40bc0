/*
 * Computes the competence month's last day from the year and month texts. It uses day 31 when
 * either text fails std::stoi or the month is not 1 to 12.
 */
#include "sim/competence.h"

#include <stdexcept>

namespace gen::sim {

namespace {

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

int daysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // days[m - 1] needs m from 1 to 12, which lastDay checks before calling.
  return days[m - 1] + (m == 2 && leapYear(y) ? 1 : 0);
}

std::string Competence::lastDay() const {
  int y = 0, m = 0;
  try {
    y = std::stoi(year_);
    m = std::stoi(month_);
  } catch (const std::exception&) {
    return am() + "31";
  }
  const int d = (m >= 1 && m <= 12) ? daysInMonth(y, m) : 31;
  return am() + std::to_string(d);
}

}  // namespace gen::sim
