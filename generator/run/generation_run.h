// The generation run of one competence month: the preparation of the lookup sets,
// the generators in their fixed order over the month's tables and every extra
// payroll that exists, and the clean-up of advance rows.
#pragma once

#include <string>

namespace gen {

class RunContext;

// The four generators the run calls. The program wires the real ones; tests record
// the calls.
class Generators {
 public:
  virtual ~Generators() = default;
  virtual void generateAgents(RunContext& ctx, const std::string& year, const std::string& month,
                              const std::string& suffix) = 0;
  virtual void generateItems(RunContext& ctx, const std::string& year, const std::string& month,
                             const std::string& suffix) = 0;
  virtual void generatePayrollItems(RunContext& ctx, const std::string& year, const std::string& month,
                                    const std::string& baseSuffix, const std::string& kind,
                                    const std::string& payrollSuffix) = 0;
  virtual void generatePayrollTotals(RunContext& ctx, const std::string& year, const std::string& month,
                                     const std::string& suffix) = 0;
};

// Completed; Stopped (by the payroll, a file, the machine, or the operator's Cancel);
// MonthAlreadyStored: nothing was written because the month already has rows and
// nobody chose what to do with them (StoredMonthPolicy::Refuse).
enum class RunOutcome { Completed, Stopped, MonthAlreadyStored };

// Runs the whole generation. First, before anything is written, settles the rows the
// SIM tables already hold of the competence (settleStoredMonth), then loads and checks
// what the run reads (the accounting files among it), and only then, when the month is
// replaced, deletes its stored rows. A generator's own message followed by RunStopped,
// or any other error (shown in the standard error box), stops the run there: Stopped.
// Everything the run writes is one transaction, committed at the end of the run or at
// a stop: a process killed or a server lost before then leaves the database as it was.
// A stop keeps what was written before it, except in a replacement, which is one unit:
// any stop undoes all of it and the stored month stays as it was (the run says so).
// After a failure of the machine or the connection (db::MachineFailure) or of the final
// commit nothing is committed: the message names what failed and the report counts
// nothing as written. Every run that goes as far as writing leaves its row in the run
// journal (run_journal.h), durable with what the run kept.
RunOutcome runGeneration(RunContext& ctx, Generators& generators);

// The caption of the warning about a month already stored.
inline constexpr const char* kWarningCaption = "Aviso";

// What the run does with the competence's stored rows.
enum class MonthStart { First, Add, Replace, Cancel, Refused };

// Counts the competence's rows in the eight SIM tables and, when there are any,
// follows the context's StoredMonthPolicy: asks the operator to replace them, add to
// them (the rows are kept and the run's amounts summed into them) or cancel; takes the
// option given beforehand; or refuses with a message naming the counts and the
// options. Records the counts and the choice in the run's report. Deletes nothing.
MonthStart settleStoredMonth(RunContext& ctx);

// Loads the lookup sets of the run (positions, dependants, levels, bonds, the
// organ/unit file, events, bond incidence).
void prepareGeneration(RunContext& ctx, const std::string& year, const std::string& month, const std::string& suffix);

// Deletes the month's advance rows of SIMAF (payroll type "AD") unless one of them
// has the class "O".
void cleanUpAdvanceRows(RunContext& ctx);

// The extra-payroll suffix: month letter, type letter ('Y', 'Z' or 'C'), digit.
std::string extraSuffix(const std::string& monthTag, char typeLetter, int digit);

}  // namespace gen
