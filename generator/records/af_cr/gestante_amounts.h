// The TB_GESTANTE amounts of one payroll and year (what an agent on a leave of type 14
// is paid per event), read once per payroll call instead of once per item: through a
// server each per-item look-up is a round trip.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "run/column_rules.h"

namespace db {
class Connection;
}

namespace gen {

class GestanteAmounts {
 public:
  GestanteAmounts() = default;  // not read: every answer is left to the database

  // The rows of tpfolha and ano, compared as the per-item look-up compares them (both
  // go in as text). A table, column or query the database refuses leaves the amounts
  // unread; the machine's or the connection's failure propagates.
  static GestanteAmounts read(db::Connection& connection, const std::string& payrollSuffix, const std::string& year);

  // valor of the registration's row for the event (0 with no row, as a null valor);
  // std::nullopt when the database must answer: not read, a registration or event the
  // database does not compare as it is, rows of the pair with different amounts (the
  // database's order decides) or an amount that is not a number.
  std::optional<double> amount(const std::string& registration, const std::string& event) const;

 private:
  bool read_ = false;
  ColumnRule registration_, event_;
  std::map<std::pair<std::string, std::string>, std::optional<double>, std::less<>>
      amounts_;  // without trailing blanks
};

}  // namespace gen
