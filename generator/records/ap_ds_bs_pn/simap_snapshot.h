// The rows of SIMAP (all competences) that the supplementary steps copy from, each
// column read as text, kept only for the CPFs a step asks about: the step looks up a
// person's rows and never any other, so the other rows need not be held in memory.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "records/ap_ds_bs_pn/simap_row.h"

namespace db {
class Statement;
}

namespace gen {

// One SIMAP row, every column read as text (NULL is empty text).
using SimapTexts = std::array<std::string, kSimapColumnCount>;

class SimapSnapshot {
 public:
  // Reads every row of a select of all SIMAP columns, in the order the database
  // returns them, and keeps the rows whose CDCPFAGENT is exactly one of cpfs. Errors
  // of the database propagate.
  static SimapSnapshot read(db::Statement& selectAll, const std::unordered_set<std::string>& cpfs);

  // The first row (in read order) whose CDCPFAGENT equals cpf exactly; nullptr when none.
  const SimapTexts* firstOfCpf(std::string_view cpf) const;

  // Whether a row of the person has these texts in these columns (exact comparison).
  // The CPF must be one of those read.
  bool has(std::string_view cpf, const std::vector<std::pair<std::size_t, std::string_view>>& columns) const;

  std::size_t rowCount() const { return rows_.size(); }

 private:
  std::vector<SimapTexts> rows_;
  std::unordered_map<std::string, std::vector<std::size_t>> rowsOfCpf_;
};

}  // namespace gen
