/*
 * Counts, per table, the rows written and refused for the run report, listing refusals other than
 * key violations with their subject and reason.
 */
#include "run_report.h"

namespace gen {

void RunReport::refused(const std::string& table, bool byKey, std::string subject, std::string reason,
                        std::string explanation) {
  if (byKey) {
    counts_[table].refusedByKey++;
    return;
  }
  counts_[table].refusedOther++;
  refusals_.push_back({table, std::move(subject), std::move(reason), std::move(explanation)});
}

void RunReport::nothingKept(std::string reason) {
  // Zeros written and summed for every table but leaves the refusal counts.
  for (auto& [table, c] : counts_) c.written = c.summed = 0;
  notKeptReason_ = std::move(reason);
}

}  // namespace gen
