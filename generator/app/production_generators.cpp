#include "production_generators.h"

#include "generate_agents.h"
#include "generate_items.h"
#include "generate_payroll_items.h"
#include "generate_payroll_totals.h"

namespace gen {

void ProductionGenerators::generateAgents(RunContext& ctx, const std::string& year, const std::string& month,
                                          const std::string& suffix) {
  gen::generateAgents(ctx, year, month, suffix);
}

void ProductionGenerators::generateItems(RunContext& ctx, const std::string& year, const std::string& month,
                                         const std::string& suffix) {
  gen::generateItems(ctx, year, month, suffix);
}

void ProductionGenerators::generatePayrollItems(RunContext& ctx, const std::string& year, const std::string& month,
                                                const std::string& baseSuffix, const std::string& kind,
                                                const std::string& payrollSuffix) {
  gen::generatePayrollItems(ctx, year, month, baseSuffix, kind, payrollSuffix);
}

void ProductionGenerators::generatePayrollTotals(RunContext& ctx, const std::string& year, const std::string& month,
                                                 const std::string& suffix) {
  gen::generatePayrollTotals(ctx, year, month, suffix);
}

}  // namespace gen
