#include "run_report.h"

#include <algorithm>

namespace gen {

void RunReport::refused(const std::string& table, bool byKey, std::string subject, std::string reason,
                        std::string explanation) {
  refusedAt(nextPlace(), table, byKey, std::move(subject), std::move(reason), std::move(explanation));
}

void RunReport::refusedAt(long place, const std::string& table, bool byKey, std::string subject,
                          std::string reason, std::string explanation) {
  if (byKey) {
    counts_[table].refusedByKey++;
    return;
  }
  counts_[table].refusedOther++;
  const auto at = std::upper_bound(placeOf_.begin(), placeOf_.end(), place) - placeOf_.begin();
  refusals_.insert(refusals_.begin() + at, {table, std::move(subject), std::move(reason), std::move(explanation)});
  placeOf_.insert(placeOf_.begin() + at, place);
}

void RunReport::nothingKept(std::string reason) {
  for (auto& [table, c] : counts_) c.written = c.summed = 0;
  notKeptReason_ = std::move(reason);
}

}  // namespace gen
