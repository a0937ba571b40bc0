// tovrane --check: the check of a month already generated, with no generation.
#pragma once

#include "app/command_line.h"
#include "paths/drive_map.h"

namespace gen {

// The status when the check itself could not finish (a SIM table could not be read,
// the body could not be opened) or its page could not be written: the reason goes to
// standard error. Apart from 1, so that a script never takes it for "problems found".
inline constexpr int kCheckNotFinished = 3;

// Prints the check's summary on standard output and, with --check-report, writes the
// page. With --report FILE the refusals of the last run are read from that report.
// Returns 0 when the month has no problem (warnings and information allowed), 1 when
// it has problems, 2 when the named report cannot be read, kCheckNotFinished when the
// check could not finish or the page could not be written.
int runCheckCommand(const CommandLine& cl, paths::DriveMap drives);

}  // namespace gen
