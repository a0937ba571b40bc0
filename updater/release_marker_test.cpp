// The release marker's four values and the regional date they carry.
#include <gtest/gtest.h>

#include <array>

#include "updater/release_marker.h"

namespace updater {
namespace {

TEST(ReleaseMarker, ValuesAfterTheirLabels) {
  // The labels are matched by length only, not by content: "Versao   :" is 10 characters, so its
  // value starts at character 11, and the fifth line is ignored.
  const auto v = parseReleaseMarker(
      "Release: R2503-07\r\n"
      "Data: 14/03/2025 10:30:00\r\n"
      "Versao   :2503-A\r\n"
      "Descricao:Folha d'agua\r\n"
      "ignored line\r\n");
  EXPECT_EQ(v.value1, "R2503-07");
  EXPECT_EQ(v.value2, "14/03/2025 10:30:00");
  EXPECT_EQ(v.value3, "2503-A");
  EXPECT_EQ(v.value4, "Folha d'agua");
}

TEST(ReleaseMarker, MissingAndShortLinesGiveEmptyValues) {
  const auto v = parseReleaseMarker("Release: X\nData:\n");
  EXPECT_EQ(v.value1, "X");
  EXPECT_EQ(v.value2, "");  // "Data:" is shorter than its label's 6 characters
  EXPECT_EQ(v.value3, "");
  EXPECT_EQ(v.value4, "");
  EXPECT_EQ(parseReleaseMarker("").value1, "");
}

TEST(RegionalDateTime, AcceptedForms) {
  struct Case {
    const char* text;
    int year, month, day, hour, minute, second;
  } cases[] = {
      {"14/03/2025", 2025, 3, 14, 0, 0, 0},
      {"14/03/2025 10:30:05", 2025, 3, 14, 10, 30, 5},
      {"4/3/2025 8:05", 2025, 3, 4, 8, 5, 0},
      {"  29/02/2024  ", 2024, 2, 29, 0, 0, 0},
      {"14/03/25", 2025, 3, 14, 0, 0, 0},  // two-digit years: 1975..2074 in 2025
      {"14/03/74", 2074, 3, 14, 0, 0, 0},
      {"14/03/75", 1975, 3, 14, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // currentYear is fixed at 2025, so two-digit years fall in 1975..2074.
    const auto d = parseRegionalDateTime(c.text, 2025);
    ASSERT_TRUE(d.has_value()) << c.text;
    EXPECT_EQ((std::array{d->year, d->month, d->day, d->hour, d->minute, d->second}),
              (std::array{c.year, c.month, c.day, c.hour, c.minute, c.second}))
        << c.text;
  }
  // mmddyyyy puts the month first, the reverse of the input order.
  EXPECT_EQ(parseRegionalDateTime("14/03/2025 10:30", 2025)->mmddyyyy(), "03/14/2025");
}

TEST(RegionalDateTime, RefusedForms) {
  // The refused forms include ISO and month-first dates, days that do not exist, an hour or minute
  // out of range, a time with one or four pieces, a three-digit year, letters, and trailing text
  // after the year.
  for (const char* text : {"", "2025-03-14", "03/14/2025", "31/04/2025", "29/02/2023", "14/03/2025 25:00",
                           "14/03/2025 10", "14/03/2025 10:30:00:00", "14/03/202", "aa/03/2025", "14/03/2025x",
                           "14/03/2025 10:60",
                           // Digits only: no sign, no blank inside a number.
                           "14/03/2025 -9:00", "14/03/2025 10:-5", "14/03/-1", "14/03/25 -0:00", "-1/03/2025",
                           "14/+3/2025", "14/03/+025", "14/03/2025 +9:00", "14/03/2025 9: 5"})
    EXPECT_FALSE(parseRegionalDateTime(text, 2025).has_value()) << text;
}

}  // namespace
}  // namespace updater
