// The thread's message loop, for the native windows: the whole loop until the last
// window has gone, and one pass over what is waiting, which the core asks for while a
// long run goes on (so that the window repaints and its gauges move).
#pragma once

namespace win32 {

// Runs until WM_QUIT; returns its exit code.
int runMessageLoop();
// Handles every message waiting now, then returns. A WM_QUIT met here is posted again
// for the outer loop.
void pumpMessages();

}  // namespace win32
