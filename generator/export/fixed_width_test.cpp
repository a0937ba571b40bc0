#include "export/fixed_width.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace sx = gen::sim_export;

TEST(FixWidth, CutsOrFillsWithBlanksByBytes) {
  struct Case {
    std::string text;
    std::size_t width;
    std::string expected;
  } cases[] = {
      {"ABC", 5, "ABC  "},
      {"ABCDEF", 3, "ABC"},
      {"", 2, "  "},
      {"AB", 2, "AB"},
      {"X", 0, ""},
      {"\xC9\xE7", 3, "\xC9\xE7 "},  // two Windows-1252 characters are two bytes
      {" lead", 6, " lead "},         // nothing is trimmed
      // A line break inside a value would split the record: each CR and LF is a blank.
      {"PAI\r\nX", 8, "PAI  X  "},
      {"A\nB\rC", 3, "A B"},
      {"\r\n", 2, "  "},
      {"AB\r\n", 3, "AB "},
      {std::string("\0\t\x1A\x7F", 4), 4, std::string("\0\t\x1A\x7F", 4)},  // other bytes as stored
  };
  for (const Case& c : cases) EXPECT_EQ(sx::fixWidth(c.text, c.width), c.expected) << c.text << "/" << c.width;
  EXPECT_EQ(sx::blanks(56), std::string(56, ' '));
  EXPECT_EQ(sx::blanks(0), "");
}

TEST(NumericForms, MoneyRateAndTwoDigits) {
  struct MoneyCase {
    double x;
    const char* expected;
  } money[] = {
      {0, "0000000000.00"},         {0.01, "0000000000.01"},    {7, "0000000007.00"},
      {1234.5, "0000001234.50"},    {1234.56, "0000001234.56"}, {99999999.99, "0099999999.99"},
      {0.125, "0000000000.12"},     // an exact half goes to the even neighbour
      {0.375, "0000000000.38"},     {0.625, "0000000000.62"},   {0.875, "0000000000.88"},
      {-1234.56, "-000001234.56"},  // the sign takes a filling zero's place: same width
      {-0.01, "-000000000.01"},
  };
  for (const MoneyCase& c : money) EXPECT_EQ(sx::moneyText(c.x), c.expected) << c.x;

  struct RateCase {
    double x;
    const char* expected;
  } rates[] = {
      {11, "011.00"}, {14.5, "014.50"}, {0, "000.00"}, {100, "100.00"}, {0.125, "000.12"}, {0.375, "000.38"},
  };
  for (const RateCase& c : rates) EXPECT_EQ(sx::rateText(c.x), c.expected) << c.x;

  struct IntCase {
    std::int64_t n;
    const char* expected;
  } ints[] = {{3, "03"}, {0, "00"}, {12, "12"}, {123, "123"}, {-3, "-03"}};
  for (const IntCase& c : ints) EXPECT_EQ(sx::twoDigits(c.n), c.expected) << c.n;

  EXPECT_THROW(sx::moneyText(std::numeric_limits<double>::quiet_NaN()), std::range_error);
  EXPECT_THROW(sx::moneyText(1e300), std::range_error);
}

TEST(NumericForms, ValuesPastTheFieldAreRefusedNeverCut) {
  // The money field holds ten digits, a point and two; the rate three, a point and
  // two. The largest of each fits; one hundredth more, or the sign that needs a digit's
  // place, does not: the form throws instead of dropping digits.
  struct Case {
    double x;
    bool rate;
    const char* expected;  // nullptr: does not fit
  } cases[] = {
      {9999999999.99, false, "9999999999.99"}, {10000000000.0, false, nullptr},
      {12345678901.23, false, nullptr},        {-999999999.99, false, "-999999999.99"},
      {-1000000000.0, false, nullptr},         {999.99, true, "999.99"},
      {1000, true, nullptr},                   {-99.99, true, "-99.99"},
      {-100, true, nullptr},
  };
  for (const Case& c : cases) {
    auto form = [&] { return c.rate ? sx::rateText(c.x) : sx::moneyText(c.x); };
    if (c.expected) {
      EXPECT_EQ(form(), c.expected) << c.x;
    } else {
      EXPECT_THROW(form(), std::range_error) << c.x;
    }
  }
}
