// What every payroll-item call does before it selects agents: the SECRETARIA, SETOR
// and VINCULO columns of SIMAF and SIMCR, and whether concessions are kept per agent.
#pragma once

namespace gen {

class RunContext;

// Adds to SIMAF, then to SIMCR, each of SECRETARIA VARCHAR(3), SETOR VARCHAR(3) and
// VINCULO VARCHAR(2) that the catalogue does not list, in that order, through the
// payroll connection. A failing addition throws db::Error (the run stops).
void ensureRunTimeColumns(RunContext& ctx);

// True when CONFIGSISTEMA's first row has CONCESSAO_IND "T". Errors propagate.
bool individualConcessionsEnabled(RunContext& ctx);

}  // namespace gen
