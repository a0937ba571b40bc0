// Version texts: the character removal with its quirk, and the number-and-letter rank.
#include <gtest/gtest.h>

#include "updater/update_error.h"
#include "updater/version_text.h"

namespace updater {
namespace {

struct RemoveCase {
  const char* text;
  const char* set;
  const char* expected;
};

TEST(RemoveChars, DeletesAtEachOriginalPositionOnly) {
  const RemoveCase cases[] = {
      {"25.03-A", ".-/,", "2503A"},
      {"2503-A", ".-/,", "2503A"},
      {"2503B.VER", ".-/,", "2503BVER"},
      {"", ".-/,", ""},
      {"2503", ".-/,", "2503"},
      // The character that moves into p after a deletion is compared with the rest of
      // the set only: ".-" loses both (set order . then -), "-." keeps the '.'.
      {".-25", ".-/,", "25"},
      {"-.25", ".-/,", ".25"},
      {"2..5", ".-/,", "2.5"},
      // Positions past the shortened text are skipped.
      {"....", ".", ".."},
  };
  for (const auto& c : cases) EXPECT_EQ(removeChars(c.text, c.set), c.expected) << c.text;
}

TEST(VersionRank, NumberFromFirstFourAndLetterFromFifth) {
  struct Case {
    const char* text;
    long number;
    int letter;
  } cases[] = {
      {"2503-A", 2503, 1}, {"25.03-A", 2503, 1}, {"2503B.", 2503, 2}, {"2503Z", 2503, 26},
      {"2503a", 2503, 0},  // only capitals rank
      {"2503", 2503, 0},   {"", 0, 0},           {"25", 25, 0},       {"2503-9", 2503, 0},
      {"0001-C", 1, 3},
  };
  for (const auto& c : cases) {
    const VersionRank r = rankOf(c.text);
    EXPECT_EQ(r.number, c.number) << c.text;
    EXPECT_EQ(r.letter, c.letter) << c.text;
  }
}

TEST(VersionRank, NonDigitsAreAConversionErrorNamingThem) {
  for (const char* text : {"25X3-A", "ABCD", "v2503"}) {
    try {
      rankOf(text);
      ADD_FAILURE() << text << " was accepted";
    } catch (const UpdateError& e) {
      EXPECT_NE(std::string(e.what()).find("não é um valor inteiro válido"), std::string::npos) << e.what();
    }
  }
}

TEST(IsOlder, ComparesNumberThenLetter) {
  struct Case {
    const char* waiting;
    const char* installed;
    bool older;
  } cases[] = {
      {"2503B", "25.03-A", false},  // same number, B above A
      {"2503-A", "25.03-B", true},
      {"2503-A", "2503-A", false},  // equal is not older
      {"2502-Z", "2503-A", true},
      {"2504", "2503-Z", false},
      {"", "2503-A", true},         // nothing waiting counts as version 0
      {"", "", false},
      {"2503a", "2503-A", true},    // a small letter ranks 0
  };
  for (const auto& c : cases) EXPECT_EQ(isOlder(c.waiting, c.installed), c.older) << c.waiting << " vs " << c.installed;
}

}  // namespace
}  // namespace updater
