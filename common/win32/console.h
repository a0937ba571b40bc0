// The console of a program that opens a window. Both programs are console programs, so
// that their modes without a window write to the console that started them; started
// from the payroll product or the desktop, the system gives such a program a console of
// its own, which is let go so that only the window shows.
#pragma once

namespace win32 {

// Frees the console when this process is its only one; a shared console stays.
void releaseOwnConsole();

}  // namespace win32
