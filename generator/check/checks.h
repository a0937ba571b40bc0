// The four checks of a competence month, each adding its findings to the result.
// They only read the SIM tables (through the SIM connection) and the last run's
// refusals; none writes anything.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "check_result.h"
#include "run_report.h"

namespace db {
class Connection;
}

namespace gen::check {

// Who an agent key names, from the month's AP rows: for the rows of the other
// records that carry only the key.
struct AgentInfo {
  std::string registration, name;
};
// Agent key text: organ, unit, CPF, form of entry, bond, act (right-trimmed, '|' between).
using AgentIndex = std::map<std::string, AgentInfo>;
AgentIndex loadAgents(db::Connection& sim, const std::string& am);

void checkTotals(db::Connection& sim, const std::string& am, CheckResult& result);
void checkCrossRecords(db::Connection& sim, const std::string& am, const AgentIndex& agents, CheckResult& result);
// year and month of the competence ("2024", "01").
void checkValues(db::Connection& sim, const std::string& year, const std::string& month, const AgentIndex& agents,
                 CheckResult& result);
void checkRefusals(const std::vector<Refusal>& refusals, CheckResult& result);

// "1.234,56": a money value as the page and the messages show it.
std::string money(double value);

}  // namespace gen::check
