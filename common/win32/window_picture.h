// A picture of a window's client area as the screen shows it, kept as a BMP file: the
// native windows' form of the pictures the Qt windows keep for the documentation
// (TOVRANE_SCREENSHOT). Returns false when the picture could not be taken or written.
#pragma once

#include <windows.h>

#include <filesystem>

namespace win32 {

bool saveWindowPicture(HWND window, const std::filesystem::path& file);

}  // namespace win32
