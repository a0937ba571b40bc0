/*
 * Tests of the shared text helpers and of monthLetter. Each pairs inputs with the exact bytes
 * expected, written as escapes so that the 8-bit and UTF-8 forms are spelled out.
 */
#include "text/text.h"

#include <gtest/gtest.h>

#include "text/month_tags.h"

TEST(Text, TrimRemovesBlanksAndControlsAtBothEndsOnly) {
  EXPECT_EQ(text::trim("\t  a b \r\n\x01"), "a b");
  EXPECT_EQ(text::trim("   "), "");
  EXPECT_EQ(text::trimRight("  x  "), "  x");
  // 0xA0 (no-break space in Windows-1252) is above 32 and stays.
  EXPECT_EQ(text::trim("\xA0x"), "\xA0x");
  EXPECT_TRUE(text::isBlank(" \t"));
  EXPECT_FALSE(text::isBlank(" .\t"));
}

TEST(Text, QuotingDoublesInnerQuotes) {
  EXPECT_EQ(text::quoted("202403"), "'202403'");
  EXPECT_EQ(text::quoted("D'AVILA"), "'D''AVILA'");
  EXPECT_EQ(text::quoted("'; DROP TABLE X; --"), "'''; DROP TABLE X; --'");
  EXPECT_EQ(text::quoted(""), "''");
}

TEST(Text, Cp1252RoundTripsEveryByte) {
  std::string all;
  // Bytes 1..255, including the unassigned codes, must come back unchanged after the two
  // conversions.
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(text::utf8ToCp1252(text::cp1252ToUtf8(all)), all);
  EXPECT_EQ(text::cp1252ToUtf8("Jo\xE3o \x80"), "Jo\xC3\xA3o \xE2\x82\xAC");
  EXPECT_EQ(text::utf8ToCp1252("\xE2\x82\xAC \xE4\xB8\x80"), "\x80 ?");  // euro, CJK has no byte
  // 0xE3 starts a three-byte sequence, but no continuation bytes follow.
  EXPECT_EQ(text::utf8ToCp1252("a\xE3"), "a\xE3");  // truncated sequence kept as a byte
}

TEST(Text, PlainIdentifiers) {
  struct Case {
    const char* s;
    bool ok;
  } cases[] = {{"JAN", true}, {"AY1", true}, {"jan_2", true}, {"", false},
               {"JAN'", false}, {"JAN;--", false}, {"A Y", false}, {"A\"", false}};
  for (auto& c : cases) EXPECT_EQ(text::isPlainIdentifier(c.s), c.ok) << c.s;
}

TEST(Text, CaseInsensitiveAsciiCompare) {
  EXPECT_TRUE(text::equalsIgnoreCase("rvq005Jan", "RVQ005JAN"));
  EXPECT_FALSE(text::equalsIgnoreCase("RVQ005", "RVQ0055"));
  EXPECT_EQ(text::asciiUpper("cfg_vinc\xE7"), "CFG_VINC\xE7");
}

TEST(Text, DisplayTextTakesEightBitBytesAsWindows1252) {
  EXPECT_TRUE(text::isValidUtf8("Jo\xC3\xA3o"));
  EXPECT_FALSE(text::isValidUtf8("Jo\xE3o"));
  EXPECT_FALSE(text::isValidUtf8("a\xC3"));
  EXPECT_EQ(text::forDisplay("Jo\xC3\xA3o"), "Jo\xC3\xA3o");
  // The input is not valid UTF-8, so each 0xC3 byte is taken as one Windows-1252 character and
  // encoded as two bytes.
  EXPECT_EQ(text::forDisplay("PREFEITURA DE S\xC3O JO\xC3O"), "PREFEITURA DE S\xC3\x83O JO\xC3\x83O");
}

TEST(Text, MonthLetterOfATag) {
  struct Case {
    const char* tag;
    char letter;  // '\0': no month
  } cases[] = {{"JAN", 'A'}, {"FEV", 'B'}, {"JUN", 'F'}, {"SET", 'I'}, {"DEZ", 'L'}, {"JAN_", 'A'},
               {"jan", '\0'}, {"", '\0'},   {"AN_", '\0'}, {"_", '\0'},  {"XYZ", '\0'}, {" JAN", '\0'}};
  // "JAN_" is found at 0 like "JAN". "AN_" is found at 1 and "_" at 3, neither a month start.
  // Lower case and a leading blank are not found at all.
  for (const Case& c : cases) EXPECT_EQ(text::monthLetter(c.tag).value_or('\0'), c.letter) << c.tag;
}
