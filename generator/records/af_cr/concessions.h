// The concession row (SIMCR) that follows every item an item step gets as far as
// writing: the act that granted the item to the agent.
#pragma once

#include <string>

namespace gen {

class PayrollCall;
struct Agent;

// Loads the act into ctx.grantingAct() (number, type, date, publication date):
// from SIM_CONCESSOES by month, year, item code and CPF when the body keeps individual
// concessions; otherwise from the item's SIMIR row (any competence), whose empty
// decree type is taken, for competences after 2015, from the event of RVQ010 +
// PayrollSuffix whose CODTCM is the item number. Then inserts the SIMCR row. Every
// failure (a row already filed, a look-up that fails) is dropped without a message
// and counted in the run's report (a row whose key the call knows to be filed is
// counted as refused by its key without being sent); an item without a known act gets
// a row with the four act columns empty. Only failures of the front end propagate.
void fileConcession(PayrollCall& call, const Agent& agent, const std::string& itemCode);

}  // namespace gen
