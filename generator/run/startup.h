// The start-up of the generator's window: both connections, the folder of the
// accounting files, the client's name and the bond query. Every failure is shown in
// a plain message box and leaves the window usable. While another run holds the body
// (run_lock.h) its message is shown and nothing more is read.
#pragma once

#include <string>
#include <string_view>

namespace gen {

class RunContext;

// What a failed step does: the window goes on with the next steps (each failure shows
// its own message and the window stays usable); a run without a window stops at the
// first failure, so that its message is shown once.
enum class StartUpFailure { GoOn, Stop };

// True when every step succeeded.
bool startUp(RunContext& ctx, StartUpFailure onFailure = StartUpFailure::GoOn);

// The folder of the accounting files for a database path: in path mode "0" the path
// from its first "C:" on (a server prefix in front of an absolute POSIX path is
// dropped when there is no "C:"), otherwise "L:\" + the path from its first "RVQ" on;
// then its folder part up to and including the last separator.
std::string accountingFolder(std::string_view databasePath, std::string_view pathMode);

// Opens the month's bond query into ctx.monthBonds(). Errors propagate.
void openBondQuery(RunContext& ctx);

}  // namespace gen
