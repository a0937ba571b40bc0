/*
 * Row cells are matched by column name without regard to case, with a linear scan, so a row keeps
 * at most one cell per column.
 */
#include "sample_body/row.h"

#include "text/text.h"

namespace sample {

Row::Row(std::initializer_list<std::pair<std::string, Value>> cells) {
  for (const auto& [column, value] : cells) set(column, value);
}

Row& Row::set(std::string_view column, Value value) {
  for (auto& cell : cells_)
    if (text::equalsIgnoreCase(cell.first, column)) {
      cell.second = std::move(value);
      return *this;
    }
  cells_.emplace_back(std::string(column), std::move(value));
  return *this;
}

const Value* Row::find(std::string_view column) const {
  for (const auto& cell : cells_)
    if (text::equalsIgnoreCase(cell.first, column)) return &cell.second;
  return nullptr;
}

Row& Row::erase(std::string_view column) {
  for (auto it = cells_.begin(); it != cells_.end(); ++it)
    if (text::equalsIgnoreCase(it->first, column)) {
      cells_.erase(it);
      // Stop at the first match: erase invalidates the iterator, and set never leaves a second
      // cell with the same name.
      break;
    }
  return *this;
}

std::string cp1252(std::string_view utf8) { return text::utf8ToCp1252(utf8); }

}  // namespace sample
