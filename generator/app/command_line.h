// How the program was asked to run: with a window (the payroll product's way), with
// no window (--headless), the text export (--export FOLDER), the check of the month
// (--check [--check-report FILE.html]; --report FILE names the last run's report to
// read), or help and version.
#pragma once

#include <string>
#include <vector>

#include "run/stored_month.h"

namespace gen {

struct CommandLine {
  enum class Mode { Window, Headless, Export, Check, Help, Version, Invalid } mode = Mode::Window;
  std::vector<std::string> arguments;  // the sixteen positional arguments (or fewer)
  std::string exportFolder;
  std::string reportFile;  // --report FILE
  bool replaceMonth = false;  // --replace-month: the competence's stored rows are replaced
  bool addToMonth = false;    // --add-to-month: the run adds to the competence's stored rows
  std::string checkReportFile;  // --check-report FILE.html
  std::string error;       // for Invalid
};

CommandLine parseCommandLine(const std::vector<std::string>& argv);

// What a run does with a month already stored: the option given, else byDefault (the
// window asks; a run without a window stops before writing).
StoredMonthPolicy storedMonthPolicy(const CommandLine& cl, StoredMonthPolicy byDefault);

// The --help text, Portuguese then English.
std::string helpText();
std::string versionText();

}  // namespace gen
