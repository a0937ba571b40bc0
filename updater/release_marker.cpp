/*
 * Cuts the four release marker values out at fixed columns and parses day/month/year dates with an
 * optional time. parseRegionalDateTime relies on smallNumber for every number it reads and on
 * readTime for the time part.
 */
#include "updater/release_marker.h"

#include <vector>

#include "text/text.h"
#include "updater/version_file.h"

namespace updater {

namespace {

std::string valueFrom(const std::vector<std::string>& lines, std::size_t index, std::size_t firstChar) {
  // firstChar is 1-based; "Release: X" has 10 characters, so firstChar 10 gives substr(9) = "X",
  // while "Data:" (5 characters) with firstChar 7 gives an empty value.
  if (index >= lines.size() || lines[index].size() < firstChar) return {};
  return lines[index].substr(firstChar - 1);
}

// A whole decimal number of 1 to maxDigits ASCII digits; nothing for any other byte (a
// sign included: "-9" is no hour and "-1" no year).
std::optional<int> smallNumber(std::string_view s, std::size_t maxDigits) {
  // The digit limit also keeps the value far below int overflow: at most 9999.
  if (s.empty() || s.size() > maxDigits) return std::nullopt;
  int value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// "hh:mm" or "hh:mm:ss" into result; false when malformed or out of range.
bool readTime(std::string_view s, db::DateTime& result) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = s.find(':', start);
    // Empty pieces are kept, so "10:" gives "10" and "", and the empty piece is then refused by
    // smallNumber.
    pieces.push_back(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // "10" alone has one piece and "10:30:00:00" has four; both are refused.
  if (pieces.size() < 2 || pieces.size() > 3) return false;
  // Seconds stay 0 when only hh:mm is given.
  int values[3] = {0, 0, 0};
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const auto value = smallNumber(pieces[i], 2);
    if (!value) return false;
    values[i] = *value;
  }
  // Only upper bounds are checked, because smallNumber never yields a negative value.
  if (values[0] > 23 || values[1] > 59 || values[2] > 59) return false;
  result.hour = values[0];
  result.minute = values[1];
  result.second = values[2];
  return true;
}

}  // namespace

ReleaseValues parseReleaseMarker(std::string_view content) {
  const std::vector<std::string> lines = splitLines(content);
  // The columns 10, 7, 11 and 11 follow labels of 9, 6, 10 and 10 characters.
  return {valueFrom(lines, 0, 10), valueFrom(lines, 1, 7), valueFrom(lines, 2, 11),
          valueFrom(lines, 3, 11)};
}

std::optional<db::DateTime> parseRegionalDateTime(std::string_view input, int currentYear) {
  const std::string trimmed = text::trim(input);
  std::string_view s = trimmed;
  // Without a blank, find returns npos and the whole text is the date.
  std::string_view datePart = s.substr(0, s.find(' '));
  // Everything after the first blank is the time, so "14/03/2025   10:30" still works once the
  // extra blanks are removed.
  std::string_view timePart = datePart.size() < s.size() ? s.substr(datePart.size()) : std::string_view{};
  while (!timePart.empty() && timePart.front() == ' ') timePart.remove_prefix(1);

  const std::size_t slash1 = datePart.find('/');
  const std::size_t slash2 = slash1 == std::string_view::npos ? slash1 : datePart.find('/', slash1 + 1);
  if (slash2 == std::string_view::npos) return std::nullopt;
  const auto day = smallNumber(datePart.substr(0, slash1), 2);
  const auto month = smallNumber(datePart.substr(slash1 + 1, slash2 - slash1 - 1), 2);
  const std::string_view yearText = datePart.substr(slash2 + 1);
  auto year = smallNumber(yearText, 4);
  // A three-digit year is refused, a four-digit year is kept as written, and one or two digits go
  // through the window below.
  if (!day || !month || !year || yearText.size() == 3) return std::nullopt;
  if (yearText.size() <= 2) {
    const int threshold = currentYear - 50;
    *year += threshold / 100 * 100;
    if (*year < threshold) *year += 100;
  }
  if (!db::DateTime::isValidDate(*year, *month, *day)) return std::nullopt;

  db::DateTime result;
  result.year = *year;
  result.month = *month;
  result.day = *day;
  // A time that is present but malformed rejects the whole value instead of being dropped.
  if (!timePart.empty() && !readTime(timePart, result)) return std::nullopt;
  return result;
}

}  // namespace updater
