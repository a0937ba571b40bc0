// The per-agent payroll items (AF) of one payroll of the month, each followed by its
// concession row (CR).
#pragma once

#include <string>

namespace gen {

class RunContext;

// Writes the SIMAF rows (summing repeated items into the stored row) and the SIMCR
// rows of every filed agent of one payroll, and drives the gauge gaugeAFCR
// (restarted by each call that finds agents).
//   year, month: the competence (compYear, compMonth); baseSuffix: the month tag;
//   kind: "0" the main payroll, "1" an extra payroll of type Y or Z, "2" of type C;
//   payrollSuffix: the month tag for the main payroll, else the extra suffix ("AY1":
//   month letter, type letter, digit).
// Before selecting agents it adds the missing SECRETARIA, SETOR and VINCULO columns
// of SIMAF and SIMCR and sets ctx.individualConcessions(). When the agent selection
// cannot be opened it shows "Impossível geração do < AF >." (caption "Error", error
// icon) and throws RunStopped. A payroll without filed agents returns at once,
// leaving the gauge as it was. Refused rows are dropped and counted in the run's
// report; any other error propagates and stops the run. A kind other than "0", "1",
// "2" or an unsafe suffix throws std::invalid_argument before any statement runs.
void generatePayrollItems(RunContext& ctx, const std::string& year, const std::string& month,
                          const std::string& baseSuffix, const std::string& kind, const std::string& payrollSuffix);

// The agent selection of a payroll (exposed for tests): the person table of the month
// joined to the payroll table, filtered by the filing rules, in registration order.
std::string agentSelectionText(const std::string& baseSuffix, const std::string& payrollSuffix);

// The count of the same agents for the gauge, every table taken with payrollSuffix.
std::string payrollAgentCountText(const std::string& payrollSuffix);

}  // namespace gen
