#include "sim_rows/counted_insert.h"

#include "fb/error.h"
#include "fb/row_fault.h"
#include "fb/statement.h"
#include "sim_rows/held_inserts.h"
#include "sim_rows/refusal_explanation.h"
#include "sim_rows/run_report.h"

namespace gen {

InsertOutcome insertCounted(SimWrites& run, db::Statement& statement, const std::string& table,
                            const std::string& subject, long place) {
  return db::handleRowFault<db::Error>([&] {
    statement.execute();
    run.report().written(table);
    return InsertOutcome::Written;
  }, [&](const db::Error& e) {
    // A held row's failure that stopped the run, met at this statement: no refusal of it.
    if (run.heldInserts().stopped()) throw;
    // A key already filed is only counted: nothing to explain.
    const bool byKey = e.isKeyViolation();
    run.report().refusedAt(
        place ? place : run.report().nextPlace(), table, byKey, subject, e.what(),
        byKey ? std::string() : explainRefusal(run.simCatalogue(), run.sim(), table, statement.boundParameters(), e));
    return byKey ? InsertOutcome::RefusedByKey : InsertOutcome::Refused;
  });
}

void reportUnwrittenRow(SimWrites& run, const std::string& table, const std::string& subject,
                        const std::exception& failure) {
  run.report().refused(table, false, subject, failure.what(), explainFailure(table, failure));
}

}  // namespace gen
