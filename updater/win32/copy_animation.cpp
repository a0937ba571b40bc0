/*
 * Draws a small looping animation with GDI in a child window of its own. The constructor registers
 * a window class and creates the hidden child, passing this as the creation parameter so the
 * static procedure can reach the object. start resets the frame, shows the window on top and sets
 * a 60 ms timer. Each tick advances the frame and invalidates the window, and each paint draws a
 * folder, a disk and a sheet placed by the current frame. stop kills the timer and hides the
 * window.
 */
#include "updater/win32/copy_animation.h"

#include <initializer_list>

#include "win32/screen_units.h"

namespace updater {

namespace {

// At 60 ms per tick, 24 frames make one pass from folder to disk of about 1.44 s before the frame
// wraps to 0.
constexpr int kFrames = 24;
constexpr UINT_PTR kTimer = 1;
constexpr wchar_t kClassName[] = L"Animate_Copia";

// The previous pen and brush are selected back before the wrappers are destroyed, so neither new
// object is still selected in the DC at that point.
void box(HDC dc, COLORREF pen, COLORREF fill, int left, int top, int right, int bottom) {
  win32::GdiObject<HPEN> p(CreatePen(PS_SOLID, 1, pen));
  win32::GdiObject<HBRUSH> b(CreateSolidBrush(fill));
  HGDIOBJ oldPen = SelectObject(dc, p.handle());
  HGDIOBJ oldBrush = SelectObject(dc, b.handle());
  Rectangle(dc, left, top, right, bottom);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
}

}  // namespace

Win32CopyAnimation::Win32CopyAnimation(HWND parent, const win32::ScreenUnits& units, int x, int y, int width,
                                       int height)
    : units_(units) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &Win32CopyAnimation::procedure;
  wc.hInstance = instance;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);
  window_ = CreateWindowExW(0, kClassName, L"", WS_CHILD, units.px(x), units.px(y), units.px(width), units.px(height),
                            parent, nullptr, instance, this);
}

void Win32CopyAnimation::start() {
  frame_ = 0;
  SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  SetTimer(window_, kTimer, 60, nullptr);
}

void Win32CopyAnimation::stop() {
  KillTimer(window_, kTimer);
  ShowWindow(window_, SW_HIDE);
}

LRESULT CALLBACK Win32CopyAnimation::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The object pointer arrives with WM_NCCREATE, so it is stored then; any message before it finds
  // self null and goes to DefWindowProcW.
  if (message == WM_NCCREATE)
    SetWindowLongPtrW(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
  auto* self = reinterpret_cast<Win32CopyAnimation*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self && message == WM_TIMER) {
    self->frame_ = (self->frame_ + 1) % kFrames;
    InvalidateRect(window, nullptr, TRUE);
    return 0;
  }
  if (self && message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    self->paint(dc);
    EndPaint(window, &ps);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void Win32CopyAnimation::paint(HDC dc) {
  RECT area{};
  GetClientRect(window_, &area);
  const int w = area.right, h = area.bottom;
  const win32::ScreenUnits& u = units_;
  // The folder on the left.
  const int folderLeft = u.px(6), folderTop = h / 2 - u.px(9), folderRight = folderLeft + u.px(26);
  box(dc, RGB(150, 110, 20), RGB(240, 200, 80), folderLeft, folderTop + u.px(3), folderRight, folderTop + u.px(18));
  box(dc, RGB(150, 110, 20), RGB(240, 200, 80), folderLeft, folderTop, folderLeft + u.px(11), folderTop + u.px(4));
  // The disk on the right.
  const int diskLeft = w - u.px(30), diskTop = h / 2 - u.px(11);
  box(dc, RGB(40, 40, 80), RGB(70, 90, 160), diskLeft, diskTop, diskLeft + u.px(22), diskTop + u.px(22));
  box(dc, RGB(40, 40, 80), RGB(255, 255, 255), diskLeft + u.px(5), diskTop + u.px(2), diskLeft + u.px(17),
      diskTop + u.px(9));
  // The sheet on its way, rising and falling along an arc.
  const double t = static_cast<double>(frame_) / (kFrames - 1);
  const int x = folderRight + static_cast<int>(t * (diskLeft - folderRight - u.px(12)));
  // 1-(2t-1)² is 0 at both ends and 1 at t = 0.5, lifting the sheet up to 10 units mid-way; frame
  // 6 gives t ≈ 0.26 and a lift of about 7.7 units.
  const int y = h / 2 - u.px(8) - static_cast<int>(u.px(10) * (1 - (2 * t - 1) * (2 * t - 1)));
  box(dc, RGB(90, 90, 90), RGB(255, 255, 255), x, y, x + u.px(12), y + u.px(15));
  for (int line : {5, 9}) {
    MoveToEx(dc, x + u.px(3), y + u.px(line), nullptr);
    LineTo(dc, x + u.px(9), y + u.px(line));
  }
}

}  // namespace updater
