// The window mode of a build without the GUI toolkit (the Windows build of the
// core): it refuses with the usage error's status and names the modes this
// build has.
#include <iostream>

#include "app/window_mode.h"

namespace gen {

int runWindow(const CommandLine&, paths::DriveMap, int, char**) {
  std::cerr << "tovrane: esta compilação não tem janela; use --headless, "
               "--export ou --check (veja --help)\n"
               "tovrane: this build has no window; use --headless, --export or "
               "--check (see --help)\n";
  return 2;
}

}  // namespace gen
