/*
 * Runs the check of an already generated month. It first reads the refusals from the named run
 * report, if there is one, and then opens a read-only RunContext with a HeadlessUi. After startUp
 * it counts the payroll's agents, checks the month, prints the summary and, on request, writes the
 * printable page.
 */
#include "app/check_command.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "records/ap_ds_bs_pn/agent_source.h"
#include "check/check_json.h"
#include "fb/error.h"
#include "fb/row_fault.h"
#include "check/check_page.h"
#include "ui/headless_ui.h"
#include "check/month_check.h"
#include "run/run_context.h"
#include "run/startup.h"
#include "text/text.h"

namespace gen {

namespace {

// The agents the payroll files this month, as the run counts them; unknown when the
// payroll's tables cannot be read (the check then judges the SIM tables alone).
std::optional<long long> payrollAgents(RunContext& ctx) {
  // The second callable turns an exception raised while counting into an unknown count, instead of
  // ending the check.
  return db::handleRowFault<std::exception>([&]() -> std::optional<long long> {
    return countAgents(ctx, ctx.args().monthTag());
  }, [&](const std::exception&) -> std::optional<long long> {
    return std::nullopt;
  });
}

}  // namespace

int runCheckCommand(const CommandLine& cl, paths::DriveMap drives) {
  std::optional<std::vector<Refusal>> refusals;
  if (!cl.reportFile.empty()) {
    std::ifstream in(cl.reportFile, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    // A missing or unreadable report returns 2 before the database is opened.
    if (!in) {
      std::cerr << "tovrane: não foi possível ler o relatório da geração / cannot read the run report: "
                << cl.reportFile << "\n";
      return 2;
    }
    try {
      // refusals stays nullopt when no --report is given, which is different from a report that
      // lists no refusals.
      refusals = check::refusalsFromReport(content.str());
    } catch (const std::exception& e) {
      std::cerr << "tovrane: " << cl.reportFile << ": " << e.what() << "\n";
      return 2;
    }
  }
  HeadlessUi ui;
  RunContext ctx(Arguments(cl.arguments), ui, std::move(drives));
  ctx.setReadOnly(true);  // the check only reads: the body is left as it was found
  check::CheckResult result;
  try {
    startUp(ctx);
    // payrollAgents runs only after startUp has succeeded.
    result = check::checkMonth(ctx, refusals, payrollAgents(ctx));
  } catch (const std::exception& e) {
    std::cerr << "tovrane: não foi possível verificar o mês / the check failed: " << text::forDisplay(e.what()) << "\n";
    return kCheckNotFinished;
  }
  std::cout << check::summaryText(result);
  if (!cl.checkReportFile.empty()) {
    try {
      check::writeCheckPage(cl.checkReportFile, result);
      std::cout << "  página / page: " << cl.checkReportFile << "\n";
    } catch (const std::exception& e) {
      std::cerr << "tovrane: não foi possível gravar a página / the page could not be written: "
                << text::forDisplay(e.what()) << "\n";
      return kCheckNotFinished;
    }
  }
  // result.clean() alone chooses between 0 and 1; warnings do not make it 1.
  return result.clean() ? 0 : 1;
}

}  // namespace gen
