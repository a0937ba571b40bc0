// The check of a competence month before it is filed: reads the month's SIM tables
// through the run context's SIM connection and takes the last run's refusals, and
// returns what it found. It writes nothing.
#pragma once

#include <optional>
#include <vector>

#include "check/check_result.h"
#include "sim_rows/run_report.h"

namespace gen {
class RunContext;
}

namespace gen::check {

// Runs the five checks for the competence of ctx's arguments. lastRunRefusals:
// the refusals of the last run's report; nullopt when no report is at hand (the
// refusals are then reported as not checked). payrollAgents: the agents the payroll
// files this month, when the caller counted them (a month without rows is then a
// problem). Throws db::Error with the database's message when a SIM table cannot be read.
CheckResult checkMonth(RunContext& ctx, const std::optional<std::vector<Refusal>>& lastRunRefusals,
                       std::optional<long long> payrollAgents = std::nullopt);

}  // namespace gen::check
