// The court's DS record: an agent's termination in the competence month, written right
// after the agent's AP row, and the termination check of the AP position group.
#pragma once

#include <string>

#include "agent_values.h"

namespace gen {

class RunContext;

// Whether the movements table holds a termination (CODFOL "22") of the registration
// in any period. Database errors propagate.
bool hasTermination(RunContext& ctx, const std::string& matricula);

// Reads the agent's termination movements of the month (first row only) and writes
// its SIMDS row; when the row is stored, appends the agent's second key entry. A
// failing movement query propagates (the run stops with it); a failure while the row
// is built or written is dropped, counted in the run's report, and adds no entry.
void writeTermination(RunContext& ctx, const AgentKey& key, const std::string& matricula);

}  // namespace gen
