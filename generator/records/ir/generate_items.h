// The remuneration-item catalogue (IR) of one event table: one SIMIR row per active
// event that the month's payroll of the same suffix uses, under the item code
// organ type + three-character item number.
#pragma once

#include <string>

namespace gen {

class RunContext;

// Files the active events of RVQ010 + suffix in SIMIR and drives the gauge gaugeIR
// (restarted by each call). Sets ctx.organType() from command-line argument 4.
//   year, month: the competence (compYear, compMonth); suffix: the month tag for the
//   month's event table, or an extra suffix ("AY1") for an extra event table.
// A row the database refuses (an item code already filed in the month, a value too
// long) or whose values cannot be converted is dropped without a message and counted
// in the run's report; the loop goes on. Errors reading the event table, counting it
// or checking the payroll table (a missing RVQDXX02 + suffix) propagate: the run stops
// with the database's message. An unsafe suffix throws std::invalid_argument before
// any statement is built.
void generateItems(RunContext& ctx, const std::string& year, const std::string& month, const std::string& suffix);

}  // namespace gen
