/*
 * Runs the month's payroll totals: reads the payment groups once, then the scheme rates, the
 * ceiling and the month's grouped sums, and per group gathers three class sums and the RPPS sums
 * into one SIMFP insert, numbered through one shared NextSeq.
 */
#include "records/fp/generate_payroll_totals.h"

#include "records/fp/payroll_totals_steps.h"
#include "run/run_context.h"
#include "sim/competence.h"

namespace gen {

void generatePayrollTotals(RunContext& ctx, const std::string& year, const std::string& month,
                           const std::string& suffix) {
  using namespace totals;
  const std::string am = sim::Competence(year, month).am();

  // The group list is read once: nothing in between changes SIMAF.
  const std::vector<PaymentGroup> groups = openPaymentGroups(ctx, am);
  // Returning here skips the rates, the ceiling, the gauge and event processing, so an empty month
  // shows and writes nothing.
  if (groups.empty()) return;

  const RppsRates rates = loadRppsRates(ctx, suffix);
  const double ceiling = municipalCeiling(ctx, suffix);
  MonthSums sums;
  // The blank class is the one whose rows feed the RPPS sums.
  sums.load(ctx, am, " ");
  ctx.gauge(GaugeId::FP).start(static_cast<long long>(groups.size()));
  NextSeq nextSeq;

  for (const PaymentGroup& group : groups) {
    ctx.ui().processEvents();
    ctx.gauge(GaugeId::FP).advance();
    PayrollTotal total;
    total.budgetEarnings = sums.itemsByClass(ctx, group, am, "O");
    total.extraEarnings = sums.itemsByClass(ctx, group, am, "E");
    total.deductions = sums.itemsByClass(ctx, group, am, " ");
    total.rpps = sums.rpps(ctx, group, am);
    insertPayrollTotal(ctx, year, month, group, total, rates, ceiling, nextSeq);
  }
}

}  // namespace gen
