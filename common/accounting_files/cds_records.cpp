/*
 * Rebuilds the current rows from a file's physical records. The change log is first checked and
 * reduced to a predecessor per modified row and a removed flag per row. Each "not changed" column
 * is then filled from its predecessor. Finally, rows removed neither by the log nor by their
 * status go to Dataset::addRow in file order.
 */
#include "accounting_files/cds_records.h"

#include <stdexcept>
#include <string>

#include "accounting_files/cds_error.h"

namespace cds::detail {

void appendCurrentRows(Dataset& dataset, std::vector<PhysicalRecord> records,
                       const std::vector<std::uint64_t>& changeLog, std::string_view fileName) {
  const std::string file(fileName);
  if (changeLog.size() % 3 != 0)
    throw FormatError(file + ": the change log holds " + std::to_string(changeLog.size()) +
                      " numbers, not a whole number of (row, predecessor, action) triples");
  const std::size_t n = records.size();
  // Both arrays are indexed by 1-based row number, so slot 0 is unused and a predecessor of 0
  // means none.
  std::vector<std::size_t> predecessor(n + 1, 0);
  std::vector<bool> gone(n + 1, false);
  for (std::size_t t = 0; t < changeLog.size(); t += 3) {
    const std::uint64_t row = changeLog[t], pred = changeLog[t + 1], action = changeLog[t + 2];
    const std::string entry = file + ": change log entry " + std::to_string(t / 3 + 1) + " (" + std::to_string(row) +
                              " " + std::to_string(pred) + " " + std::to_string(action) + ")";
    if (row < 1 || row > n)
      throw FormatError(entry + " names row " + std::to_string(row) + ", but the file has rows 1 to " +
                        std::to_string(n));
    if (pred > n)
      throw FormatError(entry + " names predecessor " + std::to_string(pred) + ", but the file has rows 1 to " +
                        std::to_string(n));
    if ((action & kActionModify) != 0 && pred != 0) {
      if (pred >= row)
        throw FormatError(entry + ": the predecessor of a modified row must be an earlier row");
      predecessor[row] = static_cast<std::size_t>(pred);
      // A modified row replaces its predecessor: for the entry (3, 1, 8), predecessor[3] becomes 1
      // and row 1 is dropped.
      gone[pred] = true;
    }
    if ((action & kActionDelete) != 0) gone[row] = true;
  }

  // Predecessors come first in file order, so one pass resolves whole chains.
  for (std::size_t r = 1; r <= n; ++r) {
    auto& values = records[r - 1].values;
    for (std::size_t c = 0; c < values.size(); ++c) {
      if (values[c].has_value()) continue;
      const std::size_t p = predecessor[r];
      // A predecessor with fewer columns, or no predecessor, leaves the column NULL.
      if (p != 0 && c < records[p - 1].values.size())
        values[c] = records[p - 1].values[c];
      else
        values[c] = Value();
    }
  }

  constexpr std::uint8_t kNotCurrent = kStatusOriginal | kStatusDeleted | kStatusUnused;
  for (std::size_t r = 1; r <= n; ++r) {
    PhysicalRecord& rec = records[r - 1];
    if (gone[r] || (rec.status & kNotCurrent) != 0) continue;
    std::vector<Value> row;
    row.reserve(rec.values.size());
    // The pass above filled every optional, so each holds a value here.
    for (auto& v : rec.values) row.push_back(std::move(*v));
    try {
      dataset.addRow(std::move(row));
    } catch (const std::invalid_argument& e) {
      // A value its field cannot hold becomes a FormatError naming the 1-based record.
      throw FormatError(file + ": record " + std::to_string(r) + ": " + e.what());
    }
  }
}

}  // namespace cds::detail
