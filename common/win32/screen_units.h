// The windows are laid out in the units of a 96-dpi screen, as the Qt windows are; on
// a screen with more dots per inch every size and font is scaled by the screen's DPI.
// The programs are DPI aware through their manifest (packaging/windows/program.manifest),
// so the system does not stretch their bitmaps.
#pragma once

#include <windows.h>

namespace win32 {

class ScreenUnits {
 public:
  // The system's DPI (the one the process is aware of).
  ScreenUnits();
  int dpi() const { return dpi_; }
  // A length of the 96-dpi layout on this screen.
  int px(int logical) const { return MulDiv(logical, dpi_, 96); }
  RECT rect(int x, int y, int width, int height) const;

 private:
  int dpi_;
};

// A GDI font owned for the window's life.
class Font {
 public:
  Font(const ScreenUnits& units, const wchar_t* face, int points, bool bold);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  HFONT handle() const { return font_; }

 private:
  HFONT font_;
};

// A GDI brush or pen owned for the window's life.
template <typename Handle>
class GdiObject {
 public:
  explicit GdiObject(Handle handle) : handle_(handle) {}
  ~GdiObject() { DeleteObject(handle_); }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  Handle handle() const { return handle_; }

 private:
  Handle handle_;
};

// Places the window of the given client size, scaled, at the centre of the work area.
void centreOnScreen(HWND window, int clientWidth, int clientHeight, DWORD style, DWORD exStyle);

}  // namespace win32
