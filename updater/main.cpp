// kelvast: the updater of the payroll product on a workstation. With no arguments it
// opens its window and installs the waiting release at once; --headless runs the same
// procedure with no window.
#include <QApplication>
#include <algorithm>
#include <iostream>
#include <memory>

#include "command_line.h"
#include "folders.h"
#include "headless.h"
#include "main_window.h"
#include "path_error.h"
#include "process_context.h"
#include "size_limit.h"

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

int runWithWindow(const ProcessContext& context, int argc, char** argv) {
  QApplication app(argc, argv);
  // Qt has taken its own options out; anything left is not ours either.
  const CommandLine rest = parseCommandLine(argumentsOf(argc, argv));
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
