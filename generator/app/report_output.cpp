#include "report_output.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "text.h"

namespace gen {

namespace {

std::string jsonString(std::string_view raw) {
  std::string s = text::forDisplay(raw);
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

}  // namespace

std::string reportSummary(const RunReport& report) {
  std::string out = "Resumo / summary (gravadas/written, somadas/summed, recusadas por chave repetida/refused by key, "
                    "outras recusas/other refusals):\n";
  for (const auto& [table, c] : report.counts()) {
    char line[160];
    std::snprintf(line, sizeof line, "  %-6s %9ld %9ld %9ld %9ld\n", table.c_str(), c.written, c.summed, c.refusedByKey,
                  c.refusedOther);
    out += line;
  }
  long stored = 0;
  std::string storedRows;
  for (const auto& [table, count] : report.storedRows()) {
    stored += count;
    if (count > 0) storedRows += " " + table + " " + std::to_string(count);
  }
  if (stored > 0)
    out += "  competência já gravada antes/month stored before (" + report.storedAction() + "):" + storedRows + "\n";
  for (const Refusal& r : report.refusals())
    out += "  recusada/refused: " + r.table + " " + text::forDisplay(r.subject) + ": " + text::forDisplay(r.reason) + "\n";
  return out;
}

std::string reportJson(const RunReport& report, RunOutcome outcome) {
  std::string out = "{\n  \"outcome\": ";
  out += outcome == RunOutcome::Completed ? "\"completed\"" : "\"stopped\"";
  if (!report.storedAction().empty()) {  // a run that got as far as counting the month's rows
    out += ",\n  \"storedMonth\": {\"action\": " + jsonString(report.storedAction()) + ", \"rows\": {";
    bool firstStored = true;
    for (const auto& [table, count] : report.storedRows()) {
      out += firstStored ? "" : ", ";
      firstStored = false;
      out += jsonString(table) + ": " + std::to_string(count);
    }
    out += "}}";
  }
  out += ",\n  \"tables\": {";
  bool first = true;
  for (const auto& [table, c] : report.counts()) {
    out += first ? "\n" : ",\n";
    first = false;
    out += "    " + jsonString(table) + ": {\"written\": " + std::to_string(c.written) +
           ", \"summed\": " + std::to_string(c.summed) + ", \"refusedByKey\": " + std::to_string(c.refusedByKey) +
           ", \"refusedOther\": " + std::to_string(c.refusedOther) + "}";
  }
  out += first ? "},\n" : "\n  },\n";
  out += "  \"refusals\": [";
  first = true;
  for (const Refusal& r : report.refusals()) {
    out += first ? "\n" : ",\n";
    first = false;
    out += "    {\"table\": " + jsonString(r.table) + ", \"subject\": " + jsonString(r.subject) +
           ", \"reason\": " + jsonString(r.reason) + "}";
  }
  out += first ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}

void writeReportFile(const std::string& file, const RunReport& report, RunOutcome outcome) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << reportJson(report, outcome);
  out.close();
  if (!out) throw std::runtime_error("não foi possível gravar o relatório / cannot write the report: " + file);
}

}  // namespace gen
