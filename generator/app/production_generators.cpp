#include "production_generators.h"

#include "generate_agents.h"
#include "generate_payroll_totals.h"

namespace gen {

// Each record's generator is added here as its library lands; until then the step
// is an empty call and the run goes on to the next one.

void ProductionGenerators::generateAgents(RunContext& ctx, const std::string& year, const std::string& month,
                                          const std::string& suffix) {
  gen::generateAgents(ctx, year, month, suffix);
}

void ProductionGenerators::generateItems(RunContext&, const std::string&, const std::string&, const std::string&) {
  // Not built yet: the remuneration items (IR).
}

void ProductionGenerators::generatePayrollItems(RunContext&, const std::string&, const std::string&,
                                                const std::string&, const std::string&, const std::string&) {
  // Not built yet: the per-agent payroll items (AF) and concessions (CR).
}

void ProductionGenerators::generatePayrollTotals(RunContext& ctx, const std::string& year, const std::string& month,
                                                 const std::string& suffix) {
  gen::generatePayrollTotals(ctx, year, month, suffix);
}

}  // namespace gen
