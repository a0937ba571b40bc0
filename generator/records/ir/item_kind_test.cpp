/*
 * Checks kind and class together, passing each case's computed kind into catalogueItemClass, which
 * is how the two are chained.
 */
#include "records/ir/item_kind.h"

#include <gtest/gtest.h>

TEST(CatalogueItemKind, FlagsThenNature) {
  struct Case {
    const char *flags, *natureza, *kind, *itemClass;
  } cases[] = {
      {"1 ", "", "R", "O"},  {"1", "", "R", "O"},    {"1E", "D", "R", "E"}, {"1O", "", "R", "O"},
      {"2X", "P", "D", ""},  {"", "P", "R", "O"},    {"", "D", "D", ""},    {"  ", "", "", ""},
      {"3E", "P", "R", "E"}, {"3E", "", "", ""},     {"", "p", "", ""},     {"1\t", "", "R", "O"},
  };
  // For example, "3E" with "P" gives kind R from NATUREZA and class E from FLAGS, while lowercase
  // "p" gives nothing.
  for (const auto& c : cases) {
    const std::string kind = gen::catalogueItemKind(c.flags, c.natureza);
    EXPECT_EQ(kind, c.kind) << "'" << c.flags << "' '" << c.natureza << "'";
    EXPECT_EQ(gen::catalogueItemClass(kind, c.flags), c.itemClass) << "'" << c.flags << "' '" << c.natureza << "'";
  }
}
