// The check that follows a completed run, for both front ends: the window tells the
// operator of the problems in one message (with the saved page's path) before it
// closes; a run without a window prints the summary and files it in its JSON report.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "check/check_result.h"

namespace gen {
class RunContext;
}

namespace gen::check {

struct AfterRunCheck {
  std::optional<CheckResult> result;  // empty when the check itself failed
  std::filesystem::path page;         // where the page was saved (savePage and problems found)
  std::string message;                // for the operator when something is wrong; empty when clean
};

// Checks the month of ctx with the refusals of the run just finished. With savePage,
// a month with problems has its page saved (see saveCheckPage). Never throws: a
// failure of the check or of the saving is told in message.
AfterRunCheck checkAfterRun(RunContext& ctx, bool savePage);

}  // namespace gen::check
