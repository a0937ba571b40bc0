// The current agent of a payroll-item call: its joined row (person and payroll row)
// as the item steps read it, and the values that every one of its SIMAF rows repeats.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "fb/column_value.h"
#include "records/af_cr/summary_items.h"
#include "sim/agent_key.h"

namespace db {
class Statement;
}

namespace gen {

class PayrollCall;

// What the steps read of the joined row, copied once per agent. Texts as read (NULL
// is empty text, CHAR values keep their trailing blanks); amounts as numbers (NULL is
// 0). A column the joined row lacks (an older layout without the later columns) fails
// only where a rule reads it: the RPPS columns only for competences after 2014, the
// termination items only for a terminated agent, a slot only when the loop reaches it.
struct AgentRow {
  db::ColumnValue<std::string> registration;  // MATRICULA (of the person row)
  db::ColumnValue<std::string> cpf, bond, secretariat, sector, numDecreto, horTrab, funcao, classe, nivel;
  std::array<db::ColumnValue<double>, kSummaryItems.size()> summary{};  // in the order of kSummaryItems
  db::ColumnValue<double> valExtra1 = 0.0, baseIpmOpc = 0.0, baseInss = 0.0, patronalValor = 0.0;
  // Slots 1..35 (index 0 and the unread slot 10 stay empty).
  std::array<db::ColumnValue<std::string>, kEventSlots + 1> slotCode;
  std::array<db::ColumnValue<double>, kEventSlots + 1> slotAmount{};

  // The amount of the last slot among 1..9 and 11..35 whose code equals code exactly
  // (0 when none).
  double lastSlotAmount(const std::string& code) const;
  // Whether one of the slots 1..9 and 11..35 carries code exactly.
  bool hasEvent(const std::string& code) const;
};

// Positions of the columns read, looked up once per call on the open selection; a
// missing one fails where a rule reads its value (AgentRow).
class AgentColumns {
 public:
  explicit AgentColumns(const db::Statement& selection);
  AgentRow read(const db::Statement& selection) const;

 private:
  db::ColumnPosition registration_, cpf_, bond_, secretariat_, sector_, numDecreto_, horTrab_, funcao_, classe_, nivel_;
  std::array<db::ColumnPosition, kSummaryItems.size()> summary_{};
  db::ColumnPosition valExtra1_, baseIpmOpc_, baseInss_, patronalValor_;
  std::array<db::ColumnPosition, kEventSlots + 1> slotCode_{}, slotAmount_{};
};

// The agent's values of the SIMAF and SIMCR rows.
struct AgentValues {
  sim::AgentKey agent;  // organ, unit, CPF, form of entry, bond, act
  std::string chm, tpFoPagaMe, dtEmisFPag;
  double rppsBase = 0, rppsConsigned = 0, rppsEmployer = 0;
};

struct Agent {
  AgentRow row;
  AgentValues values;
  // The leave codes of the agent in the month, looked up once per agent.
  std::optional<bool> onLeave14;                // any leave of type 14 overlaps the month
  std::optional<std::string> latestLeaveCode;  // type of the latest leave overlapping the month
};

// Works out the agent's values, in the order the rules give: organ and unit, CPF,
// form of entry and kind of bond, decree number, weekly hours, payroll type and issue
// date. The RPPS amounts stay 0 (see applyRppsRule). Errors propagate: a stop of the
// organ look-up (RunStopped), a day argument that is no date (db::ConversionError).
AgentValues agentValues(PayrollCall& call, const AgentRow& row);

// Weekly hours as three digits, for a bond whose kind (REL_SERV_PUB) is one of A, B,
// C, D; "000" for any other bond or when the hours are not a number.
std::string weeklyHours(PayrollCall& call, const AgentRow& row, const std::string& bondKind);

// The issue date of the payroll (yyyymmdd), from the day argument of its kind.
std::string issueDate(PayrollCall& call);

// Sets the three RPPS amounts of an agent whose bond has the own-regime incidence,
// for competences after 2014.
void applyRppsRule(PayrollCall& call, Agent& agent);

// Whether the agent has a leave of type 14 overlapping the month (memoized).
bool onPregnancyLeave(PayrollCall& call, Agent& agent);
// The agent's latest leave overlapping the month (memoized).
const std::string& latestLeaveCode(PayrollCall& call, Agent& agent);

}  // namespace gen
