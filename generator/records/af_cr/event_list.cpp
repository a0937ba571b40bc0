/*
 * Memoizes, per event code, what the item steps read from the run's active event list. find() and
 * indicators() each keep their own map. On a miss each reads the row whose CODIGO matches exactly
 * and stores the result, empty values included, so each code is read from the list at most once
 * per method. Returned references stay valid because unordered_map elements do not move on insert.
 */
#include "records/af_cr/event_list.h"

#include "run/memory_table.h"

namespace gen {

const EventInfo& EventList::find(const std::string& code) {
  if (auto it = memo_.find(code); it != memo_.end()) return it->second;
  EventInfo info;
  if (auto row = list_.find({"CODIGO"}, {code})) {
    auto textOf = [&](const char* column) { return list_.text(*row, list_.column(column)); };
    info.found = true;
    info.doNotSend = textOf("NAO_ENVIAR") == "T";
    info.natureza = textOf("NATUREZA");
    info.flags = textOf("FLAGS");
    info.codTcm = textOf("CODTCM");
  }
  return memo_.emplace(code, std::move(info)).first->second;
}

const EventIndicators& EventList::indicators(const std::string& code) {
  if (auto it = indicatorMemo_.find(code); it != indicatorMemo_.end()) return it->second;
  EventIndicators values;
  if (auto row = list_.find({"CODIGO"}, {code})) {
    values.deductibility = list_.integer(*row, list_.column("DEDUTIBIITEM"));
    values.retroactive = list_.integer(*row, list_.column("PGTORETROATIVO"));
  }
  return indicatorMemo_.emplace(code, values).first->second;
}

}  // namespace gen
