/*
 * Passes text through when it is already well-formed UTF-8 and otherwise converts it from
 * Windows-1252. isValidUtf8 checks each lead byte and its continuation bytes, and asUtf8 converts
 * only when that check fails.
 */
#include "updater/utf8_text.h"

#include "text/text.h"

namespace updater {

namespace {

bool isValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra;
    // C0, C1 and F5 to FF never start a sequence here.
    if (c < 0x80) extra = 0;
    else if (c >= 0xC2 && c <= 0xDF) extra = 1;
    else if (c >= 0xE0 && c <= 0xEF) extra = 2;
    else if (c >= 0xF0 && c <= 0xF4) extra = 3;
    else return false;
    if (i + extra >= s.size()) return false;  // a sequence cut short by the end
    for (std::size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace

std::string asUtf8(std::string_view bytes) {
  return isValidUtf8(bytes) ? std::string(bytes) : text::cp1252ToUtf8(bytes);
}

}  // namespace updater
