// An in-memory copy of all rows of a query or of an accounting file, searched by key
// columns: the lookup sets that the run prepares once and the generators search per
// agent or item. Cells read like the database layer's columns (NULL is empty text, 0
// as a number, no date).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "fb/datetime.h"

namespace db {
class Statement;
}
namespace cds {
class Dataset;
}

namespace gen {

class MemoryTable {
 public:
  using Cell = std::variant<std::monostate, std::string, double, std::int64_t, db::DateTime>;

  MemoryTable() = default;
  // Opens the statement and copies every row. Errors of the database propagate.
  static MemoryTable load(db::Statement& statement);
  // Copies the current rows of an accounting file, every value as its text. The table
  // keeps the dataset's name (the file it was read from) for its messages.
  static MemoryTable fromDataset(const cds::Dataset& dataset);

  std::size_t rowCount() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  int columnIndex(std::string_view name) const;  // without regard to case; -1 when absent
  // The index of a column that must be there. Absent: std::runtime_error; for a table
  // read from a file the message names it ("O arquivo F não tem o campo C.", as for the
  // .100 file), so that a well-formed file of the wrong kind is found; for a query,
  // "Field 'C' not found".
  int column(std::string_view name) const;

  bool isNull(std::size_t row, int col) const;
  std::string text(std::size_t row, int col) const;
  double number(std::size_t row, int col) const;        // text that is not a number: ConversionError
  std::int64_t integer(std::size_t row, int col) const;  // text that is not an integer: ConversionError
  std::optional<db::DateTime> date(std::size_t row, int col) const;

  std::string text(std::size_t row, std::string_view name) const { return text(row, column(name)); }

  // The first row whose text of every named column equals the given value exactly
  // (case-sensitive, whole value); std::nullopt when none. Each list of key columns
  // gets a hash index on first use, so repeated look-ups are cheap.
  std::optional<std::size_t> find(const std::vector<std::string_view>& columns,
                                  const std::vector<std::string_view>& values) const;

 private:
  std::string file_;                // the accounting file read; empty for a query
  std::vector<std::string> names_;  // upper case
  std::vector<std::vector<Cell>> rows_;
  mutable std::map<std::string, std::unordered_map<std::string, std::size_t>> indexes_;
};

}  // namespace gen
