/*
 * Converts calendar dates to and from a day count whose zero is 1899-12-30, formats them as text,
 * and reads day-first text into a checked date. The day number and its inverse both go through the
 * same proleptic Gregorian day arithmetic, shifted by kEpochOffset so that they agree with each
 * other.
 */
#include "fb/datetime.h"

#include <charconv>
#include <cstdio>

#include "fb/error.h"

namespace db {

namespace {

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // kDays is indexed by m - 1, so m must already be 1..12.
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// Days from 0000-03-01 style civil algorithm (proleptic Gregorian).
long daysFromCivil(int y, int m, int d) {
  // January and February count as months of the previous year, so each counted year starts in
  // March and the leap day falls last.
  y -= m <= 2;
  // Rounds toward negative infinity, so negative years still land in the right 400-year era.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  // Day of the year counted from March: m = 3 gives 0, and m = 1 gives (153*10+2)/5 = 306.
  const long doy = (153L * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Subtracting this from daysFromCivil makes 1899-12-30 day 0, and 1900-01-01 day 2.
const long kEpochOffset = daysFromCivil(1899, 12, 30);

}  // namespace

std::string DateTime::yyyymmdd() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", year, month, day);
  return buf;
}

std::string DateTime::mmddyyyy() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", month, day, year);
  return buf;
}

std::string DateTime::text() const {
  char buf[48];
  // Milliseconds are not printed and do not count here, so a value with only milliseconds set
  // prints as a bare date.
  if (hour == 0 && minute == 0 && second == 0)
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", day, month, year);
  else
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", day, month, year, hour, minute, second);
  return buf;
}

long DateTime::dayNumber() const { return daysFromCivil(year, month, day) - kEpochOffset; }

DateTime DateTime::fromDayNumber(long days) {
  // Undoes both offsets so the arithmetic below runs on the same count daysFromCivil produced.
  long z = days + kEpochOffset + 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long y = yoe + era * 400;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const long d = doy - (153 * mp + 2) / 5 + 1;
  const long m = mp + (mp < 10 ? 3 : -9);
  // Months 1 and 2 belong to the next civil year, mirroring the shift in daysFromCivil. The time
  // fields of r keep their zero defaults.
  y += m <= 2;
  DateTime r;
  r.year = static_cast<int>(y);
  r.month = static_cast<int>(m);
  r.day = static_cast<int>(d);
  return r;
}

bool DateTime::isValidDate(int y, int m, int d) {
  // The && short-circuit keeps daysInMonth from seeing a month outside 1..12.
  return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= daysInMonth(y, m);
}

DateTime DateTime::fromDayFirstText(std::string_view text) {
  auto fail = [&]() -> DateTime {
    throw ConversionError("'" + std::string(text) + "' is not a valid date");
  };
  int parts[3] = {0, 0, 0};
  std::size_t pos = 0;
  for (int i = 0; i < 3; ++i) {
    std::size_t end = text.find('/', pos);
    // Only the first two pieces need a slash; the third runs to the end, so "5/3/2024/1" fails the
    // check that from_chars consumed the whole piece.
    if (i < 2 && end == std::string_view::npos) return fail();
    if (i == 2) end = text.size();
    std::string_view piece = text.substr(pos, end - pos);
    // At most four digits, so a year never exceeds 9999 and no piece overflows int.
    if (piece.empty() || piece.size() > 4) return fail();
    auto [p, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), parts[i]);
    if (ec != std::errc() || p != piece.data() + piece.size()) return fail();
    pos = end + 1;
  }
  // The parts are in day, month, year order, so they are passed reversed.
  if (!isValidDate(parts[2], parts[1], parts[0])) return fail();
  DateTime r;
  r.day = parts[0];
  r.month = parts[1];
  r.year = parts[2];
  return r;
}

}  // namespace db
