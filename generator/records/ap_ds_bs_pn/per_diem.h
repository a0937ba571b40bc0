// The supplementary AP rows of per-diem receivers: an agent paid per diems in the
// competence, charged to an organ and unit under which SIMAP does not yet list the
// person, is filed there too, as a copy of an AP row of the same person.
#pragma once

#include <string>

namespace gen {

class RunContext;

// Runs the per-diem step over the competence's rows of RVQW9927 joined to the
// month's personnel table (suffix), in the database's order. SIMAP is read once,
// before the first row: rows this step writes are not in that reading. Database errors
// of the queries propagate (the run stops with their text); a refused row is dropped
// without a message and counted in the run's report.
void writePerDiemRows(RunContext& ctx, const std::string& suffix);

}  // namespace gen
