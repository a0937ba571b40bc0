/*
 * Turns catalogue columns into ColumnRules keyed by name, then judges whether a value fits a plain
 * text column as it is.
 */
#include "run/column_rules.h"

#include <algorithm>

#include "fb/catalogue.h"

namespace gen {

std::map<std::string, ColumnRule> readColumnRules(db::Connection& connection, const std::string& table) {
  std::map<std::string, ColumnRule> columns;
  for (const db::CatalogueColumn& c : db::readColumns(connection, table)) {
    ColumnRule rule;
    // A negative catalogue length is clamped to zero, so such a column takes only empty or
    // all-blank values.
    rule.length = static_cast<std::size_t>(std::max(c.length, 0));
    // A checked column is never plain text, so takesAsIs refuses every value for it.
    rule.plainText = c.isPlainText() && !c.checked;
    rule.computed = c.computed;
    rule.nullable = c.nullable;
    columns.emplace(c.name, rule);
  }
  return columns;
}

std::string_view withoutTrailingBlanks(std::string_view value) {
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  return value;
}

bool takesAsIs(const ColumnRule& column, std::string_view value) {
  if (!column.plainText || column.computed) return false;
  const bool ascii =
      std::all_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return ascii && withoutTrailingBlanks(value).size() <= column.length;
}

}  // namespace gen
