// Where the payroll database is in the network case: the server named in the NET USE
// output of the updater's drive, and the system's server-side folder named on the sixth
// line of the network INI ("L:\INS\ZANTRO.INI": "HOOT=" followed by the folder, ending
// with a backslash). Both files are 8-bit text.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace updater {

// A network INI that does not say where the system is; what() is the reason in
// Portuguese, fit to follow the INI's path in a message.
class NetworkConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The server named in NET USE output: of the lines up to the first one that contains two
// backslashes, only that line counts; the server is the text after its first two
// backslashes up to the next backslash. Empty when no line has two backslashes or no
// backslash follows the name.
std::string serverFromNetUse(std::string_view output);

// The text after the first "HOOT=" of the INI's sixth line, to the end of that line.
// Throws NetworkConfigError when the INI has fewer than six lines, its sixth line has no
// "HOOT=", or the text is neither empty nor ends with a backslash (appending "EXE" to it
// would name a folder that nobody configured).
std::string hootText(std::string_view iniContent);

// The server folder for a HOOT= text: the text followed by "EXE", or "C:\ZANTRO\EXE"
// when the text is empty.
std::string serverFolderFor(std::string_view hoot);

inline constexpr std::string_view kDefaultServerFolder = "C:\\ZANTRO\\EXE";

}  // namespace updater
