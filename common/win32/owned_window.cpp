/*
 * Registers a window class of this program's module with its icon, the arrow cursor, a background
 * and a procedure.
 */
#include "win32/owned_window.h"

namespace win32 {

void registerWindowClass(const wchar_t* className, WNDPROC procedure, HBRUSH background) {
  // The null module is the program's own executable, so resource 1 is looked up there.
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = procedure;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = background;
  wc.lpszClassName = className;
  RegisterClassExW(&wc);
}

}  // namespace win32
