// The check of a competence month before it is filed: reads the month's SIM tables
// through the run context's SIM connection and takes the last run's refusals, and
// returns what it found. It writes nothing.
#pragma once

#include <optional>
#include <vector>

#include "check_result.h"
#include "run_report.h"

namespace gen {
class RunContext;
}

namespace gen::check {

// Runs the four checks for the competence of ctx's arguments. lastRunRefusals:
// the refusals of the last run's report; nullopt when no report is at hand (the
// fourth check is then reported as not checked). Throws db::Error with the
// database's message when a SIM table cannot be read.
CheckResult checkMonth(RunContext& ctx, const std::optional<std::vector<Refusal>>& lastRunRefusals);

}  // namespace gen::check
