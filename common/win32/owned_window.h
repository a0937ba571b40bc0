// A top-level window that an object owns (each program's main window): its class, and
// the window procedure that hands every message to the object, which CreateWindowExW
// receives as its last argument.
#pragma once

#include <windows.h>

namespace win32 {

// Registers a window class with the program's icon (resource 1, else none), the arrow
// cursor and background, whose messages go to procedure.
void registerWindowClass(const wchar_t* className, WNDPROC procedure, HBRUSH background);

// For the owner's own window procedure to call: at WM_NCCREATE the owner is kept with
// the window and its window handle (member windowOf) set; every message then goes to
// its member handle. Messages before the owner is known go to the system's default.
template <typename Owner>
LRESULT forwardToOwner(HWND window, UINT message, WPARAM wParam, LPARAM lParam, HWND Owner::*windowOf,
                       LRESULT (Owner::*handle)(UINT, WPARAM, LPARAM)) {
  if (message == WM_NCCREATE) {
    auto* owner = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    owner->*windowOf = window;
  }
  auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!owner) return DefWindowProcW(window, message, wParam, lParam);
  return (owner->*handle)(message, wParam, lParam);
}

}  // namespace win32
