#include "run/column_rules.h"

#include <algorithm>

#include "fb/statement.h"
#include "text/text.h"

namespace gen {

std::map<std::string, ColumnRule> readColumnRules(db::Connection& connection, const std::string& table) {
  db::Statement st(connection,
                   "SELECT RF.RDB$FIELD_NAME, F.RDB$FIELD_TYPE, COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH), "
                   "COALESCE(F.RDB$CHARACTER_SET_ID, 0), COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID, 0), "
                   "IIF(F.RDB$VALIDATION_BLR IS NULL, 0, 1), IIF(F.RDB$COMPUTED_BLR IS NULL, 0, 1), "
                   "IIF(COALESCE(RF.RDB$NULL_FLAG, 0) = 0 AND COALESCE(F.RDB$NULL_FLAG, 0) = 0, 1, 0) "
                   "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                   "WHERE RF.RDB$RELATION_NAME = :TABLE_NAME");
  st.setText("TABLE_NAME", table);
  std::map<std::string, ColumnRule> columns;
  for (st.open(); st.next();) {
    const std::int64_t type = st.asInteger(1), charset = st.asInteger(3);
    ColumnRule rule;
    rule.length = static_cast<std::size_t>(std::max<std::int64_t>(st.asInteger(2), 0));
    rule.plainText = (type == 14 || type == 37) && (charset == 0 || charset == 2) && st.asInteger(4) == 0 &&
                     st.asInteger(5) == 0;
    rule.computed = st.asInteger(6) != 0;
    rule.nullable = st.asInteger(7) != 0;
    columns.emplace(text::trim(st.asText(0)), rule);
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
