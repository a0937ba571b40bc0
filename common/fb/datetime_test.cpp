/*
 * Checks the day-first parser against accepted and refused texts, round-trips day numbers through
 * fromDayNumber, and compares each text form against a known date.
 */
#include "fb/datetime.h"

#include <gtest/gtest.h>

#include "fb/error.h"

using db::DateTime;

// Each refused case must throw ConversionError: a missing or empty piece, letters, a space,
// dashes, day zero, month 13, or a day the month lacks (29 February in 2023, 31 April).
TEST(DateTime, DayFirstTextIsReadOrRefused) {
  struct Case {
    const char* text;
    bool ok;
    int y, m, d;
  } cases[] = {
      {"05/03/2024", true, 2024, 3, 5}, {"5/3/2024", true, 2024, 3, 5},  {"29/02/2024", true, 2024, 2, 29},
      {"29/02/2023", false, 0, 0, 0},   {"31/04/2024", false, 0, 0, 0},  {"/03/2024", false, 0, 0, 0},
      {"AB/03/2024", false, 0, 0, 0},   {"05/13/2024", false, 0, 0, 0},  {"05/03/", false, 0, 0, 0},
      {"05-03-2024", false, 0, 0, 0},   {"00/03/2024", false, 0, 0, 0},  {"5 /03/2024", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    if (c.ok) {
      DateTime d = DateTime::fromDayFirstText(c.text);
      EXPECT_EQ(d.year, c.y) << c.text;
      EXPECT_EQ(d.month, c.m) << c.text;
      EXPECT_EQ(d.day, c.d) << c.text;
    } else {
      EXPECT_THROW(DateTime::fromDayFirstText(c.text), db::ConversionError) << c.text;
    }
  }
}

TEST(DateTime, DayNumbersMatchThePlatformEpoch) {
  // A default DateTime is the epoch itself, so its day number is zero.
  EXPECT_EQ(DateTime{}.dayNumber(), 0);  // 1899-12-30
  EXPECT_EQ(DateTime::fromDayFirstText("01/01/1900").dayNumber(), 2);
  EXPECT_EQ(DateTime::fromDayFirstText("01/01/2000").dayNumber(), 36526);
  // Round trip from a day number to a date and back, including negative numbers and ones far from
  // the epoch.
  for (long n : {-700000L, -1L, 0L, 1L, 45000L, 2958465L}) EXPECT_EQ(DateTime::fromDayNumber(n).dayNumber(), n);
}

TEST(DateTime, TextForms) {
  DateTime d = DateTime::fromDayFirstText("07/11/2024");
  EXPECT_EQ(d.yyyymmdd(), "20241107");
  EXPECT_EQ(d.mmddyyyy(), "11/07/2024");
  // At midnight text() omits the time, and the day comes first, unlike mmddyyyy().
  EXPECT_EQ(d.text(), "07/11/2024");
  d.hour = 13;
  d.minute = 5;
  EXPECT_EQ(d.text(), "07/11/2024 13:05:00");
  EXPECT_EQ(DateTime{}.yyyymmdd(), "18991230");
}
