// What a front end calls to run the month, so that the sequence (start-up, the run,
// the check after it, the report) is written once (app/month_run.h) and a front end
// only shows what it does: the window starts up when first shown and runs when its
// button is clicked.
#pragma once

#include "run/generation_run.h"

namespace gen {

class RunContext;

class MonthSteps {
 public:
  virtual ~MonthSteps() = default;
  // Connections, client name, bond query (startup.h). True when every step succeeded.
  virtual bool startUp(RunContext& ctx) = 0;
  // The generation, then what follows it: the report asked for, and after a completed
  // run the month's check, whose problems the front end is told of.
  virtual RunOutcome run(RunContext& ctx) = 0;
};

}  // namespace gen
