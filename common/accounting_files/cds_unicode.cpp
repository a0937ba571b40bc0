/*
 * Converts between UTF-16 and UTF-8, and between UTF-16 units and little-endian bytes, without
 * ever failing. A malformed UTF-8 byte or an out-of-range code point is replaced by U+FFFD. UTF-8
 * output goes through text::appendUtf8.
 */
#include "accounting_files/cds_unicode.h"

#include "text/text.h"

namespace cds {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
}

void appendUtf8(std::string& out, char32_t codePoint) { text::appendUtf8(out, codePoint); }

std::string utf16ToUtf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t cp = units[i];
    // A high surrogate is combined only with a following low one. For example, D83D DE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A lone surrogate is passed on as it is.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<char32_t>(units[i + 1]) - 0xDC00);
      ++i;
    }
    appendUtf8(out, cp);
  }
  return out;
}

std::u16string utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte decides how many continuation bytes follow. C0, C1, F5 and above, and stray
    // continuation bytes all get 0, so each becomes U+FFFD and uses up one byte.
    const std::size_t extra = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
    char32_t cp = kReplacement;
    std::size_t used = 1;
    if (c < 0x80) {
      cp = c;
    } else if (extra > 0 && i + extra < s.size()) {
      // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes. For
      // example, E2 82 AC gives (0x2 << 12) | (0x2 << 6) | 0x2C = 0x20AC.
      char32_t v = c & (0x3F >> extra);
      bool ok = true;
      for (std::size_t k = 1; k <= extra && ok; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        ok = (cc & 0xC0) == 0x80;
        v = (v << 6) | (cc & 0x3F);
      }
      if (ok) {
        cp = v;
        used = extra + 1;
      }
    }
    i += used;
    // Code points above the BMP are split into a surrogate pair. A decoded surrogate, or anything
    // above 0x10FFFF, becomes U+FFFD.
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::u16string fromUtf16Le(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size() / 2);
  // The condition i + 1 < size drops an odd last byte.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                        (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  return out;
}

std::string toUtf16Le(std::u16string_view units) {
  std::string out;
  out.reserve(units.size() * 2);
  for (char16_t u : units) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  }
  return out;
}

}  // namespace cds
