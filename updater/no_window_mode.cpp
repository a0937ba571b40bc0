// The window mode of a build without the GUI toolkit (the Windows build of the
// core): it refuses with the usage error's status and points to --headless.
#include <iostream>

#include "updater/command_line.h"
#include "updater/window_mode.h"

namespace updater {

int runWithWindow(const ProcessContext&, int, char**) {
  std::cerr << (languageFromEnvironment() == Language::Portuguese
                    ? "kelvast: esta compilação não tem janela; use --headless "
                      "(veja --help)\n"
                    : "kelvast: this build has no window; use --headless (see "
                      "--help)\n");
  return kExitUsage;
}

}  // namespace updater
