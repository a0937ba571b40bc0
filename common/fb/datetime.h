// Calendar values as the payroll database stores them (dialect 1 has only timestamps).
#pragma once

#include <compare>
#include <string>
#include <string_view>

namespace db {

struct DateTime {
  int year = 1899;
  int month = 12;
  int day = 30;  // the default is day zero of the platform's date system
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;

  auto operator<=>(const DateTime&) const = default;

  // "yyyymmdd".
  std::string yyyymmdd() const;
  // "mm/dd/yyyy", the form the rules put into statement text.
  std::string mmddyyyy() const;
  // "dd/mm/yyyy", plus " hh:mm:ss" when the time is not midnight: the text form of a
  // date value read as text.
  std::string text() const;

  // Days since 1899-12-30 (the platform's day number), ignoring the time of day.
  long dayNumber() const;
  static DateTime fromDayNumber(long days);

  // Reads "d/m/yyyy" (day first, as the Brazilian short date format); an impossible
  // date or malformed text throws ConversionError naming the text.
  static DateTime fromDayFirstText(std::string_view text);

  static bool isValidDate(int year, int month, int day);
};

}  // namespace db
