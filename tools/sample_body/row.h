// One row to insert, as column names and typed values, for sample bodies and for the
// hand-made fixtures of the generators' tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "fb/datetime.h"

namespace sample {

// NULL, text (bytes as stored: Windows-1252 for accented letters), a number, an
// integer or a date. An int literal becomes an integer, a double literal a number.
using Value = std::variant<std::monostate, std::string, double, std::int64_t, db::DateTime>;

inline Value null() { return Value(); }
inline db::DateTime date(int year, int month, int day) { return db::DateTime{year, month, day, 0, 0, 0, 0}; }

// Column names are matched without regard to case; setting a column twice keeps one
// cell with the last value, in the place of the first.
class Row {
 public:
  Row() = default;
  Row(std::initializer_list<std::pair<std::string, Value>> cells);

  Row& set(std::string_view column, Value value);
  // The value of the column, or nullptr when the row does not set it.
  const Value* find(std::string_view column) const;
  // The row without that column (no effect when it is not set).
  Row& erase(std::string_view column);

  const std::vector<std::pair<std::string, Value>>& cells() const { return cells_; }
  bool empty() const { return cells_.empty(); }

 private:
  std::vector<std::pair<std::string, Value>> cells_;
};

// UTF-8 source text to the Windows-1252 bytes a payroll database stores ("JOSÉ" ->
// 4A 4F 53 C9).
std::string cp1252(std::string_view utf8);

}  // namespace sample
