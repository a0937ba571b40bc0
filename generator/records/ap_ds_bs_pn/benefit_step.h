// The benefit step of the agent records: whether the body files benefits this month,
// the BS and PN rows, and then the marking of every pending benefit as filed.
#pragma once

namespace gen {

class RunContext;

// Runs after the last agent. Reads the client row (RVQ003); when the database path
// holds "PM01" or benefitsFlag is "1", and MES_INICIO_RPPS is not after the
// competence month (months only), writes the BS and PN rows and then sets the start
// and end statuses "G" of every BENEFICIO row to "T" with the competence. Errors of
// the database, a client table without rows and a month that does not read as an
// integer propagate: the run stops with their text.
void runBenefitStep(RunContext& ctx);

}  // namespace gen
