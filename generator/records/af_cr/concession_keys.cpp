#include "records/af_cr/concession_keys.h"

#include <algorithm>
#include <exception>
#include <map>

#include "fb/catalogue.h"
#include "fb/error.h"
#include "fb/statement.h"
#include "fb/row_fault.h"
#include "run/column_rules.h"
#include "run/run_context.h"
#include "text/text.h"

namespace gen {

namespace {

constexpr const char* kTable = "SIMCR";

// The columns of the table's one active unique key; empty when it has none, more than
// one, or an expression key.
std::vector<std::string> uniqueKeyColumns(RunContext& ctx) {
  std::vector<db::UniqueKey> keys = db::readUniqueKeys(ctx.sim(), kTable);
  std::erase_if(keys, [](const db::UniqueKey& key) { return !key.active; });
  return keys.size() == 1 ? keys.front().columns : std::vector<std::string>{};
}

}  // namespace

void ConcessionKeys::load(RunContext& ctx, const std::string& am) {
  active_ = false;
  am_ = am;
  keyColumns_.clear();
  columns_.clear();
  layoutNames_.clear();
  keyPositions_.clear();
  keys_.clear();
  db::handleRowFault<std::exception>([&] {
    keyColumns_ = uniqueKeyColumns(ctx);
    if (keyColumns_.empty() || std::find(keyColumns_.begin(), keyColumns_.end(), "AM") == keyColumns_.end()) return;
    if (db::hasTriggersOrForeignKeys(ctx.sim(), kTable)) return;

    // Every stored column must be plain text; a column the insert leaves out must
    // accept NULL (checked per row).
    columns_ = readColumnRules(ctx.sim(), kTable);
    if (columns_.empty()) return;
    for (const auto& [name, rule] : columns_)
      if (!rule.computed && !rule.plainText) return;

    std::string select = "SELECT ";
    for (std::size_t i = 0; i < keyColumns_.size(); ++i) select += (i ? ", " : "") + keyColumns_[i];
    db::Statement stored(ctx.sim(), select + " FROM " + kTable + " WHERE AM = :AM");
    stored.setText("AM", am);
    std::string key;
    for (stored.open(); stored.next();) {
      key.clear();
      for (std::size_t i = 0; i < keyColumns_.size(); ++i) appendKeyPart(key, stored.asText(static_cast<int>(i)));
      keys_.insert(key);
    }
    active_ = true;
  }, [&](const std::exception&) {
    // Left off: every row is sent to the database, which judges it.
    keys_.clear();
  });
}

void ConcessionKeys::appendKeyPart(std::string& key, std::string_view value) {
  value = withoutTrailingBlanks(value);
  key += std::to_string(value.size());
  key += ':';
  key += value;
}

std::string ConcessionKeys::keyOf(const ConcessionRow& row) const {
  // The positions of the key columns in the row, found again only when the row's
  // columns are not the last row's (the inserts name them with the same texts).
  bool sameLayout = layoutNames_.size() == row.size();
  for (std::size_t i = 0; sameLayout && i < row.size(); ++i) sameLayout = layoutNames_[i] == row[i].first;
  if (!sameLayout) {
    layoutNames_.clear();
    keyPositions_.clear();
    for (const auto& cell : row) layoutNames_.push_back(cell.first);
    for (const std::string& column : keyColumns_) {
      auto it = std::find_if(row.begin(), row.end(), [&](const auto& cell) { return column == cell.first; });
      if (it == row.end()) {
        keyPositions_.clear();
        break;
      }
      keyPositions_.push_back(static_cast<std::size_t>(it - row.begin()));
    }
  }
  if (keyPositions_.empty()) return {};
  std::string key;
  for (std::size_t position : keyPositions_) appendKeyPart(key, row[position].second);
  return key;
}

bool ConcessionKeys::fits(const ConcessionRow& row) const {
  for (const auto& [name, rule] : columns_) {
    if (rule.computed) continue;
    auto it = std::find_if(row.begin(), row.end(), [&](const auto& cell) { return name == cell.first; });
    if (it == row.end() ? !rule.nullable : !takesAsIs(rule, it->second)) return false;
  }
  // A value for a column the table lacks (or cannot store): the database refuses the
  // statement itself.
  return std::all_of(row.begin(), row.end(), [&](const auto& cell) {
    auto it = columns_.find(cell.first);
    return it != columns_.end() && !it->second.computed;
  });
}

bool ConcessionKeys::refusedByKey(const ConcessionRow& row) const {
  if (!active_) return false;
  const std::string key = keyOf(row);
  return !key.empty() && keys_.count(key) != 0 && fits(row);
}

void ConcessionKeys::add(const ConcessionRow& row) {
  if (!active_) return;
  const std::string key = keyOf(row);
  if (!key.empty()) keys_.insert(key);
}

}  // namespace gen
