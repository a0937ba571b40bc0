// The window mode of the Windows build: the generator's native window
// (ui/win32/main_window.h) over the same month run as the Qt window's.
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <utility>

#include "app/month_run.h"
#include "app/production_generators.h"
#include "app/window_mode.h"
#include "ui/win32/main_window.h"
#include "win32/console.h"

namespace gen {

int runWindow(const CommandLine& cl, paths::DriveMap drives, int, char**) {
  win32::releaseOwnConsole();
  // TOVRANE_SCREENSHOT=PREFIX keeps pictures of the window for the documentation:
  // PREFIX-before.bmp once started up, PREFIX-after.bmp when the run has finished.
  std::optional<std::filesystem::path> pictures;
  if (const wchar_t* prefix = _wgetenv(L"TOVRANE_SCREENSHOT"); prefix && *prefix) pictures = prefix;
  try {
    ProductionGenerators generators;
    MonthRun month(cl, generators, FrontEnd::Window);
    Win32MainWindow window(Arguments(cl.arguments), std::move(drives), month, std::move(pictures));
    return window.run();
  } catch (const std::exception& e) {
    std::cerr << "tovrane: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace gen
