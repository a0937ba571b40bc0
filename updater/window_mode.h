// The updater's window mode (no --headless): the window that installs the
// waiting release. A build without the GUI toolkit has a form of it that says
// so and points to
// --headless.
#pragma once

#include "updater/process_context.h"

namespace updater {

// Runs the window until the procedure ends; returns the program's exit status.
// The toolkit's own options (-platform, -style ...) may still be among argv.
int runWithWindow(const ProcessContext& context, int argc, char** argv);

}  // namespace updater
