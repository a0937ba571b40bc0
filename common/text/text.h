// Text rules shared by every program: database text is 8-bit bytes (Windows-1252
// in practice) and moves through the programs unchanged; only what is shown to a
// person is converted to UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace text {

// Removes, at both ends, every byte whose code is 32 or less (blanks and control
// characters), as the payroll product's own trimming does.
std::string trim(std::string_view s);
std::string trimRight(std::string_view s);

// True when trim(s) is empty.
bool isBlank(std::string_view s);

// The value in single quotes with every inner single quote doubled: the only form in
// which an outside value may be written into the text of a statement.
std::string quoted(std::string_view value);

// Windows-1252 bytes to UTF-8 (every byte maps to a character; the five unassigned
// codes map to the C1 control of the same number).
std::string cp1252ToUtf8(std::string_view bytes);

// UTF-8 to Windows-1252; a character the code page lacks becomes '?'. Invalid UTF-8
// bytes are taken as Windows-1252 bytes.
std::string utf8ToCp1252(std::string_view utf8);

// Appends the UTF-8 form of a code point; surrogates and values beyond U+10FFFF
// become U+FFFD.
void appendUtf8(std::string& out, char32_t codePoint);

// True when bytes are valid UTF-8.
bool isValidUtf8(std::string_view bytes);

// Text for a person to read: UTF-8 stays as it is; anything else is taken as
// Windows-1252 (a database message quoting 8-bit values, a client's name).
std::string forDisplay(std::string_view bytes);

// Upper-case of ASCII letters only (database names are compared this way).
std::string asciiUpper(std::string_view s);
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// True when s is a plain SQL identifier part: letters, digits and '_' only, not empty.
// Table-name suffixes taken from outside must pass this before they reach statement text.
bool isPlainIdentifier(std::string_view s);

}  // namespace text
