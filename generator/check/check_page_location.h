// Where the window keeps the check's page after a run: in the database's folder when
// the database is on this machine and that folder takes the file, else in the user's
// home folder.
#pragma once

#include <filesystem>

#include "check/check_result.h"

namespace gen {
class RunContext;
}

namespace gen::check {

// "verificacao-SIM-<AM>.html".
std::string checkPageName(const CheckResult& result);

// Writes the page there and returns its path. Throws the last failure (naming the
// path) when neither folder takes it.
std::filesystem::path saveCheckPage(const RunContext& ctx, const CheckResult& result);

}  // namespace gen::check
