/*
 * Implements stored values. It converts between day numbers and calendar dates, builds
 * range-checked dates and times, and canonicalises decimal text. It also provides kind-checked
 * accessors and the "read as text" form. The variant index of a Value equals its Kind enumerator,
 * so kind() is just the index and each accessor reads the matching alternative after checking it.
 * textOf formats each kind, and textEquals compares 8-bit text without building a copy.
 */
#include "accounting_files/cds_value.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "accounting_files/cds_unicode.h"
#include "text/text.h"

namespace cds {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so a leap day falls at the end of the year. Example: 2000-03-01
  // gives era 5, yoe 0, doy 0, so 5*146097 - 719468 = 11017 days since 1970-01-01.
  y -= m <= 2 ? 1 : 0;
  // This is floor division, so years before 0 still map to the right 400-year era.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse: 11017 + 719468 = 730485, which gives era 5 and doe 0, so yoe 0, mp 0, d 1, m 3 →
// 2000-03-01.
Date::Ymd civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(y + (m <= 2 ? 1 : 0)), static_cast<int>(m), static_cast<int>(d)};
}

// Day number 1 is 0001-01-01, which is this many days before 1970-01-01, plus one.
constexpr std::int64_t kDayNumberOfEpoch = 719163;

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian rule: 1900 is not a leap year, 2000 is.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

void appendPadded(std::string& out, long long v, int width) {
  char buf[24];
  // %0*lld zero-pads to width, so year 1 prints as "0001".
  std::snprintf(buf, sizeof buf, "%0*lld", width, v);
  out += buf;
}

std::string dateText(Date d) {
  const auto ymd = d.ymd();
  std::string out;
  appendPadded(out, ymd.day, 2);
  out += '/';
  appendPadded(out, ymd.month, 2);
  out += '/';
  appendPadded(out, ymd.year, 4);
  return out;
}

std::string timeText(Time t) {
  std::string out;
  appendPadded(out, t.hour(), 2);
  out += ':';
  appendPadded(out, t.minute(), 2);
  out += ':';
  appendPadded(out, t.second(), 2);
  return out;
}

template <typename T>
std::string numberText(T v) {
  char buf[64];
  // to_chars with no format gives the shortest text that reads back the same value. It always uses
  // '.', whatever the locale.
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

}  // namespace

Date Date::fromYmd(int year, int month, int dayOfMonth) {
  // The month range is checked before daysInMonth is called; because the test short-circuits,
  // kDays is never indexed out of range.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || dayOfMonth < 1 ||
      dayOfMonth > daysInMonth(year, month))
    throw std::invalid_argument("impossible date " + std::to_string(year) + "-" + std::to_string(month) + "-" +
                                std::to_string(dayOfMonth));
  // Example: 1995-02-02 is 9163 days after 1970-01-01, plus 719163, which gives day 728326.
  return Date{static_cast<std::int32_t>(
      daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(dayOfMonth)) + kDayNumberOfEpoch)};
}

Date::Ymd Date::ymd() const { return civilFromDays(static_cast<std::int64_t>(day) - kDayNumberOfEpoch); }

Time Time::fromHms(int hour, int minute, int second, int millisecond) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999)
    throw std::invalid_argument("impossible time " + std::to_string(hour) + ":" + std::to_string(minute) + ":" +
                                std::to_string(second) + "." + std::to_string(millisecond));
  // Example: 01:05:03 gives (65*60 + 3)*1000 = 3,903,000 ms.
  return Time{((hour * 60 + minute) * 60 + second) * 1000 + millisecond};
}

DateTime DateTime::from(Date date, Time time) {
  // Example: 728326 * 86,400,000 + 3,903,000 = 62,927,370,303,000 ms.
  return DateTime{static_cast<std::int64_t>(date.day) * Time::kMsPerDay + time.ms};
}

Date DateTime::date() const {
  // This is floor division, so ms = -1 gives day -1, and time() then gives 86,399,999.
  std::int64_t day = ms / Time::kMsPerDay;
  if (ms % Time::kMsPerDay < 0) --day;
  return Date{static_cast<std::int32_t>(day)};
}

Time DateTime::time() const {
  return Time{static_cast<std::int32_t>(ms - static_cast<std::int64_t>(date().day) * Time::kMsPerDay)};
}

std::string canonicalDecimal(std::string_view s) {
  const std::string_view original = s;
  bool negative = false;
  // The sign is stripped first. Only '-' is remembered, so "+5" gives "5".
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  const auto dot = s.find('.');
  std::string_view intPart = s.substr(0, dot);
  std::string_view fracPart = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
  auto allDigits = [](std::string_view p) {
    for (char c : p)
      if (c < '0' || c > '9') return false;
    return true;
  };
  // Rejects "", "-" and "." (no digits at all), as well as exponents, spaces and a second dot.
  if ((intPart.empty() && fracPart.empty()) || !allDigits(intPart) || !allDigits(fracPart))
    throw std::invalid_argument("not a decimal number: \"" + std::string(original) + "\"");
  while (!intPart.empty() && intPart.front() == '0') intPart.remove_prefix(1);
  while (!fracPart.empty() && fracPart.back() == '0') fracPart.remove_suffix(1);
  std::string out;
  // Zero never keeps a minus: "-0.00" gives "0". Other examples: "007.50" gives "7.5", ".5" gives
  // "0.5", and "5." gives "5".
  if (negative && !(intPart.empty() && fracPart.empty())) out += '-';
  out += intPart.empty() ? std::string_view("0") : intPart;
  if (!fracPart.empty()) {
    out += '.';
    out += fracPart;
  }
  return out;
}

Value Value::decimal(std::string_view decimalText) {
  // Index 11 is DecimalText, which matches Kind::Decimal.
  return Value(Data(std::in_place_index<11>, DecimalText{canonicalDecimal(decimalText)}));
}

// This is declared [[noreturn]], so each accessor below reads its alternative only after the kind
// check has passed.
void Value::wrongKind(Kind wanted) const {
  throw std::logic_error("value of kind " + std::string(kindName(kind())) + " read as " +
                         std::string(kindName(wanted)));
}

std::int64_t Value::asInteger() const {
  if (kind() != Kind::Integer) wrongKind(Kind::Integer);
  // The std::get indexes match the Kind order, so the check above guarantees the alternative is
  // present.
  return std::get<1>(data_);
}
std::uint64_t Value::asUnsigned() const {
  if (kind() != Kind::Unsigned) wrongKind(Kind::Unsigned);
  return std::get<2>(data_);
}
double Value::asDouble() const {
  if (kind() != Kind::Double) wrongKind(Kind::Double);
  return std::get<3>(data_);
}
bool Value::asBoolean() const {
  if (kind() != Kind::Boolean) wrongKind(Kind::Boolean);
  return std::get<4>(data_);
}
Date Value::asDate() const {
  if (kind() != Kind::Date) wrongKind(Kind::Date);
  return std::get<5>(data_);
}
Time Value::asTime() const {
  if (kind() != Kind::Time) wrongKind(Kind::Time);
  return std::get<6>(data_);
}
DateTime Value::asDateTime() const {
  if (kind() != Kind::DateTime) wrongKind(Kind::DateTime);
  return std::get<7>(data_);
}
const std::string& Value::textBytes() const {
  if (kind() != Kind::Text) wrongKind(Kind::Text);
  return std::get<8>(data_).v;
}
const std::u16string& Value::asWideText() const {
  if (kind() != Kind::WideText) wrongKind(Kind::WideText);
  return std::get<9>(data_);
}
const std::string& Value::asBytes() const {
  if (kind() != Kind::Bytes) wrongKind(Kind::Bytes);
  return std::get<10>(data_).v;
}
const std::string& Value::asDecimal() const {
  if (kind() != Kind::Decimal) wrongKind(Kind::Decimal);
  return std::get<11>(data_).v;
}

std::string_view kindName(Value::Kind kind) {
  switch (kind) {
    case Value::Kind::Null: return "null";
    case Value::Kind::Integer: return "integer";
    case Value::Kind::Unsigned: return "unsigned integer";
    case Value::Kind::Double: return "double";
    case Value::Kind::Boolean: return "boolean";
    case Value::Kind::Date: return "date";
    case Value::Kind::Time: return "time";
    case Value::Kind::DateTime: return "date-time";
    case Value::Kind::Text: return "text";
    case Value::Kind::WideText: return "UTF-16 text";
    case Value::Kind::Bytes: return "bytes";
    case Value::Kind::Decimal: return "BCD";
  }
  // Reached only by a Kind value outside the enumerators.
  return "unknown";
}

std::string textOf(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::Null: return {};
    case Value::Kind::Integer: return numberText(value.asInteger());
    case Value::Kind::Unsigned: return numberText(value.asUnsigned());
    case Value::Kind::Double: return numberText(value.asDouble());
    case Value::Kind::Boolean: return value.asBoolean() ? "True" : "False";
    case Value::Kind::Date: return dateText(value.asDate());
    case Value::Kind::Time: return timeText(value.asTime());
    // The time is left out only at exactly 0 ms past midnight. Milliseconds are never printed, so
    // 00:00:00.500 shows as " 00:00:00".
    case Value::Kind::DateTime: {
      const DateTime dt = value.asDateTime();
      std::string out = dateText(dt.date());
      if (dt.time().ms != 0) out += ' ' + timeText(dt.time());
      return out;
    }
    case Value::Kind::Text: return value.textBytes();
    // The UTF-16 text is converted to UTF-8 first, then to Windows-1252 bytes by the text library.
    case Value::Kind::WideText: return text::utf8ToCp1252(utf16ToUtf8(value.asWideText()));
    case Value::Kind::Bytes: return value.asBytes();
    case Value::Kind::Decimal: return value.asDecimal();
  }
  return {};
}

bool textEquals(const Value& value, std::string_view text) {
  switch (value.kind()) {
    // NULL matches only empty text. Text and Bytes compare their stored bytes directly, and every
    // other kind builds its textOf string.
    case Value::Kind::Null: return text.empty();
    case Value::Kind::Text: return value.textBytes() == text;
    case Value::Kind::Bytes: return value.asBytes() == text;
    default: return textOf(value) == text;
  }
}

}  // namespace cds
