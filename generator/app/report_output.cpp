#include "report_output.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "json_text.h"
#include "text.h"

namespace gen {

std::string reportSummary(const RunReport& report) {
  std::string out = "Resumo / summary (gravadas/written, somadas/summed, recusadas por chave repetida/refused by key, "
                    "outras recusas/other refusals):\n";
  for (const auto& [table, c] : report.counts()) {
    char line[160];
    std::snprintf(line, sizeof line, "  %-6s %9ld %9ld %9ld %9ld\n", table.c_str(), c.written, c.summed, c.refusedByKey,
                  c.refusedOther);
    out += line;
  }
  for (const Refusal& r : report.refusals())
    out += "  recusada/refused: " + r.table + " " + text::forDisplay(r.subject) + ": " + text::forDisplay(r.reason) + "\n";
  return out;
}

std::string reportJson(const RunReport& report, RunOutcome outcome, const text::Json& check) {
  text::Json tables = text::Json::object();
  for (const auto& [table, c] : report.counts())
    tables[text::forDisplay(table)] = {
        {"written", c.written}, {"summed", c.summed}, {"refusedByKey", c.refusedByKey}, {"refusedOther", c.refusedOther}};
  text::Json refusals = text::Json::array();
  for (const Refusal& r : report.refusals())
    refusals.push_back({{"table", text::forDisplay(r.table)},
                        {"subject", text::forDisplay(r.subject)},
                        {"reason", text::forDisplay(r.reason)}});
  text::Json document = {{"outcome", outcome == RunOutcome::Completed ? "completed" : "stopped"},
                         {"tables", std::move(tables)},
                         {"refusals", std::move(refusals)}};
  if (!check.is_null()) document["check"] = check;
  return text::jsonLayout(document, 2) + "\n";
}

void writeReportFile(const std::string& file, const RunReport& report, RunOutcome outcome,
                     const text::Json& check) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << reportJson(report, outcome, check);
  out.close();
  if (!out) throw std::runtime_error("não foi possível gravar o relatório / cannot write the report: " + file);
}

}  // namespace gen
