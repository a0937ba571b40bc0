// The payroll totals (FP) of a month: one SIMFP row per payment group, that is per
// distinct (JUNCAO, DTEMISFPAG) of the month's SIMAF rows, with the group's sums of
// budget earnings ("O"), deductions (blank class) and extra-budget earnings ("E"),
// its RPPS sums, the scheme's two rates and the municipal remuneration ceiling.
#pragma once

#include <string>

namespace gen {

class RunContext;

// The last step of the generation run; drives the gauge gaugeFP. Every step catches
// its own failures: it shows its warning (caption "Zantro Ririvida") and goes on with
// 0 in place of what it could not read; a refused SIMFP row is counted in the run's
// report and dropped. So it returns normally even when the database fails; only a
// failure of the front end propagates. A month without SIMAF rows writes nothing,
// shows nothing and leaves the gauge as it was.
//   year, month: the competence (compYear, compMonth); suffix: the month tag of the
//   payroll tables (RVQD9930<suffix>, rvq005<suffix>).
void generatePayrollTotals(RunContext& ctx, const std::string& year, const std::string& month,
                           const std::string& suffix);

}  // namespace gen
