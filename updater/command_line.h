// The updater's command line. It takes no arguments for its work; the options choose a
// front end or print information:
//   kelvast              the window
//   kelvast --headless   the same procedure with no window (messages to standard error)
//   kelvast --help | -h  usage, options and exit statuses
//   kelvast --version    the program's version
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace updater {

enum class Mode { Window, Headless, Help, Version, Invalid };

struct CommandLine {
  Mode mode = Mode::Window;
  std::string badArgument;  // for Invalid: the argument that is not understood
};

// arguments: without the program's name. --help wins over everything else, then
// --version; any other argument, or a repeated one, makes the line Invalid.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

enum class Language { Portuguese, English };

// Portuguese when the first set of LC_ALL, LC_MESSAGES and LANG starts with "pt", else
// English.
Language languageFromEnvironment();

// Exit statuses of the program, in either front end.
inline constexpr int kExitCompleted = 0;  // the update was carried out (or help/version shown)
inline constexpr int kExitNotDone = 1;    // not completed, stopped, or failed
inline constexpr int kExitUsage = 2;      // the command line was not understood

std::string helpText(Language language, std::string_view program);
std::string versionText(Language language, std::string_view version);
// The error for an Invalid line, ending with a pointer to --help.
std::string usageErrorText(Language language, std::string_view program, std::string_view badArgument);

}  // namespace updater
