// tovrane --check: the check of a month already generated, with no generation.
#pragma once

#include "app/command_line.h"
#include "paths/drive_map.h"

namespace gen {

// Prints the check's summary on standard output and, with --check-report, writes the
// page. With --report FILE the refusals of the last run are read from that report.
// Returns 0 when nothing is wrong, 1 when something is (or the check could not be
// made: the reason goes to standard error), 2 when the named report cannot be read.
int runCheckCommand(const CommandLine& cl, paths::DriveMap drives);

}  // namespace gen
