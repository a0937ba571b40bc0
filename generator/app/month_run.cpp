/*
 * Carries out MonthRun's steps for both front ends and picks the default stored-month policy from
 * the front end. reported_ keeps what the last writeAskedReport returned, so exitStatus gives 1
 * when that write returned false. Calls are expected in the order startUp, run, exitStatus.
 */
#include "app/month_run.h"

#include <iostream>

#include "app/report_output.h"
#include "check/after_run_check.h"
#include "check/check_json.h"
#include "check/check_result.h"
#include "run/run_context.h"
#include "run/startup.h"

namespace gen {

namespace {

// The exit status of a run without a window that found the month stored and wrote nothing.
constexpr int kExitMonthAlreadyStored = 3;

}  // namespace

MonthRun::MonthRun(const CommandLine& cl, Generators& generators, FrontEnd frontEnd)
    : cl_(cl), generators_(generators), frontEnd_(frontEnd) {}

bool MonthRun::startUp(RunContext& ctx) {
  // The window goes on past start-up failures and writes no report here.
  if (frontEnd_ == FrontEnd::Window) return gen::startUp(ctx, StartUpFailure::GoOn);
  if (gen::startUp(ctx, StartUpFailure::Stop)) return true;
  reported_ = writeAskedReport(cl_.reportFile, ctx.report(), RunOutcome::Stopped);
  return false;
}

RunOutcome MonthRun::run(RunContext& ctx) {
  const bool window = frontEnd_ == FrontEnd::Window;
  // An option given on the command line wins; without one, the window asks and a headless run
  // refuses.
  ctx.setStoredMonthPolicy(storedMonthPolicy(cl_, window ? StoredMonthPolicy::Ask : StoredMonthPolicy::Refuse));
  const RunOutcome outcome = runGeneration(ctx, generators_);
  if (window) {
    // The report first: the check's message waits for the operator.
    reported_ = writeAskedReport(cl_.reportFile, ctx.report(), outcome);
    if (outcome != RunOutcome::Completed) return outcome;
    const check::AfterRunCheck checked = check::checkAfterRun(ctx, true);
    if (!checked.message.empty()) ctx.ui().showMessage(checked.message, kProgramCaption, Icon::Warning);
    return outcome;
  }
  // A headless run that found the month stored skips the summaries and the check; exitStatus maps
  // it to 3.
  if (outcome == RunOutcome::MonthAlreadyStored) {
    reported_ = writeAskedReport(cl_.reportFile, ctx.report(), outcome);
    return outcome;
  }
  std::cerr << reportSummary(ctx.report());
  text::Json checkJson;
  // The check runs only after a completed run; otherwise checkJson stays empty when passed to the
  // report.
  if (outcome == RunOutcome::Completed) {
    const check::AfterRunCheck checked = check::checkAfterRun(ctx, false);
    std::cerr << (checked.result ? check::summaryText(*checked.result) : checked.message + "\n");
    if (checked.result) checkJson = check::checkJson(*checked.result);
  }
  reported_ = writeAskedReport(cl_.reportFile, ctx.report(), outcome, checkJson);
  return outcome;
}

int MonthRun::exitStatus(RunOutcome outcome) const {
  if (outcome == RunOutcome::MonthAlreadyStored) return kExitMonthAlreadyStored;
  // A completed run whose report write failed still gives 1.
  return outcome == RunOutcome::Completed && reported_ ? 0 : 1;
}

}  // namespace gen
