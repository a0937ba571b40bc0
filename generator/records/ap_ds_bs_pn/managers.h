// The supplementary AP rows of managers: the records of the accounting program's
// agents file (".100") for the competence, each filed under the organ and unit (and,
// when the record names them, the bond and act) that the record gives, as a copy of
// an AP row of the same person.
#pragma once

namespace gen {

class RunContext;

// Runs the manager step (the caller checks accountingLink "1"). A missing agents file,
// or one without records, gives no rows. A file that cannot be read, or that lacks a
// field the step reads, and database errors of the snapshot propagate (the run stops
// with their text). A copy that cannot be buffered (a weekly-hours text that is not an
// integer) and a refused row are dropped without a message and counted in the run's
// report.
void writeManagerRows(RunContext& ctx);

}  // namespace gen
