// The month's leaves and terminations of every registration (RVQ017 with the leave
// types of AFASTFOLHA), read once per call instead of once per agent: the run never
// writes either table.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "run/column_rules.h"
#include "fb/datetime.h"
#include "run/registration_set.h"

namespace gen {

class RunContext;

class MonthLeaves {
 public:
  // Read on the payroll connection: the leaves overlapping firstDay..lastDay (as the
  // per-agent look-up selects them); the registrations with a termination (CODFOL "22")
  // of year and month. What is not read, or cannot be, is left to the per-agent
  // look-ups.
  void loadLeaves(RunContext& ctx, const db::DateTime& firstDay, const db::DateTime& lastDay);
  void loadTerminations(RunContext& ctx, const std::string& year, const std::string& month);

  // The leave type of the registration's latest leave (onlyCode14: of its latest leave
  // of type 14), or empty text, as the per-agent look-up gives it; std::nullopt when the
  // database must answer: the leaves could not be read, the registration is not a
  // value the database compares as it is, or the latest leaves start at the same
  // moment with different types (the database's order decides).
  std::optional<std::string> latestLeaveCode(const std::string& registration, bool onlyCode14) const;

  // Whether the registration has a termination in the month; std::nullopt when the
  // database must answer.
  std::optional<bool> hasTermination(const std::string& registration) const;

 private:
  struct Leave {
    db::DateTime start;
    std::string code;
  };

  // The rule of RVQ017.MATRICULA; std::nullopt when it cannot be read.
  static std::optional<ColumnRule> registrationRule(RunContext& ctx);

  bool leavesLoaded_ = false;
  ColumnRule registration_;
  std::map<std::string, std::vector<Leave>> leaves_;  // by registration without trailing blanks
  RegistrationSet terminations_;
};

}  // namespace gen
