// What the fault tests check after a run was cut short: the rows committed before it
// are still there, every row is either whole (as a complete run of the same body
// writes it) or absent, and the tables a run never writes are untouched.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/database_rows.h"

namespace reliability {

// Files an earlier competence (December 2023: one SIMAP and one SIMDS row) and commits:
// rows that any fault of a later run must leave as they are.
void addEarlierFiling(const std::filesystem::path& database);

// True for a gauge line of the headless front end ("AP 371/3709") whose gauge is code
// and whose position is at least a tenth of the way and short of the end.
bool midGauge(const std::string& line, const std::string& code);

// The problems (one line each; none when fine) of after, the rows following a fault,
// against before (the rows before the run) and complete (after a complete run of an
// identical body): the SIM tables and BENEFICIO may only hold rows of before or of
// complete, and lose none of before's SIM rows; BENEFICIO keeps its row count; every
// other table is exactly as before.
std::vector<std::string> wholeOrAbsent(const DatabaseRows& before, const DatabaseRows& complete,
                                       const DatabaseRows& after);

}  // namespace reliability
