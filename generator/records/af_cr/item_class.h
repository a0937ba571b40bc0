// The class (CLASSIITEM) of a payroll item: "O" budget earning, "E" extra-budget
// earning, a single blank or empty text for deductions, or a character taken from an
// event's flags or the accounting program's class file.
//
// The bond-incidence steps (the family allowance "915" and the gestante event by the
// bond's contribution incidence and the department's budget status) apply to every
// payroll: the main payroll and the Y, Z and C extra payrolls alike.
#pragma once

#include <string>

namespace gen {

class PayrollCall;
struct Agent;
struct EventInfo;

// The class of an item filed from a summary column, worked out after the Y1
// deduction. nature: "R", "D" or empty; number: the column item's number ("915");
// itemCode: organ type + number (before the CODTCM rule).
std::string columnItemClass(PayrollCall& call, const Agent& agent, const EventInfo& event, const std::string& nature,
                            const std::string& code, const std::string& itemCode, const std::string& number);

// The first stage of an event item's class, before its item number: a single blank
// for an earning without class flag, the flag of the payroll's own event table
// otherwise, the department's gestante status for the gestante event; empty text for
// anything but an earning.
std::string eventItemClassFirstStage(PayrollCall& call, const Agent& agent, const EventInfo& event,
                                     const std::string& nature, const std::string& code);

// The second stage, after the item number and the Y0 deduction, for earnings only:
// the accounting class file (argument 8 "1"), or, for an agent whose latest leave in
// the month is of type 14, the gestante event's class by incidence and department.
std::string eventItemClassSecondStage(PayrollCall& call, Agent& agent, const std::string& nature,
                                      const std::string& code, const std::string& number, std::string itemClass);

}  // namespace gen
