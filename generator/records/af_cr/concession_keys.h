// The keys of the concession rows (SIMCR) already stored for a competence, so that a
// concession the database would refuse for its key is counted as refused by its key
// without sending the insert (a month run again, or one act filed by two payrolls,
// repeats most of its concessions).
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "run/column_rules.h"

namespace gen {

class RunContext;

// One concession row as it is inserted: (column name in upper case, text value), in
// insert order.
using ConcessionRow = std::vector<std::pair<const char*, std::string>>;

class ConcessionKeys {
 public:
  // Reads, on the SIM connection (the inserts' own transaction), the table's unique
  // key, what its columns accept and the keys stored for competence am. The set stays
  // off (refusedByKey() always false, so every row is sent) when any of it cannot be
  // read, or when the table is not the plain one the set knows how to judge: a single
  // unique key that holds AM, text columns only, no triggers or checks.
  void load(RunContext& ctx, const std::string& am);

  // True only when the database would refuse the row for its key and nothing else:
  // its key is stored, and every value is known to fit its column (plain ASCII, no
  // longer than the column once trailing blanks are dropped). Keys compare as the
  // database compares text: trailing blanks do not count.
  bool refusedByKey(const ConcessionRow& row) const;

  // Records the key of a row the database stored.
  void add(const ConcessionRow& row);

  bool active() const { return active_; }
  const std::string& competence() const { return am_; }  // the am of the last load
  std::size_t size() const { return keys_.size(); }

 private:
  // The row's key as one string; empty when a key column is missing from the row.
  std::string keyOf(const ConcessionRow& row) const;
  static void appendKeyPart(std::string& key, std::string_view value);
  bool fits(const ConcessionRow& row) const;

  bool active_ = false;
  std::string am_;
  std::vector<std::string> keyColumns_;        // upper case, in index order
  std::map<std::string, ColumnRule> columns_;  // every column of the table
  std::unordered_set<std::string> keys_;
  // The last row's column names (compared by address) and where its key columns are.
  mutable std::vector<const char*> layoutNames_;
  mutable std::vector<std::size_t> keyPositions_;
};

}  // namespace gen
