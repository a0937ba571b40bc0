/*
 * Checks the value types that the accounting file code relies on: day numbering, text forms and
 * decimal canonical form. Day numbers are checked both ways, through fromYmd and ymd, and
 * impossible dates and times must throw std::invalid_argument. For each value kind, textOf and
 * textEquals must agree on the same text. Typed accessors must refuse a value of another kind with
 * std::logic_error.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "accounting_files/cds_value.h"

namespace cds {
namespace {

// Each case round-trips, so fromYmd and ymd must be inverses at these points. As a worked check,
// 1899-12-30 is 693594 and 1900-03-01 is 693655, 61 days later (Dec 31, 31 days of January, 28 of
// February, then Mar 1), so 1900 is not a leap year.
TEST(DateTest, DayNumbersFollowTheFileCalendar) {
  // Day 1 is 0001-01-01; the platform's date zero (1899-12-30) is day 693594.
  struct Case {
    int y, m, d;
    std::int32_t day;
  };
  // The cases cover the first and last valid days and two leap days.
  const Case cases[] = {{1, 1, 1, 1},          {1899, 12, 30, 693594}, {1900, 3, 1, 693655},
                        {2000, 2, 29, 730179}, {2024, 2, 29, 738945},  {9999, 12, 31, 3652059}};
  for (const Case& c : cases) {
    EXPECT_EQ(Date::fromYmd(c.y, c.m, c.d).day, c.day) << c.y << "-" << c.m << "-" << c.d;
    const auto ymd = Date{c.day}.ymd();
    EXPECT_EQ(ymd.year, c.y);
    EXPECT_EQ(ymd.month, c.m);
    EXPECT_EQ(ymd.day, c.d);
  }
}

// The year 1900 is divisible by 100 but not 400, so it has no Feb 29. Year 0 is below the first
// valid year, and April has 30 days. Hour 24, minute 60 and millisecond 1000 are each one past
// their top.
TEST(DateTest, ImpossibleDatesAndTimesAreRefused) {
  EXPECT_THROW(Date::fromYmd(2023, 2, 29), std::invalid_argument);
  EXPECT_THROW(Date::fromYmd(1900, 2, 29), std::invalid_argument);
  EXPECT_THROW(Date::fromYmd(2024, 13, 1), std::invalid_argument);
  EXPECT_THROW(Date::fromYmd(0, 12, 31), std::invalid_argument);
  EXPECT_THROW(Date::fromYmd(2024, 4, 31), std::invalid_argument);
  EXPECT_THROW(Time::fromHms(24, 0, 0), std::invalid_argument);
  EXPECT_THROW(Time::fromHms(23, 60, 0), std::invalid_argument);
  EXPECT_THROW(Time::fromHms(23, 59, 59, 1000), std::invalid_argument);
}

TEST(DateTimeTest, SplitsIntoDateAndTimeOfDay) {
  // Joining a date and a time must keep the millisecond, not just whole seconds.
  const DateTime dt = DateTime::from(Date::fromYmd(1994, 11, 17), Time::fromHms(14, 10, 33, 250));
  EXPECT_EQ(dt.date(), Date::fromYmd(1994, 11, 17));
  EXPECT_EQ(dt.time().hour(), 14);
  EXPECT_EQ(dt.time().minute(), 10);
  EXPECT_EQ(dt.time().second(), 33);
  EXPECT_EQ(dt.time().millisecond(), 250);
}

// Doubles print in their shortest exact form ("1221", "134.85000000000002"). Dates print
// day/month/year with a four-digit year. A date-time at exact midnight prints the date alone, but
// any other time prints to the second, so 5 ms past midnight still shows "00:00:00". Times drop
// milliseconds.
TEST(TextOfTest, ReadsEachKindAsTheProgramsDo) {
  struct Case {
    Value value;
    std::string text;
  };
  const Case cases[] = {
      {Value(), ""},
      {Value::text("001  "), "001  "},                       // trailing blanks kept
      {Value::text("Jo\xE3o \x80"), "Jo\xE3o \x80"},           // bytes as stored
      {Value::wideText(u"A\u00E7\u00E3o \u20AC"), "A\xE7\xE3o \x80"},  // UTF-16 to Windows-1252
      {Value::wideText(u"\u0416x"), "?x"},                   // a letter the code page lacks
      {Value::integer(-42), "-42"},
      {Value::integer(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
      {Value::unsignedInteger(18446744073709551615ull), "18446744073709551615"},
      {Value::number(8.5), "8.5"},
      {Value::number(1221.0), "1221"},
      {Value::number(0.1), "0.1"},
      {Value::number(134.85000000000002), "134.85000000000002"},
      {Value::number(-0.25), "-0.25"},
      {Value::boolean(true), "True"},
      {Value::boolean(false), "False"},
      {Value::date(Date::fromYmd(2024, 2, 9)), "09/02/2024"},
      {Value::date(Date::fromYmd(7, 1, 1)), "01/01/0007"},
      {Value::dateTime(DateTime::from(Date::fromYmd(1988, 12, 28))), "28/12/1988"},
      {Value::dateTime(DateTime::from(Date::fromYmd(1994, 11, 17), Time::fromHms(14, 10, 33))),
       "17/11/1994 14:10:33"},
      {Value::dateTime(DateTime::from(Date::fromYmd(1994, 11, 17), Time::fromHms(0, 0, 0, 5))),
       "17/11/1994 00:00:00"},
      {Value::time(Time::fromHms(8, 5, 9, 999)), "08:05:09"},
      {Value::bytes(std::string("\x00\xFF", 2)), std::string("\x00\xFF", 2)},
      {Value::decimal("-0012.3400"), "-12.34"},
  };
  for (const Case& c : cases) {
    // Streaming the kind name marks which case failed.
    EXPECT_EQ(textOf(c.value), c.text) << kindName(c.value.kind());
    EXPECT_TRUE(textEquals(c.value, c.text)) << kindName(c.value.kind()) << " " << c.text;
    // Appending one character must break equality, so textEquals compares the whole text, not a
    // prefix.
    EXPECT_FALSE(textEquals(c.value, c.text + "x")) << kindName(c.value.kind());
  }
}

// Canonical form drops leading zeros, a plus sign and trailing fraction zeros, turns negative zero
// into "0", and adds "0" before a bare point. The 30-digit case shows digits are kept exactly
// rather than going through a double. Refused inputs are empty text, a lone sign or point, an
// exponent, two points, letters and a leading blank.
TEST(DecimalTest, CanonicalFormAndRefusals) {
  const std::pair<const char*, const char*> good[] = {
      {"0", "0"}, {"-0.000", "0"}, {"007", "7"}, {"+1.50", "1.5"}, {".5", "0.5"}, {"-12.", "-12"},
      {"123456789012345678901234567890.123", "123456789012345678901234567890.123"}};
  for (const auto& [in, out] : good) EXPECT_EQ(canonicalDecimal(in), out) << in;
  for (const char* bad : {"", "-", ".", "1e5", "1.2.3", "12a", " 1"})
    EXPECT_THROW(canonicalDecimal(bad), std::invalid_argument) << "\"" << bad << "\"";
}

TEST(ValueTest, AccessorOfAnotherKindThrows) {
  // A value of the wrong kind, including the null Value(), has no accessor result.
  EXPECT_THROW(Value::text("1").asInteger(), std::logic_error);
  EXPECT_THROW(Value().textBytes(), std::logic_error);
  EXPECT_EQ(Value::integer(5).asInteger(), 5);
  // Kinds are distinct even when the stored bytes look alike.
  EXPECT_NE(Value::text("ab"), Value::bytes("ab"));
  EXPECT_NE(Value::integer(1), Value::unsignedInteger(1));
}

}  // namespace
}  // namespace cds
