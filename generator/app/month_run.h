// The month's run for both front ends: the start-up, the generation, the check after
// a completed run and the report that --report asked for, in that order. The run
// without a window stops at the start-up's first failure and prints the summaries;
// the window goes on after a failed start-up step and tells the check's problems in
// one message (with the saved page's path) before it closes.
#pragma once

#include "app/command_line.h"
#include "run/generation_run.h"
#include "run/month_steps.h"

namespace gen {

enum class FrontEnd { Window, Headless };

class MonthRun : public MonthSteps {
 public:
  // generators must outlive the run; cl gives the stored-month option and the report file.
  MonthRun(const CommandLine& cl, Generators& generators, FrontEnd frontEnd);

  // A run without a window that fails here files a stopped report.
  bool startUp(RunContext& ctx) override;
  // Follows the stored-month option given, else the window asks and a run without a
  // window refuses (stored_month.h).
  RunOutcome run(RunContext& ctx) override;

  // The exit status of a run without a window that ended with outcome: 0 completed and
  // reported, 3 month already stored, 1 otherwise.
  int exitStatus(RunOutcome outcome) const;

 private:
  CommandLine cl_;
  Generators& generators_;
  FrontEnd frontEnd_;
  bool reported_ = true;
};

}  // namespace gen
