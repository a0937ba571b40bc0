/*
 * Loads a month's leaves and terminations of all registrations once, so the per-registration
 * questions can be answered from memory. loadLeaves resets the cache, reads the rule of
 * RVQ017.MATRICULA, then every leave row overlapping the month into a map keyed by registration
 * without trailing blanks; only a complete read sets leavesLoaded_. latestLeaveCode picks the
 * latest start in memory and gives std::nullopt whenever the answer depends on the database:
 * leaves not loaded, a registration the rule rejects, or a tie. Terminations are held in a
 * RegistrationSet that hasTermination queries.
 */
#include "records/af_cr/month_leaves.h"

#include <exception>

#include "fb/error.h"
#include "run/run_context.h"
#include "fb/statement.h"
#include "fb/row_fault.h"

namespace gen {

// Any exception while reading the column rules, like an absent MATRICULA entry, yields
// std::nullopt, which leaves the leaves unloaded.
std::optional<ColumnRule> MonthLeaves::registrationRule(RunContext& ctx) {
  return db::handleRowFault<std::exception>([&]() -> std::optional<ColumnRule> {
    const auto columns = readColumnRules(ctx.payroll(), "RVQ017");
    auto it = columns.find("MATRICULA");
    if (it != columns.end()) return it->second;
    return std::nullopt;
  }, [&](const std::exception&) -> std::optional<ColumnRule> {
    return std::nullopt;
  });
}

void MonthLeaves::loadLeaves(RunContext& ctx, const db::DateTime& firstDay, const db::DateTime& lastDay) {
  // Cleared first, so a failed reload never answers with a previous period's leaves.
  leavesLoaded_ = false;
  leaves_.clear();
  const auto rule = registrationRule(ctx);
  if (!rule) return;
  registration_ = *rule;
  db::handleRowFault<std::exception>([&] {
    // The per-agent statement's conditions but the registration's.
    db::Statement st(ctx.payroll(),
                     "SELECT RVQ017.MATRICULA, RVQ017.DTINICIO, AFASTFOLHA.CODIGO\n"
                     "  FROM AFASTFOLHA          \n"
                     " INNER JOIN RVQ017 ON (AFASTFOLHA.CODIGO = RVQ017.CODFOL)\n"
                     " WHERE ((RVQ017.dtinicio <= :PRIMEIRODIA) \n"
                     "    OR (RVQ017.dtinicio BETWEEN :PRIMEIRODIA AND :ULTIMODIA ))\n"
                     "   AND (RVQ017.dtfim >= :PRIMEIRODIA)\n");
    st.setDate("PRIMEIRODIA", firstDay);
    st.setDate("ULTIMODIA", lastDay);
    for (st.open(); st.next();) {
      if (st.isNull(0) || st.isNull(1)) continue;  // matches no registration, or no date condition
      // Trimmed the same way as the look-up key, so "1  " and "1" share one list.
      leaves_[std::string(withoutTrailingBlanks(st.asText(0)))].push_back({*st.asDate(1), st.asText(2)});
    }
    // Set only after every row is read; an exception part way clears the map and leaves this
    // false.
    leavesLoaded_ = true;
  }, [&](const std::exception&) {
    leaves_.clear();
  });
}

void MonthLeaves::loadTerminations(RunContext& ctx, const std::string& year, const std::string& month) {
  terminations_ = RegistrationSet::read(
      ctx.payroll(), "RVQ017", "MATRICULA",
      "SELECT MATRICULA FROM RVQ017 WHERE (CODFOL = '22') AND (ANOREF =:ANOREF) AND (MESREF =:MESREF)",
      [&](db::Statement& st) {
        st.setText("ANOREF", year);
        st.setText("MESREF", month);
      });
}

std::optional<std::string> MonthLeaves::latestLeaveCode(const std::string& registration, bool onlyCode14) const {
  if (!leavesLoaded_ || !takesAsIs(registration_, registration)) return std::nullopt;
  auto it = leaves_.find(std::string(withoutTrailingBlanks(registration)));
  if (it == leaves_.end()) return std::string();
  const Leave* latest = nullptr;
  bool tie = false;
  for (const Leave& leave : it->second) {
    if (onlyCode14 && withoutTrailingBlanks(leave.code) != "14") continue;
    // A strictly later start takes over and clears any tie; an equal start with a different type
    // marks a tie. Example: starts 03/01 with types 15 and 16 tie, so std::nullopt.
    if (!latest || latest->start < leave.start) {
      latest = &leave;
      tie = false;
    } else if (leave.start == latest->start && leave.code != latest->code) {
      tie = true;
    }
  }
  if (tie) return std::nullopt;
  // No leave passing the filter (say, none of type 14) gives empty text, as the per-agent
  // statement's empty result does.
  return latest ? latest->code : std::string();
}

std::optional<bool> MonthLeaves::hasTermination(const std::string& registration) const {
  return terminations_.contains(registration);
}

}  // namespace gen
