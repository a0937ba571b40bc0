/*
 * Copies a window's client area from the screen into a memory bitmap and reads it out as 24-bit
 * bottom-up rows. It writes them after a BMP file header and an info header. The GDI objects are
 * released before the file is opened. Failing to get the client size, a screen DC or every row
 * returns false without writing a file.
 */
#include "win32/window_picture.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace win32 {

bool saveWindowPicture(HWND window, const std::filesystem::path& file) {
  RECT client{};
  if (!GetClientRect(window, &client)) return false;
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  // An empty client area has nothing to copy.
  if (width <= 0 || height <= 0) return false;
  // Paints any pending update first so that the copy shows current content.
  UpdateWindow(window);

  HDC source = GetDC(window);
  if (!source) return false;
  HDC memory = CreateCompatibleDC(source);
  HBITMAP bitmap = CreateCompatibleBitmap(source, width, height);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);  // what the screen shows, children included
  // The bitmap is selected out again because GetDIBits needs it not to be selected into a device
  // context.
  SelectObject(memory, previous);

  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;  // bottom-up, as a BMP file keeps its rows
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  // Each row is padded to a multiple of four bytes: a width of 5 pixels gives 15 bytes, rounded up
  // to 16.
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  std::vector<char> pixels(stride * static_cast<std::size_t>(height));
  const int rows = GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(),
                             reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, source);
  // The handles are freed above before this check, so a partial read leaves none open.
  if (rows != height) return false;

  BITMAPFILEHEADER header{};
  header.bfType = 0x4D42;  // "BM"
  // 24-bit pixels need no colour table, so the pixels start right after the two headers.
  header.bfOffBits = sizeof header + sizeof info;
  header.bfSize = static_cast<DWORD>(header.bfOffBits + pixels.size());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(&header), sizeof header);
  out.write(reinterpret_cast<const char*>(&info), sizeof info);
  out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
  // The stream state after the last write tells whether opening and every write succeeded.
  return static_cast<bool>(out);
}

}  // namespace win32
