/*
 * Counts each table's written, summed and refused rows, and keeps every refusal not caused by a
 * key in the order its row was attempted. placeOf_ runs beside refusals_, and both are inserted
 * into and cut at the same index. A refusal by key keeps its place only while it is after
 * settled_. Once settledUpTo passes that place, discardAfter can no longer undo its count.
 */
#include "sim_rows/run_report.h"

#include <algorithm>

namespace gen {

void RunReport::refused(const std::string& table, bool byKey, std::string subject, std::string reason,
                        std::string explanation) {
  // An immediate attempt takes the next place. A row held back uses refusedAt with the place it
  // took earlier.
  refusedAt(nextPlace(), table, byKey, std::move(subject), std::move(reason), std::move(explanation));
}

void RunReport::refusedAt(long place, const std::string& table, bool byKey, std::string subject,
                          std::string reason, std::string explanation) {
  if (byKey) {
    counts_[table].refusedByKey++;
    // Kept only while a stop could still come before it, so discardAfter can decrement the count.
    if (place > settled_) unsettledByKey_.emplace_back(place, table);
    return;
  }
  counts_[table].refusedOther++;
  // upper_bound puts a refusal after any refusal with the same place. Refusals reported late for
  // an earlier place still land in attempt order.
  const auto at = std::upper_bound(placeOf_.begin(), placeOf_.end(), place) - placeOf_.begin();
  refusals_.insert(refusals_.begin() + at, {table, std::move(subject), std::move(reason), std::move(explanation)});
  placeOf_.insert(placeOf_.begin() + at, place);
}

void RunReport::discardAfter(long place) {
  std::erase_if(unsettledByKey_, [&](const std::pair<long, std::string>& r) {
    if (r.first <= place) return false;
    counts_[r.second].refusedByKey--;
    return true;
  });
  const auto from = std::upper_bound(placeOf_.begin(), placeOf_.end(), place) - placeOf_.begin();
  // Counts are undone before the erase, while the table names are still there.
  for (auto r = refusals_.begin() + from; r != refusals_.end(); ++r) counts_[r->table].refusedOther--;
  refusals_.erase(refusals_.begin() + from, refusals_.end());
  placeOf_.erase(placeOf_.begin() + from, placeOf_.end());
  // A table whose every count is back to zero leaves the report, as if it were never attempted.
  std::erase_if(counts_, [](const auto& entry) {
    const TableCounts& c = entry.second;
    return c.written == 0 && c.summed == 0 && c.refusedByKey == 0 && c.refusedOther == 0;
  });
}

void RunReport::settledUpTo(long place) {
  // Settling never moves backward. A smaller place is ignored.
  if (place <= settled_) return;
  settled_ = place;
  if (!unsettledByKey_.empty())
    std::erase_if(unsettledByKey_, [&](const std::pair<long, std::string>& r) { return r.first <= place; });
}

void RunReport::nothingKept(std::string reason) {
  // Refused counts and the kept refusals are left as they are.
  for (auto& [table, c] : counts_) c.written = c.summed = 0;
  notKeptReason_ = std::move(reason);
}

}  // namespace gen
