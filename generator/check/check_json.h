// The check in the run's JSON report, and the last run's refusals read back from a
// report that --report wrote.
#pragma once

#include <string_view>
#include <vector>

#include "check/check_result.h"
#include "text/json_text.h"
#include "sim_rows/run_report.h"

namespace gen::check {

// {"competence", "clean", "problems", "checks": {"totals": {"problems", "information"}, ...},
//  "findings": [{"check", "code", "information", "table", "registration", "cpf", "name",
//  "item", "value", "problem", "fix"}, ...]}; texts in UTF-8.
text::Json checkJson(const CheckResult& result);

// The "refusals" of a run report (table, subject, reason). Throws std::runtime_error
// saying what is wrong when the text is not such a report.
std::vector<Refusal> refusalsFromReport(std::string_view reportText);

}  // namespace gen::check
