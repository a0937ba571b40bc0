// The generator's window mode (no --headless, --export or --check): the window
// the payroll product starts. A build without the GUI toolkit has a form of it
// that says so and points to the modes without a window.
#pragma once

#include "app/command_line.h"
#include "paths/drive_map.h"

namespace gen {

// Runs the window until it is closed; returns the program's exit status.
int runWindow(const CommandLine& cl, paths::DriveMap drives, int argc, char** argv);

}  // namespace gen
