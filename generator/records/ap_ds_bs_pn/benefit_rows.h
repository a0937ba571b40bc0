// The court's BS and PN records: the pending benefits (kinds "2" and "3") and pensions
// (kind "4") of the payroll's benefits table, one row per key entry of the month's
// filed agents that has one.
#pragma once

namespace gen {

class RunContext;

// For each key entry in list order, the first selected benefit of its registration
// becomes a SIMBS row. A failing selection propagates; a refused row is dropped
// without a message and counted in the run's report.
void generateBenefits(RunContext& ctx);

// The same for pensions and SIMPN.
void generatePensioners(RunContext& ctx);

}  // namespace gen
