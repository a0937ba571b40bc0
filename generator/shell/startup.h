// The start-up of the generator's window: both connections, the folder of the
// accounting files, the client's name and the bond query. Every failure is shown in
// a plain message box and leaves the window usable. While another run holds the body
// (run_lock.h) its message is shown and nothing more is read.
#pragma once

#include <string>
#include <string_view>

namespace gen {

class RunContext;

void startUp(RunContext& ctx);

// The folder of the accounting files for a database path: in path mode "0" the path
// from its first "C:" on (a server prefix in front of an absolute POSIX path is
// dropped when there is no "C:"), otherwise "L:\" + the path from its first "RVQ" on;
// then its folder part up to and including the last separator.
std::string accountingFolder(std::string_view databasePath, std::string_view pathMode);

// Opens the month's bond query into ctx.bondQuery. Errors propagate.
void openBondQuery(RunContext& ctx);

}  // namespace gen
