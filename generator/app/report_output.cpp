/*
 * Turns a RunReport into the two forms the front ends show: a fixed-column text summary and a JSON
 * document. It also writes the JSON to a file. reportSummary and reportJson only read the report.
 * writeReportFile builds the JSON and writes it through a ReplacingFile that is committed once
 * whole. writeAskedReport wraps that for the front ends, turning its exception into a line on
 * standard error and a false result. Every text that came from the rows or the database passes
 * through text::forDisplay before it is shown or filed.
 */
#include "app/report_output.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "text/json_text.h"
#include "paths/replacing_file.h"
#include "text/text.h"

namespace gen {

std::string reportSummary(const RunReport& report) {
  std::string out = "Resumo / summary (gravadas/written, somadas/summed, recusadas por chave repetida/refused by key, "
                    "outras recusas/other refusals):\n";
  for (const auto& [table, c] : report.counts()) {
    char line[160];
    // Each table gets one row: its name left-aligned in six places, then the four counts
    // right-aligned in nine each. A count of 2, for example, prints as eight spaces and a 2.
    std::snprintf(line, sizeof line, "  %-6s %9ld %9ld %9ld %9ld\n", table.c_str(), c.written, c.summed, c.refusedByKey,
                  c.refusedOther);
    out += line;
  }
  long stored = 0;
  std::string storedRows;
  // Totals the month's rows that were stored before the run but names only the tables that had
  // some. When the total is zero, the stored-month line is left out entirely.
  for (const auto& [table, count] : report.storedRows()) {
    stored += count;
    if (count > 0) storedRows += " " + table + " " + std::to_string(count);
  }
  if (stored > 0)
    out += "  competência já gravada antes/month stored before (" + report.storedAction() + "):" + storedRows + "\n";
  // The explanation first; the database's text after it as the detail.
  for (const Refusal& r : report.refusals()) {
    out += "  recusada/refused: " + r.table + " " + text::forDisplay(r.subject) + ": ";
    // Without an explanation, the database's reason stands alone after the subject. With one, the
    // reason moves to its own detail line below.
    if (r.explanation.empty()) {
      out += text::forDisplay(r.reason) + "\n";
      continue;
    }
    out += text::forDisplay(r.explanation) + "\n";
    out += "    detalhe/detail: " + text::forDisplay(r.reason) + "\n";
  }
  // A non-empty reason means none of this run's rows stayed in the database. The line states this
  // after the refusals.
  if (!report.notKeptReason().empty())
    out += "  Nenhuma linha desta geração foi mantida / none of this run's rows were kept: " +
           text::forDisplay(report.notKeptReason()) + "\n";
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
                        {"reason", text::forDisplay(r.reason)},
                        {"explanation", text::forDisplay(r.explanation)}});
  // Any outcome other than the two named ones is filed as "stopped".
  text::Json document = {{"outcome", outcome == RunOutcome::Completed          ? "completed"
                                     : outcome == RunOutcome::MonthAlreadyStored ? "month-already-stored"
                                                                                 : "stopped"}};
  if (!report.storedAction().empty()) {  // a run that got as far as counting the month's rows
    text::Json rows = text::Json::object();
    // Every counted table is filed here, including those with zero rows, unlike the summary line.
    for (const auto& [table, count] : report.storedRows()) rows[text::forDisplay(table)] = count;
    document["storedMonth"] = {{"action", report.storedAction()}, {"rows", std::move(rows)}};
  }
  document["tables"] = std::move(tables);
  document["refusals"] = std::move(refusals);
  // Present only when the run stopped on a failure of the machine and kept nothing.
  if (!report.notKeptReason().empty()) document["notKept"] = text::forDisplay(report.notKeptReason());
  // A null check, which is the default, leaves the key out entirely, so the document then has no
  // "check" member.
  if (!check.is_null()) document["check"] = check;
  // The document is laid out with an indent of two. The final line end is part of the text the
  // tests compare exactly.
  return text::jsonLayout(document, 2) + "\n";
}

void writeReportFile(const std::string& file, const RunReport& report, RunOutcome outcome,
                     const text::Json& check) {
  // Written whole or not at all: a report cut by a full disk would be read as a run's.
  try {
    sim_export::ReplacingFile out(std::filesystem::path(file), file);
    out.write(reportJson(report, outcome, check));
    out.commit();
  } catch (const std::exception& e) {
    // Any failure while opening, writing or committing is rethrown as one runtime_error carrying
    // the file name and the original message.
    throw std::runtime_error("não foi possível gravar o relatório / cannot write the report: " + file + " (" +
                             e.what() + ")");
  }
}

bool writeAskedReport(const std::string& file, const RunReport& report, RunOutcome outcome, const text::Json& check) {
  // An empty name means no report file was asked for, which counts as success.
  if (file.empty()) return true;
  try {
    writeReportFile(file, report, outcome, check);
    return true;
  } catch (const std::exception& e) {
    std::cerr << "tovrane: " << e.what() << "\n";
    return false;
  }
}

}  // namespace gen
