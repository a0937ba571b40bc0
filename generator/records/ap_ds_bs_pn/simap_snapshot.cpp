/*
 * Loads SIMAP rows as text and keeps only those whose CDCPFAGENT is in the requested set. Each
 * kept row is indexed by CPF, so later look-ups touch only that person's rows. rows_ holds the
 * rows in read order, and rowsOfCpf_ maps each CPF to positions in rows_, so the two must always
 * grow together.
 */
#include "records/ap_ds_bs_pn/simap_snapshot.h"

#include "fb/statement.h"

namespace gen {

SimapSnapshot SimapSnapshot::read(db::Statement& selectAll, const std::unordered_set<std::string>& cpfs) {
  SimapSnapshot snapshot;
  std::array<int, kSimapColumnCount> columns{};
  // Column positions are resolved by name once, before the select is opened, and reused for every
  // row.
  for (std::size_t i = 0; i < kSimapColumnCount; ++i) columns[i] = selectAll.column(kSimapColumns[i]);
  const int cpfColumn = columns[simapColumn("CDCPFAGENT")];
  for (selectAll.open(); selectAll.next();) {
    std::string cpf = selectAll.asText(cpfColumn);
    if (!cpfs.count(cpf)) continue;
    SimapTexts row;
    for (std::size_t i = 0; i < kSimapColumnCount; ++i) row[i] = selectAll.asText(columns[i]);
    // The index is taken before the push_back, so it equals the position the row is about to
    // occupy in rows_.
    snapshot.rowsOfCpf_[cpf].push_back(snapshot.rows_.size());
    snapshot.rows_.push_back(std::move(row));
  }
  return snapshot;
}

const SimapTexts* SimapSnapshot::firstOfCpf(std::string_view cpf) const {
  auto it = rowsOfCpf_.find(std::string(cpf));
  // front() always has an element: a CPF enters rowsOfCpf_ only through the push_back in read().
  return it == rowsOfCpf_.end() ? nullptr : &rows_[it->second.front()];
}

bool SimapSnapshot::has(std::string_view cpf,
                        const std::vector<std::pair<std::size_t, std::string_view>>& columns) const {
  auto it = rowsOfCpf_.find(std::string(cpf));
  if (it == rowsOfCpf_.end()) return false;
  for (std::size_t r : it->second) {
    bool all = true;
    // An empty columns list makes the first row of the person match, so the result is true
    // whenever the CPF has any row.
    for (const auto& [column, value] : columns) all = all && rows_[r][column] == value;
    if (all) return true;
  }
  return false;
}

}  // namespace gen
