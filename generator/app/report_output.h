// The run's report for people and for programs: a short summary per SIM table and a
// JSON document (written with --report FILE), both listing every refused row that was
// not a repeated key, with the agent or item it concerned, the explanation an operator
// acts on and the database's reason as its detail.
#pragma once

#include <string>

#include "run/generation_run.h"
#include "text/json_text.h"
#include "sim_rows/run_report.h"

namespace gen {

std::string reportSummary(const RunReport& report);
// check: the month's check after the run, filed as "check" when not null.
std::string reportJson(const RunReport& report, RunOutcome outcome, const text::Json& check = nullptr);

// Writes the JSON report to file (replacing it). Throws std::runtime_error naming the
// file when it cannot be written.
void writeReportFile(const std::string& file, const RunReport& report, RunOutcome outcome,
                     const text::Json& check = nullptr);

// The report of --report FILE, when one was asked for (file not empty): false, with the
// reason on standard error, when it could not be written. Shared by every front end.
bool writeAskedReport(const std::string& file, const RunReport& report, RunOutcome outcome,
                      const text::Json& check = nullptr);

}  // namespace gen
