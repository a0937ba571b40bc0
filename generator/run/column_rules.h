// What a table's columns accept, read from the database's catalogue, so that a row or
// a look-up answered from memory can tell whether the database would take a text value
// as it is (store it, or compare it with the column) or refuse it.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace db {
class Connection;
}

namespace gen {

struct ColumnRule {
  std::size_t length = 0;  // in characters
  // Text of the database's plain character set (none or ASCII, default collation)
  // without a check of its own: it compares and stores bytes, padded with blanks.
  bool plainText = false;
  bool nullable = false;
  bool computed = false;  // not stored
};

// The columns of a table by name (upper case, as the catalogue has them); empty for a
// table the database lacks. Errors of the database propagate (db::Error).
std::map<std::string, ColumnRule> readColumnRules(db::Connection& connection, const std::string& table);

// Whether a plain text column takes the value as it is: plain ASCII, no longer than
// the column once trailing blanks are dropped. False for any other column.
bool takesAsIs(const ColumnRule& column, std::string_view value);

// The value as the database compares it: trailing blanks do not count.
std::string_view withoutTrailingBlanks(std::string_view value);

}  // namespace gen
