/*
 * Tests the competence texts and last-day rule, the text-compared year rules, and daysInMonth at
 * the Gregorian edges.
 */
#include "sim/competence.h"

#include <gtest/gtest.h>

namespace {

TEST(Competence, TextsOfTheRecords) {
  const struct Case {
    const char *year, *month, *am, *dtVerOrca, *monthYear, *lastDay;
  } cases[] = {
      {"2024", "01", "202401", "202400", "012024", "20240131"},
      {"2024", "02", "202402", "202400", "022024", "20240229"},  // leap year
      {"2023", "02", "202302", "202300", "022023", "20230228"},
      {"1900", "02", "190002", "190000", "021900", "19000228"},  // a century is no leap year
      {"2000", "02", "200002", "200000", "022000", "20000229"},  // unless it divides by 400
      {"2024", "04", "202404", "202400", "042024", "20240430"},
      {"2024", "12", "202412", "202400", "122024", "20241231"},
      // Texts are kept as given: nothing is padded or checked.
      {"2024", "1", "20241", "202400", "12024", "2024131"},
      {"2024", "13", "202413", "202400", "132024", "20241331"},  // no month: 31
      {"", "", "", "00", "", "31"},                              // no number: 31
      {"ano", "01", "ano01", "ano00", "01ano", "ano0131"},
  };
  for (const Case& c : cases) {
    const gen::sim::Competence competence(c.year, c.month);
    EXPECT_EQ(competence.year(), c.year);
    EXPECT_EQ(competence.month(), c.month);
    EXPECT_EQ(competence.am(), c.am) << c.year << "/" << c.month;
    EXPECT_EQ(competence.dtVerOrca(), c.dtVerOrca) << c.year << "/" << c.month;
    EXPECT_EQ(competence.monthYear(), c.monthYear) << c.year << "/" << c.month;
    EXPECT_EQ(competence.lastDay(), c.lastDay) << c.year << "/" << c.month;
  }
}

// The year rules compare texts, as the rules always have: a year is "after 2014" when
// its text sorts after "2014".
TEST(Competence, YearRulesAtTheirEdges) {
  // String order decides these rules: "20140" and "3" sort after "2014", while "201", "1999" and
  // "" sort before it. "2015" passes the RPPS rule but not the decree-type rule, which needs text
  // after "2015".
  const struct Case {
    const char* year;
    bool rpps, decreeType;
  } cases[] = {
      {"2013", false, false}, {"2014", false, false}, {"2015", true, false}, {"2016", true, true},
      {"2099", true, true},   {"20140", true, false}, {"201", false, false}, {"", false, false},
      {"3", true, true},      {"1999", false, false},
  };
  for (const Case& c : cases) {
    const gen::sim::Competence competence(c.year, "01");
    EXPECT_EQ(competence.carriesRpps(), c.rpps) << c.year;
    EXPECT_EQ(competence.fallsBackToDecreeType(), c.decreeType) << c.year;
  }
}

// 2100 divides by 100 but not by 400, so February has 28 days. 2400 divides by 400, so it has 29.
TEST(Competence, DaysInMonth) {
  const struct Case {
    int year, month, days;
  } cases[] = {{2024, 1, 31}, {2024, 2, 29}, {2023, 2, 28}, {2100, 2, 28}, {2400, 2, 29},
               {2024, 6, 30}, {2024, 9, 30}, {2024, 11, 30}, {2024, 12, 31}};
  for (const Case& c : cases) EXPECT_EQ(gen::sim::daysInMonth(c.year, c.month), c.days) << c.year << "/" << c.month;
}

}  // namespace
