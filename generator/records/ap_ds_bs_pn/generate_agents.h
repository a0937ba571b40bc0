// The agent records of one competence month: the court's AP rows of every filed
// agent with their terminations (DS), the benefits (BS) and pensioners (PN) of the
// filed agents with the marking of the payroll's benefits as filed, and the
// supplementary AP rows of managers and per-diem receivers.
#pragma once

#include <string>

namespace gen {

class RunContext;

// Fills ctx.agentKeys() afresh (one entry per agent, a second one per agent whose DS
// row was stored), drives gaugeAP, and writes SIMAP, SIMDS, SIMBS, SIMPN and the
// status columns of BENEFICIO. The lookup sets of the run must be loaded
// (prepareGeneration). When the agent query cannot be opened, or selects no agent, it
// shows the run's own messages and throws RunStopped with nothing written; other
// fatal errors propagate as exceptions with their own text. A refused row is dropped
// without a message and counted in ctx.report().
void generateAgents(RunContext& ctx, const std::string& year, const std::string& month, const std::string& suffix);

}  // namespace gen
