/*
 * Tests item number derivation for both uses, the summary-column rule, the three-digit reader, and
 * the catalogue's CODTCM override and cut.
 */
#include "sim/item_number.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* code;
  const char* expected;
};

// Only the second character follows the prefix, so "ABC" gives "10B" and a one-letter "A" gives
// "10". Lowercase letters and other characters match no rule and pass through, as "a1" and "%X"
// show.
TEST(ItemNumber, CatalogueConvertsEveryCode) {
  const Case cases[] = {
      {"A1", "101"}, {"B7", "117"}, {"J0", "190"}, {"L3", "203"}, {"M5", "215"}, {"V9", "309"}, {"X2", "312"},
      {"Z0", "320"}, {"15", "015"}, {"0A", "00A"}, {"KI", "909"}, {"KR", "908"}, {"WI", "907"}, {"K1", "901"},
      {"W5", "915"}, {"Y2", "922"}, {"ABC", "10B"}, {"123", "0123"}, {"A", "10"}, {"%X", "%X"}, {"a1", "a1"},
      {"KIX", "90I"}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(gen::derivedItemNumber(c.code, gen::ItemNumberUse::Catalogue), c.expected) << c.code;
}

// Codes of any length but two come back unchanged here, unlike the catalogue.
TEST(ItemNumber, PayrollEventsConvertOnlyTwoCharacterCodes) {
  const Case cases[] = {
      {"A1", "101"}, {"M5", "215"}, {"Z0", "320"}, {"15", "015"}, {"KI", "909"}, {"KR", "908"}, {"WI", "907"},
      {"K1", "901"}, {"W5", "915"}, {"Y2", "922"}, {"ABC", "ABC"}, {"123", "123"}, {"A", "A"}, {"KIX", "KIX"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(gen::derivedItemNumber(c.code, gen::ItemNumberUse::PayrollEvent), c.expected) << c.code;
}

TEST(ItemNumber, SummaryColumns) {
  const Case cases[] = {{"K1", "901"}, {"K9", "909"}, {"W5", "915"}, {"W9", "919"}, {"Y1", "921"}, {"Y3", "923"}};
  for (const Case& c : cases) EXPECT_EQ(gen::summaryColumnItemNumber(c.code), c.expected) << c.code;
}

// A leading plus sign is accepted and dropped ("+12" becomes "012"). Blank text, trailing letters,
// decimals and "$1F" all give nullopt.
TEST(ItemNumber, ThreeDigitNumber) {
  const Case cases[] = {{"5", "005"}, {" 7 ", "007"}, {"1234", "1234"}, {"042", "042"}, {"-5", "-005"}, {"+12", "012"}};
  for (const Case& c : cases) EXPECT_EQ(gen::threeDigitNumber(c.code), std::optional<std::string>(c.expected)) << c.code;
  for (const char* bad : {"", "   ", "x", "5x", "1.5", "$1F"}) EXPECT_EQ(gen::threeDigitNumber(bad), std::nullopt) << bad;
}

// Traces: "A1" with CODTCM "1234" gives "1234", which is cut to "234". "1234" with no CODTCM
// derives "01234", which is cut to "123". An unreadable CODTCM "x" keeps "101".
TEST(ItemNumber, CatalogueFixedNumberAndCut) {
  struct FixedCase {
    const char *code, *codTcm, *expected;
  } cases[] = {
      {"A1", "5", "005"},   {"K1", "5", "005"},    {"A1", "1234", "234"}, {"A1", "x", "101"}, {"A1", "", "101"},
      {"A1", "  ", "101"},  {"123", "", "123"},    {"1234", "", "123"},   {"W5", "915", "915"}, {"A1", "99", "099"},
  };
  for (const auto& c : cases) EXPECT_EQ(gen::catalogueItemNumber(c.code, c.codTcm), c.expected) << c.code << "/" << c.codTcm;
}

}  // namespace
