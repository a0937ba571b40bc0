/*
 * Converts 96-dpi layout lengths to pixels at the screen's DPI, creates fonts sized in points at
 * that DPI, and centres windows in the work area.
 */
#include "win32/screen_units.h"

namespace win32 {

ScreenUnits::ScreenUnits() {
  HDC screen = GetDC(nullptr);
  // Without a screen DC, or with a non-positive answer, 96 is used, and px() then returns lengths
  // unchanged.
  dpi_ = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  if (dpi_ <= 0) dpi_ = 96;
}

RECT ScreenUnits::rect(int x, int y, int width, int height) const {
  // Right and bottom are scaled from the summed edge rather than as px(x)+px(width), so rectangles
  // that touch in the layout also touch on screen.
  return RECT{px(x), px(y), px(x + width), px(y + height)};
}

Font::Font(const ScreenUnits& units, const wchar_t* face, int points, bool bold)
    : font_(CreateFontW(-MulDiv(points, units.dpi(), 72), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                        DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                        DEFAULT_PITCH | FF_SWISS, face)) {}

Font::~Font() {
  if (font_) DeleteObject(font_);
}

void centreOnScreen(HWND window, int clientWidth, int clientHeight, DWORD style, DWORD exStyle) {
  RECT frame{0, 0, clientWidth, clientHeight};
  // Grows the client rectangle by the frame that style and exStyle add, so the window is sized to
  // give that client area.
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  SetWindowPos(window, nullptr, work.left + (work.right - work.left - width) / 2,
               work.top + (work.bottom - work.top - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace win32
