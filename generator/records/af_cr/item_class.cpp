#include "records/af_cr/item_class.h"

#include "records/af_cr/agent.h"
#include "records/af_cr/event_list.h"
#include "records/af_cr/payroll_call.h"
#include "text/text.h"

namespace gen {

namespace {

// The second character of a flags text, or empty text when it has none.
std::string secondCharacter(const std::string& flags) { return flags.size() > 1 ? flags.substr(1, 1) : std::string(); }

// The accounting file's class of an item number; "X" (no row) gives a single blank.
std::string accountingClassOrBlank(PayrollCall& call, const Agent& agent, const std::string& item) {
  std::string c = call.accounting.itemClass(agent.row.secretariat.get(), agent.row.sector.get(), agent.row.bond.get(), item);
  return c == "X" ? " " : c;
}

// The bond-incidence steps: for an item they concern, incidence "I" gives "E" unless
// the department's budget status is "O"; incidence "P" gives "O" unless it is "E".
void applyIncidence(PayrollCall& call, const Agent& agent, bool concerned, std::string& itemClass) {
  if (!concerned) return;
  const std::string incidence = call.bondIncidence(agent.row.bond.get());
  if (incidence == "I") {
    itemClass = "E";
    if (call.departmentBudgetStatus(agent.row.secretariat.get(), agent.row.sector.get()) == "O") itemClass = "O";
  }
  if (incidence == "P") {
    itemClass = "O";
    if (call.departmentBudgetStatus(agent.row.secretariat.get(), agent.row.sector.get()) == "E") itemClass = "E";
  }
}

std::string gestStatus(PayrollCall& call, const Agent& agent, const std::string& fallback) {
  return call.departmentGestStatus(text::trim(agent.row.registration.get()), text::trim(agent.row.secretariat.get()),
                                   text::trim(agent.row.sector.get()), fallback);
}

bool isGestanteEvent(PayrollCall& call, const std::string& code) {
  return text::trim(code) == text::trim(call.gestanteEventCode());
}

}  // namespace

std::string columnItemClass(PayrollCall& call, const Agent& agent, const EventInfo& event, const std::string& nature,
                            const std::string& code, const std::string& itemCode, const std::string& number) {
  if (nature != "R") return " ";
  std::string itemClass;
  const std::string flagClass = secondCharacter(event.flags);
  if (!text::trim(flagClass).empty()) itemClass = flagClass;
  const bool familyAllowanceRule = code == "W5" && call.familyAllowanceBody;
  if (call.accountingLink) {
    // Under the item number, then the item code, then the event code; no row under any: a blank.
    auto lookUp = [&](const std::string& item) {
      return call.accounting.itemClass(agent.row.secretariat.get(), agent.row.sector.get(), agent.row.bond.get(), item);
    };
    itemClass = lookUp("0" + number);
    if (itemClass == "X") itemClass = lookUp("0" + itemCode);
    if (itemClass == "X") itemClass = lookUp("0" + code);
    if (itemClass == "X") itemClass = " ";
    if (familyAllowanceRule) itemClass = call.bondExtraFamilyAllowance(agent.row.bond.get()) ? "E" : flagClass;
  } else {
    const bool familyAllowanceItem = itemCode.size() > 1 && itemCode.substr(1, 3) == "915";
    applyIncidence(call, agent, familyAllowanceItem, itemClass);
    if (familyAllowanceRule) itemClass = call.bondExtraFamilyAllowance(agent.row.bond.get()) ? "E" : "O";
  }
  return itemClass;
}

std::string eventItemClassFirstStage(PayrollCall& call, const Agent& agent, const EventInfo& event,
                                     const std::string& nature, const std::string& code) {
  if (nature != "R") return {};
  std::string itemClass = " ";
  if (!text::isBlank(secondCharacter(event.flags))) itemClass = call.payrollEventClass(code);
  if (isGestanteEvent(call, code)) itemClass = gestStatus(call, agent, itemClass);
  return itemClass;
}

std::string eventItemClassSecondStage(PayrollCall& call, Agent& agent, const std::string& nature,
                                      const std::string& code, const std::string& number, std::string itemClass) {
  if (nature != "R") return itemClass;
  if (call.accountingLink) return accountingClassOrBlank(call, agent, "0" + number);
  if (latestLeaveCode(call, agent) != "14") return itemClass;
  applyIncidence(call, agent, code == call.gestanteEventCode(), itemClass);
  if (isGestanteEvent(call, code)) itemClass = gestStatus(call, agent, itemClass);
  return itemClass;
}

}  // namespace gen
