#include "run_report.h"

namespace gen {

void RunReport::refused(const std::string& table, bool byKey, std::string subject, std::string reason) {
  if (byKey) {
    counts_[table].refusedByKey++;
    return;
  }
  counts_[table].refusedOther++;
  refusals_.push_back({table, std::move(subject), std::move(reason)});
}

}  // namespace gen
