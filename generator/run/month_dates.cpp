/*
 * Computes calendar values for the month generators: the last day of a date's month, a month tag's
 * letter and a date assembled from day, month and year text. The functions share no state, and
 * monthLetter builds its own text only for a tag that text::monthLetter rejects.
 */
#include "run/month_dates.h"

#include <optional>
#include <string>

#include "fb/error.h"
#include "fb/statement.h"
#include "text/month_tags.h"

namespace gen {

db::DateTime lastDayOfMonth(const db::DateTime& date) {
  long x = date.dayNumber() - date.day + 33;  // a day of the following month
  db::DateTime next = db::DateTime::fromDayNumber(x);
  // Stepping back next.day days from x, a day of the next month, gives the last day of date's
  // month: 15/02/2024 gives x = 4 Mar 2024, next.day = 4, result 29 Feb 2024.
  db::DateTime result = db::DateTime::fromDayNumber(x - next.day);
  result.hour = date.hour;
  result.minute = date.minute;
  result.second = date.second;
  result.millisecond = date.millisecond;
  return result;
}

char monthLetter(std::string_view tag) {
  if (const std::optional<char> letter = text::monthLetter(tag)) return *letter;
  // The message the payroll program gives: the tag's place read as a month number.
  const std::size_t found = tag.empty() ? std::string_view::npos : text::kMonthTags.find(tag);
  // An absent or empty tag takes p = 0, so the number shown is (0 - 1) / 4 + 1 = 0.75.
  const double p = found == std::string_view::npos ? 0 : static_cast<double>(found + 1);
  // The dot in formatNumber's text becomes a comma.
  std::string shown = db::formatNumber((p - 1) / 4 + 1);
  for (char& c : shown)
    if (c == '.') c = ',';
  throw db::ConversionError("'" + shown + "' is not a valid integer value");
}

db::DateTime dateFromParts(std::string_view day, std::string_view month, std::string_view year) {
  return db::DateTime::fromDayFirstText(std::string(day) + "/" + std::string(month) + "/" + std::string(year));
}

}  // namespace gen
