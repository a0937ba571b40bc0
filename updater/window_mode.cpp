// The updater's window mode with the Qt window (builds with the GUI toolkit).
#include "updater/window_mode.h"

#include <QApplication>
#include <iostream>
#include <string>
#include <vector>

#include "updater/command_line.h"
#include "updater/folders.h"
#include "updater/main_window.h"

namespace updater {

int runWithWindow(const ProcessContext& context, int argc, char** argv) {
  QApplication app(argc, argv);
  // Qt has taken its own options out; anything left is not ours either.
  const CommandLine rest = parseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  switch (rest.mode) {
    case Mode::Invalid:
      std::cerr << usageErrorText(languageFromEnvironment(), "kelvast", rest.badArgument);
      return kExitUsage;
    case Mode::Help:
      std::cout << helpText(languageFromEnvironment(), "kelvast");
      return kExitCompleted;
    case Mode::Version:
      std::cout << versionText(languageFromEnvironment(), KELVAST_VERSION);
      return kExitCompleted;
    case Mode::Headless:
    case Mode::Window:
      break;
  }
  const auto services = systemServices(context.drives);
  MainWindow window(Folders::compute(context.executable, context.currentDirectory, context.drives), context.drives,
                    *services, Settings::fromEnvironment());
  if (!window.start()) return kExitNotDone;
  window.show();
  app.exec();
  return window.result() == RunResult::Completed ? kExitCompleted : kExitNotDone;
}

}  // namespace updater
