/*
 * Byte-level text helpers: trimming of bytes 32 and below, quoting for statement text, ASCII-only
 * case handling, and conversion between Windows-1252 bytes and UTF-8. The two conversions share
 * one table of the code points of bytes 0x80..0x9F. cp1252ToUtf8 reads that table by index, and
 * toCp1252 searches it in reverse, so each byte converted to UTF-8 and back comes out unchanged.
 * forDisplay picks between passing bytes through and converting them by first running isValidUtf8
 * over the whole input.
 */
#include "text/text.h"

#include <array>
#include <cstdint>

namespace text {

namespace {

// Callers pass the byte as unsigned char; as a plain char, bytes 0x80 and above could be negative
// and would be trimmed too.
bool isTrimmed(unsigned char c) { return c <= 32; }

// Code points of bytes 0x80..0x9F in Windows-1252; unassigned bytes keep their C1 value.
constexpr std::array<char32_t, 32> kHighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes below 0x80 and 0xA0..0xFF carry the same number as their code point. Others are found by a
// linear search of kHighTable, where index plus 0x80 is the byte: U+20AC at index 0 gives 0x80.
// Unassigned C1 values sit in the table as themselves, so they map back to their own byte.
char toCp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (std::size_t i = 0; i < kHighTable.size(); ++i)
    if (kHighTable[i] == cp) return static_cast<char>(0x80 + i);
  return '?';
}

}  // namespace

void appendUtf8(std::string& out, char32_t cp) {
  // Substituting U+FFFD before encoding keeps every appended sequence valid UTF-8.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && isTrimmed(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && isTrimmed(static_cast<unsigned char>(s[e - 1]))) --e;
  // When every byte is trimmed, b meets e and the result is empty.
  return std::string(s.substr(b, e - b));
}

std::string trimRight(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && isTrimmed(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(0, e));
}

bool isBlank(std::string_view s) {
  for (char c : s)
    if (!isTrimmed(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string quoted(std::string_view value) {
  std::string out;
  // Room for the two quotes; each inner quote adds one more byte, which may make the string grow.
  out.reserve(value.size() + 2);
  out.push_back('\'');
  for (char c : value) {
    out.push_back(c);
    // "D'AVILA" becomes 'D''AVILA', so no quote inside the value can close the literal early.
    if (c == '\'') out.push_back('\'');
  }
  out.push_back('\'');
  return out;
}

std::string cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    auto c = static_cast<unsigned char>(ch);
    // 0xA0..0xFF are passed to appendUtf8 as code points of the same number, each becoming two
    // UTF-8 bytes.
    if (c < 0x80)
      out.push_back(ch);
    else if (c < 0xA0)
      appendUtf8(out, kHighTable[c - 0x80]);
    else
      appendUtf8(out, c);
  }
  return out;
}

std::string utf8ToCp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    auto c = static_cast<unsigned char>(utf8[i]);
    // extra counts the continuation bytes a lead byte announces. Continuation bytes 0x80..0xBF,
    // 0xC0, 0xC1 and 0xF5 and up are not lead bytes, so they get 0 and are taken as single bytes.
    std::size_t extra = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
    char32_t cp = c;
    // i + extra must be a valid index for every continuation byte to exist. For "a\xE3", i = 1 and
    // extra = 2, so 3 < 2 fails and the byte is kept as it is.
    bool decoded = extra > 0 && i + extra < utf8.size();
    if (decoded) {
      // 0x3F >> extra keeps the lead byte's payload: 0x1F for two-byte, 0x0F for three-byte and
      // 0x07 for four-byte sequences.
      cp = c & (0x3F >> extra);
      // The loop stops at the first byte that is not a continuation byte. The lead byte is then
      // taken alone, and the bytes after it are read again on the next passes.
      for (std::size_t k = 1; k <= extra && decoded; ++k) {
        auto cc = static_cast<unsigned char>(utf8[i + k]);
        decoded = (cc & 0xC0) == 0x80;
        cp = (cp << 6) | (cc & 0x3F);
      }
    }
    if (decoded) {
      out.push_back(toCp1252(cp));
      i += extra + 1;
    } else {
      out.push_back(static_cast<char>(c));  // ASCII, or a stray byte taken as Windows-1252
      ++i;
    }
  }
  return out;
}

bool isValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto c = static_cast<unsigned char>(bytes[i]);
    // 99 marks a byte that cannot start a sequence.
    std::size_t extra = c < 0x80 ? 0 : c >= 0xC2 && c < 0xE0 ? 1 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xF0 && c < 0xF5 ? 3 : 99;
    // For extra 0 the added 1 makes the bound always hold. For "a\xC3", i = 1 and extra = 1 give 2
    // >= 2, so the truncated sequence is refused.
    if (extra == 99 || i + extra >= bytes.size() + (extra == 0 ? 1 : 0)) return false;
    for (std::size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

std::string forDisplay(std::string_view bytes) {
  // Once any byte is invalid, every byte is taken as Windows-1252, including bytes that formed
  // valid sequences.
  return isValidUtf8(bytes) ? std::string(bytes) : cp1252ToUtf8(bytes);
}

std::string asciiUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Only 'a'..'z' are folded, so bytes above 0x7F must match exactly.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

bool isPlainIdentifier(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    // Quotes, semicolons, blanks and every byte above 0x7F fail this test.
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace text
