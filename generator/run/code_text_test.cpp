/*
 * Tests the code-text helpers against tables of inputs and expected outputs, including blank,
 * out-of-range and multi-character values.
 */
#include "run/code_text.h"

#include <gtest/gtest.h>

#include "fb/error.h"

TEST(CodeText, PickCodeChar) {
  struct Case {
    const char* codes;
    const char* value;
    const char* expected;
  } cases[] = {
      {"ADPC", "2", "D"},   {"ADPC", "1", "A"},   {"ADPC", "4", "C"},  {"MEFJGC", "C", "F"},
      {"MEFJGC", "F", "C"}, {"ADPC", "   ", ""},  {"ADPC", "", ""},    {"ADPC", "12", "A"},
      {"ADPC", "2 ", "D"},  {"ADPC", "0", ""},    {"ADPC", "9", ""},   {"ADPC", "E", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(gen::pickCodeChar(c.codes, c.value), c.expected) << c.codes << " " << c.value;
  // Only the first character is read, so a leading space, a lowercase letter, a minus sign or a
  // non-ASCII byte throws.
  for (const char* bad : {" 2", "a", "-1", "\xC9"}) EXPECT_THROW(gen::pickCodeChar("ADPC", bad), db::ConversionError) << bad;
}

TEST(CodeText, RemoveCharZeroPad) {
  EXPECT_EQ(gen::removeCharZeroPad(" 85 3333 4444", ' ', 11), "08533334444");
  EXPECT_EQ(gen::removeCharZeroPad("85  3333 4444", ' ', 11), "08533334444");
  // Twelve digits exceed length 11 and come back unchanged rather than cut.
  EXPECT_EQ(gen::removeCharZeroPad("123456789012", ' ', 11), "123456789012");
  EXPECT_EQ(gen::removeCharZeroPad("", ' ', 3), "000");
  EXPECT_EQ(gen::removeCharZeroPad("1 2", ' ', 10), "0000000012");
}

TEST(CodeText, StripCharsRemovesEveryOccurrence) {
  EXPECT_EQ(gen::stripChars("A..,B", ".,;:"), "AB");
  EXPECT_EQ(gen::stripChars("SILVA.. JOSE;", ".,;:"), "SILVA JOSE");
  // A space is not in the removed set, so the one after the area code stays.
  EXPECT_EQ(gen::stripChars("(85) 3333-4444", "()-"), "85 33334444");
}
