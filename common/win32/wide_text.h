// UTF-8 text (the core's texts for display) as the UTF-16 text the Windows API takes.
#pragma once

#include <string>
#include <string_view>

namespace win32 {

// Bytes that are not valid UTF-8 become U+FFFD, as the system's converter makes them.
std::wstring widen(std::string_view utf8);

}  // namespace win32
