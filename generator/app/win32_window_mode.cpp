// The window mode of the Windows build: the generator's native window
// (ui/win32/main_window.h) over the same month run as the Qt window's.
#include <windows.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <utility>

#include "app/month_run.h"
#include "app/production_generators.h"
#include "app/window_mode.h"
#include "ui/win32/main_window.h"

namespace gen {

namespace {

// Started from the payroll product or the desktop, a console program gets a console of
// its own: it is let go, so that only the window shows. A console shared with the
// command interpreter that started the program stays.
void releaseOwnConsole() {
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) == 1) FreeConsole();
}

}  // namespace

int runWindow(const CommandLine& cl, paths::DriveMap drives, int, char**) {
  releaseOwnConsole();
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
