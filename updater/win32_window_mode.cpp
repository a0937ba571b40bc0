// The updater's window mode in the Windows build: the native window
// (win32/main_window.h) over the same procedure as the Qt window's.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "updater/command_line.h"
#include "updater/folders.h"
#include "updater/win32/main_window.h"
#include "updater/window_mode.h"
#include "win32/console.h"

namespace updater {

int runWithWindow(const ProcessContext& context, int argc, char** argv) {
  // No toolkit takes options of its own here: any argument left is not ours either.
  const CommandLine rest = parseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  if (rest.mode == Mode::Invalid) {
    std::cerr << usageErrorText(languageFromEnvironment(), "kelvast", rest.badArgument);
    return kExitUsage;
  }
  win32::releaseOwnConsole();
  try {
    const auto services = systemServices(context.drives);
    Win32MainWindow window(Folders::compute(context.executable, context.currentDirectory, context.drives),
                           context.drives, *services, Settings::fromEnvironment());
    if (!window.start()) return kExitNotDone;
    window.run();
    return window.result() == RunResult::Completed ? kExitCompleted : kExitNotDone;
  } catch (const std::exception& e) {
    std::cerr << "kelvast: " << e.what() << "\n";
    return kExitNotDone;
  }
}

}  // namespace updater
