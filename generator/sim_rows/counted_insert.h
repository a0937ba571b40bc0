// A row's single insert and where its outcome goes: every row, written or refused,
// is counted in the run's report, and a refusal that is not a repeated key is kept
// with the database's message and an explanation the operator acts on.
#pragma once

#include <exception>
#include <string>

#include "sim_rows/sim_writes.h"

namespace db {
class Statement;
}

namespace gen {

enum class InsertOutcome { Written, RefusedByKey, Refused };

// Runs an insert (or any single-row write) whose refusal the rules drop without a
// message, and says how it went. Either way the run's report counts it: written,
// refused by a key, or refused for another reason with subject and the database's
// message. Errors that are not the database's propagate. place: the row's place in
// the report's order when it was taken earlier (a held row), 0 for now.
InsertOutcome insertCounted(SimWrites& run, db::Statement& statement, const std::string& table,
                            const std::string& subject, long place = 0);

// insertCounted for callers that only ask whether the row was stored.
inline bool tryInsert(SimWrites& run, db::Statement& statement, const std::string& table, const std::string& subject) {
  return insertCounted(run, statement, table, subject) == InsertOutcome::Written;
}

// Counts a row of table that was not written because making its values failed (a
// look-up, a value that is not a number or a date): kept in the run's report with the
// failure's message and its explanation.
void reportUnwrittenRow(SimWrites& run, const std::string& table, const std::string& subject,
                        const std::exception& failure);

}  // namespace gen
