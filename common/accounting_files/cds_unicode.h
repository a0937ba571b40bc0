// UTF-16 and UTF-8 conversions for the library's own use (8-bit text goes through
// text.h). Malformed input never fails: an unpaired surrogate or a byte that is not
// UTF-8 becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace cds {

void appendUtf8(std::string& out, char32_t codePoint);
std::string utf16ToUtf8(std::u16string_view units);
std::u16string utf8ToUtf16(std::string_view utf8);

// UTF-16 code units from little-endian bytes (an odd last byte is ignored), and back.
std::u16string fromUtf16Le(std::string_view bytes);
std::string toUtf16Le(std::u16string_view units);

}  // namespace cds
