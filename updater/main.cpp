// kelvast: the updater of the payroll product on a workstation. With no arguments it
// opens its window and installs the waiting release at once; --headless runs the same
// procedure with no window.
#include <algorithm>
#include <iostream>
#include <memory>

#include "updater/command_line.h"
#include "updater/folders.h"
#include "updater/headless.h"
#include "paths/path_error.h"
#include "updater/process_context.h"
#include "paths/size_limit.h"
#include "updater/window_mode.h"

namespace {

using namespace updater;

std::vector<std::string> argumentsOf(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

int runWithoutWindow(const ProcessContext& context) {
  const auto services = systemServices(context.drives);
  StreamView view(std::cerr);
  Updater updater(Folders::compute(context.executable, context.currentDirectory, context.drives), context.drives,
                  *services, view, Settings::fromEnvironment());
  return runHeadless(updater, view);
}

}  // namespace

int main(int argc, char** argv) {
  paths::reportWritesPastTheSizeLimit();
  const Language language = languageFromEnvironment();
  const std::vector<std::string> args = argumentsOf(argc, argv);
  CommandLine line = parseCommandLine(args);
  // In the window's mode Qt's own options (-platform offscreen, -style ...) may follow:
  // a line whose only strangers could be those is checked once Qt has taken its share.
  const bool mayBeQtOption = !line.badArgument.starts_with("--");
  if (line.mode == Mode::Invalid && mayBeQtOption && std::find(args.begin(), args.end(), "--headless") == args.end())
    line.mode = Mode::Window;
  switch (line.mode) {
    case Mode::Help:
      std::cout << helpText(language, "kelvast");
      return kExitCompleted;
    case Mode::Version:
      std::cout << versionText(language, KELVAST_VERSION);
      return kExitCompleted;
    case Mode::Invalid:
      std::cerr << usageErrorText(language, "kelvast", line.badArgument);
      return kExitUsage;
    case Mode::Headless:
    case Mode::Window:
      break;
  }
  try {
    const ProcessContext context = contextOfThisProcess(argc > 0 ? argv[0] : nullptr);
    return line.mode == Mode::Headless ? runWithoutWindow(context) : runWithWindow(context, argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "[" << kProgramName << "] " << e.what() << std::endl;
    return kExitNotDone;
  }
}
