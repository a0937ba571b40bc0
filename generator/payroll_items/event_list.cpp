/*
 * Caches event rows by code. The first find of a code reads its CODIGO row from the list, and
 * later finds return the memoized EventInfo. A code with no row is memoized too, with found left
 * false.
 */
#include "event_list.h"

#include "memory_table.h"

namespace gen {

const EventInfo& EventList::find(const std::string& code) {
  if (auto it = memo_.find(code); it != memo_.end()) return it->second;
  EventInfo info;
  if (auto row = list_.find({"CODIGO"}, {code})) {
    auto textOf = [&](const char* column) { return list_.text(*row, list_.column(column)); };
    auto integerOf = [&](const char* column) { return list_.integer(*row, list_.column(column)); };
    info.found = true;
    // Only the exact text "T" sets doNotSend.
    info.doNotSend = textOf("NAO_ENVIAR") == "T";
    info.natureza = textOf("NATUREZA");
    info.flags = textOf("FLAGS");
    info.codTcm = textOf("CODTCM");
    info.deductibility = integerOf("DEDUTIBIITEM");
    info.retroactive = integerOf("PGTORETROATIVO");
  }
  return memo_.emplace(code, std::move(info)).first->second;
}

}  // namespace gen
