/*
 * Adapts the Generators interface to the record libraries. Each override passes its arguments
 * unchanged to the namespace-level function of the same name, so a run that goes through
 * Generators builds the agents, items, payroll items and payroll totals with the real library
 * code.
 */
#include "app/production_generators.h"

#include "records/ap_ds_bs_pn/generate_agents.h"
#include "records/ir/generate_items.h"
#include "records/af_cr/generate_payroll_items.h"
#include "records/fp/generate_payroll_totals.h"

namespace gen {

void ProductionGenerators::generateAgents(RunContext& ctx, const std::string& year, const std::string& month,
                                          const std::string& suffix) {
  // The call is qualified with gen:: because, inside the class, an unqualified generateAgents
  // would name this member and call itself. The same holds for the other three overrides.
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
