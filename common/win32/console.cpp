/*
 * Frees the console only when this process alone is attached to it.
 */
#include "win32/console.h"

#include <windows.h>

namespace win32 {

void releaseOwnConsole() {
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) == 1) FreeConsole();
}

}  // namespace win32
