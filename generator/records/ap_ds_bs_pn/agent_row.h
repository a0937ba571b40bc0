// The AP row of an agent of the month's walk: every column rule of the court's AP
// record from the agent's columns, its key values, its position codes and its weekly
// hours.
#pragma once

#include <string>

#include "records/ap_ds_bs_pn/agent_source.h"
#include "records/ap_ds_bs_pn/agent_values.h"
#include "records/ap_ds_bs_pn/simap_row.h"

namespace gen {

class RunContext;
class Terminations;

// Builds and writes the agent's SIMAP row. The termination check (Terminations::any) is
// made only for position groups "00", "01" and "02". Any failure while the values are
// built (a failing termination check, a type code that is neither a capital letter
// nor a digit) or while the row is written is dropped without a message and counted
// in the run's report; true when the row was stored.
bool writeAgentRow(RunContext& ctx, const Terminations& terminations, const AgentRecord& agent, const AgentKey& key,
                   const PositionCodes& position, const std::string& weeklyHours);

}  // namespace gen
