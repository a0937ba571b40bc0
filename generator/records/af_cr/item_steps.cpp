#include "records/af_cr/item_steps.h"

#include "records/af_cr/af_rows.h"
#include "records/af_cr/agent.h"
#include "records/af_cr/concessions.h"
#include "records/af_cr/event_list.h"
#include "records/af_cr/item_class.h"
#include "sim/item_number.h"
#include "records/af_cr/payroll_call.h"
#include "run/run_context.h"

namespace gen {

namespace {

// "R" for an earning (NATUREZA "P"), "D" for a deduction, otherwise empty text.
std::string natureOf(const EventInfo& event) {
  if (event.natureza == "P") return "R";
  if (event.natureza == "D") return "D";
  return {};
}

// The amount filed: the one given, or for an agent on a leave of type 14 in the month
// the agent's TB_GESTANTE amount of the event (0 when there is none).
double itemAmount(PayrollCall& call, Agent& agent, const std::string& code, double amount) {
  return onPregnancyLeave(call, agent) ? call.gestanteValue(agent.row.registration.get(), code) : amount;
}

// The class text that decides the Y1 and Y0 deductions. With the accounting files the
// class of item "0929" (a blank when the file has no row), for Y1 only when the agent
// has the event marked PARTEVENT "S"; otherwise the flags of the event Y9.
std::string deductionClass(PayrollCall& call, const Agent& agent, bool needsPartSEvent) {
  if (!call.accountingLink) return call.y9Flags();
  if (needsPartSEvent && !agent.row.hasEvent(call.partSEventCode())) return " ";
  const std::string c = call.accounting.itemClass(agent.row.secretariat.get(), agent.row.sector.get(), agent.row.bond.get(), "0929");
  return c == "X" ? " " : c;
}

bool deductionApplies(const std::string& c) { return c == "O" || (c.size() > 1 && c[1] == 'O'); }

// The CODTCM rule, applied last: a number fixed by hand replaces the item code.
std::string withFixedNumber(const RunContext& ctx, const EventInfo& event, std::string itemCode) {
  if (auto fixed = threeDigitNumber(event.codTcm)) return ctx.organType() + *fixed;
  return itemCode;
}

void fileItem(PayrollCall& call, const Agent& agent, const FiledItem& item) {
  writeItemRow(call, agent, item);
  fileConcession(call, agent, item.itemCode);
}

}  // namespace

void addColumnItem(PayrollCall& call, Agent& agent, std::size_t index) {
  const SummaryItem& summary = kSummaryItems.at(index);
  const std::string code(summary.code);
  if (call.events.find(code).doNotSend) return;
  double amount = agent.row.summary[index];
  if (summary.column == "VALEXTRAS") amount += agent.row.valExtra1;
  amount = itemAmount(call, agent, code, amount);
  if (!(amount > 0)) return;
  const EventInfo& event = call.events.find(code);
  const std::string nature = natureOf(event);

  const std::string number = summaryColumnItemNumber(code);
  std::string itemCode = call.ctx.organType() + number;
  if (code == "Y1" && deductionApplies(deductionClass(call, agent, true)))
    amount -= agent.row.lastSlotAmount(call.partSEventCode());
  const std::string itemClass = columnItemClass(call, agent, event, nature, code, itemCode, number);
  itemCode = withFixedNumber(call.ctx, event, itemCode);
  fileItem(call, agent, {code, itemCode, amount, itemClass});
}

void addEventItem(PayrollCall& call, Agent& agent, const std::string& code, double amount) {
  if (call.events.find(code).doNotSend) return;
  amount = itemAmount(call, agent, code, amount);
  if (!(amount > 0)) return;
  const EventInfo& event = call.events.find(code);
  const std::string nature = natureOf(event);

  std::string itemClass = eventItemClassFirstStage(call, agent, event, nature, code);
  const std::string number = derivedItemNumber(code, ItemNumberUse::PayrollEvent);
  if (code == "Y0" && deductionApplies(deductionClass(call, agent, false))) amount -= agent.row.lastSlotAmount("Y8");
  itemClass = eventItemClassSecondStage(call, agent, nature, code, number, std::move(itemClass));
  const std::string itemCode = withFixedNumber(call.ctx, event, call.ctx.organType() + number);
  fileItem(call, agent, {code, itemCode, amount, itemClass});
}

}  // namespace gen
