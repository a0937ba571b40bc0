/*
 * Table-driven checks of the three text rules, with each case printed on failure. splitPath keeps
 * either kind of separator, driveOf accepts only a letter and a colon at the very start, and
 * matchesWildcard is tested on '*', '?' and case edges.
 */
#include "paths/path_text.h"

#include <gtest/gtest.h>

namespace {

// A colon is not a separator, so "C:x.fdb" has no folder part, and "localhost:C:\\X\\Y.FDB" keeps
// everything through its last backslash.
TEST(SplitPath, KeepsUpToTheLastSeparatorOfEitherKind) {
  struct Case {
    const char* path;
    const char* folder;
  } cases[] = {
      {"L:\\RVQ\\CE1159\\PM01\\2024\\11590124.FDB", "L:\\RVQ\\CE1159\\PM01\\2024\\"},
      {"C:\\ZANTRO\\RVQ\\CE1159\\PM01\\2024\\11590124.FDB", "C:\\ZANTRO\\RVQ\\CE1159\\PM01\\2024\\"},
      {"file.fdb", ""},
      {"/srv/x/a.fdb", "/srv/x/"},
      {"C:\\a/b\\c.fdb", "C:\\a/b\\"},
      {"C:\\a\\b/c.fdb", "C:\\a\\b/"},
      {"C:\\DIR\\", "C:\\DIR\\"},
      {"C:x.fdb", ""},
      {"localhost:C:\\X\\Y.FDB", "localhost:C:\\X\\"},
      {"\\", "\\"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(paths::splitPath(c.path), c.folder) << c.path;
}

// Only the first two characters count: "ab:\\x" and "1:\\x" have no drive, while a bare "C:" has
// one.
TEST(DriveOf, ALetterAndAColonAtTheStart) {
  struct Case {
    const char* path;
    std::optional<char> drive;
  } cases[] = {
      {"l:\\INS\\ZANTRO.INI", 'L'}, {"C:", 'C'},      {"z:/x", 'Z'},        {"1:\\x", std::nullopt},
      {"/srv/x", std::nullopt},     {":", std::nullopt}, {"ab:\\x", std::nullopt}, {"", std::nullopt},
      {"\xC3:\\x", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(paths::driveOf(c.path), c.drive) << c.path;
}

// The starred cases need back-tracking: in "a.VER.VER" the star must skip the first ".VER", and
// "aXbXcX" fails because its last X follows the final literal c.
TEST(MatchesWildcard, WindowsPatternsWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"2503-A.VER", "*.VER", true},  {"2503-a.ver", "*.VER", true},   {".VER", "*.VER", true},
      {"2503-A.VERX", "*.VER", false}, {"VER", "*.VER", false},        {"2503-A.VER.bak", "*.VER", false},
      {"a.VER.VER", "*.VER", true},   {"BRENLO.EXE", "*.exe", true},   {"noext", "*.*", true},
      {"a.txt", "*.*", true},         {"abc", "a?c", true},            {"ac", "a?c", false},
      {"abbc", "a?c", false},         {"anything", "*", true},         {"", "*", true},
      {"x", "", false},               {"", "", true},                  {"aXbXc", "a*b*c", true},
      {"aXbXcX", "a*b*c", false},     {"ab", "a*b*c", false},          {"abcabd", "*abd", true},
      {"R\xC9SUM\xC9.TXT", "r\xC9sum\xC9.*", true},  // bytes above ASCII compare as they are
      {"r\xE9sum\xE9.txt", "R\xC9SUM\xC9.*", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(paths::matchesWildcard(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

}  // namespace
