/*
 * Checks lastDayOfMonth across leap years, a year end and dates already on a last day, and checks
 * that monthLetter maps the twelve tags to A to L and rejects others with db::ConversionError.
 */
#include "run/month_dates.h"

#include <gtest/gtest.h>

#include "fb/error.h"

TEST(MonthDates, LastDayOfMonth) {
  struct Case {
    const char *date, *expected;
  } cases[] = {{"15/02/2024", "20240229"}, {"31/01/2023", "20230131"}, {"01/12/2024", "20241231"},
               {"01/02/2023", "20230228"}, {"30/04/2024", "20240430"}, {"01/02/2100", "21000228"}};
  // 01/02/2100 expects the 28th: 2100 is divisible by 100 but not by 400, so it is not a leap
  // year.
  for (const auto& c : cases)
    EXPECT_EQ(gen::lastDayOfMonth(db::DateTime::fromDayFirstText(c.date)).yyyymmdd(), c.expected) << c.date;
  db::DateTime withTime = db::DateTime::fromDayFirstText("10/06/2024");
  withTime.hour = 9;
  EXPECT_EQ(gen::lastDayOfMonth(withTime).hour, 9);
}

TEST(MonthDates, MonthLetter) {
  const char* tags[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(gen::monthLetter(tags[i]), 'A' + i) << tags[i];
  for (const char* bad : {"mar", "", "XYZ", "AN_", "N_F", "JANEIRO"})
    EXPECT_THROW(gen::monthLetter(bad), db::ConversionError) << bad;
}
