// Writing one item of an agent into SIMAF, and summing a repeated item into the row
// already filed under the same key (DTVERORCA, CDORGAO, CDUNIDADE, DTCOMPFPAG,
// TPFOPAGAME, DTEMISFPAG, CDCPFAGENT, FRMINGRESS, TIPOVINCUL, NUEXPENOME, CDITEMREMU;
// neither the registration nor the class is part of it).
#pragma once

#include <string>

namespace gen {

class PayrollCall;
struct Agent;

struct FiledItem {
  std::string code;      // the event code as the item step received it
  std::string itemCode;  // CDITEMREMU
  double amount = 0;
  std::string itemClass;
};

// Inserts the item's row. When the database refuses it because a row with the same
// key is filed already, the amount is added to that row's VLITEMREMU, except for the
// gestante event, whose stored amount stays. A row refused for any other reason is
// dropped (the run's report counts it with the database's message); it is never
// mistaken for a repeat. Errors while summing propagate (the run stops).
void writeItemRow(PayrollCall& call, const Agent& agent, const FiledItem& item);

}  // namespace gen
