// The month's individual acts of concession (SIM_CONCESSOES), read once per call
// instead of once per item: the run never writes the table.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "run/column_rules.h"
#include "run/run_context.h"

namespace gen {

class IndividualActs {
 public:
  // Reads, on the payroll connection, the acts of the month and year (compared as the
  // per-item look-up compares them). When they cannot be read the set stays off and
  // every look-up is left to the database.
  void load(RunContext& ctx, const std::string& month, const std::string& year);

  // The act of the item and CPF as the per-item look-up finds it (its first matching
  // row; no act when none matches), or std::nullopt when the database must answer: the
  // set is off, or a value the database would not compare as it is (too long for its
  // column, not plain ASCII).
  std::optional<ValorConcessoes> find(const std::string& itemCode, const std::string& cpf) const;

  bool active() const { return active_; }

 private:
  static std::string keyOf(std::string_view itemCode, std::string_view cpf);

  bool active_ = false;
  ColumnRule item_, cpf_;
  std::unordered_map<std::string, ValorConcessoes> acts_;
};

}  // namespace gen
