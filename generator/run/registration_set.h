// The registrations that one query selects, read once per step instead of asking the
// database "has this registration a row?" once per agent. A registration is answered
// from memory only where the database would compare it as it is; anything else, and a
// set that could not be read, is left to the per-agent statement.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "run/column_rules.h"

namespace db {
class Connection;
class Statement;
}  // namespace db

namespace gen {

class RegistrationSet {
 public:
  RegistrationSet() = default;  // not read: every answer is left to the database

  // Runs `sql` on the connection, its parameters set by `bind`; the first column of each
  // row is a registration of `table`.`column`, compared as that column compares. A
  // catalogue or query the database refuses leaves the set unread; the machine's or
  // the connection's failure propagates (db::MachineFailure).
  static RegistrationSet read(db::Connection& connection, const std::string& table, const std::string& column,
                              const std::string& sql, const std::function<void(db::Statement&)>& bind = {});

  // Whether the query selects the registration; std::nullopt when the database must
  // answer: the set was not read, or the registration is not a value the database
  // compares as it is (longer than the column, not plain text).
  std::optional<bool> contains(const std::string& registration) const;

 private:
  bool read_ = false;
  ColumnRule rule_;
  std::set<std::string, std::less<>> registrations_;  // without trailing blanks
};

}  // namespace gen
