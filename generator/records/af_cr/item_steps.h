// The two item steps of the current agent: an amount kept in a summary column of the
// payroll row under a fixed event code, and an event code with its amount (an event
// slot, or the gestante event). Each decides whether the item is filed, its amount,
// nature, item number and class, writes or sums its SIMAF row and files its SIMCR
// row.
#pragma once

#include <cstddef>
#include <string>

namespace gen {

class PayrollCall;
struct Agent;

// Files summary item kSummaryItems[index] of the agent. Errors of the payroll
// database propagate (the run stops).
void addColumnItem(PayrollCall& call, Agent& agent, std::size_t index);

// Files event code with amount for the agent. Errors of the payroll database
// propagate (the run stops).
void addEventItem(PayrollCall& call, Agent& agent, const std::string& code, double amount);

}  // namespace gen
