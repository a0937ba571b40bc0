// 8-bit text made fit for the screen and for this machine's file names. The updater reads
// Windows-1252 text (file contents, database values) and UTF-8 text (file names listed
// from this machine's disk, and its own messages).
#pragma once

#include <string>
#include <string_view>

namespace updater {

// bytes unchanged when they are valid UTF-8 (plain ASCII included), else read as
// Windows-1252 and converted to UTF-8.
std::string asUtf8(std::string_view bytes);

}  // namespace updater
