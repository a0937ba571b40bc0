// The animation shown over the update button while files are copied, on Windows: a
// sheet moving from a folder to a disk, drawn with GDI in a child window of its own
// (the Qt window's CopyAnimation, frame for frame).
#pragma once

#include <windows.h>

namespace win32 {
class ScreenUnits;
}

namespace updater {

class Win32CopyAnimation {
 public:
  // A hidden child of parent at the given place (in 96-dpi units).
  Win32CopyAnimation(HWND parent, const win32::ScreenUnits& units, int x, int y, int width, int height);
  // Shows the animation and starts it from its first frame.
  void start();
  // Stops and hides it.
  void stop();

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void paint(HDC dc);

  const win32::ScreenUnits& units_;
  HWND window_ = nullptr;
  int frame_ = 0;
};

}  // namespace updater
