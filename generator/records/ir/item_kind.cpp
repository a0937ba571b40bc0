/*
 * Decides a catalogue item's kind from FLAGS first and NATUREZA second, then derives a class only
 * for kind R.
 */
#include "records/ir/item_kind.h"

#include "text/text.h"

namespace gen {

std::string catalogueItemKind(std::string_view flags, std::string_view natureza) {
  // Empty FLAGS reads as '\0', so NATUREZA decides.
  const char first = flags.empty() ? '\0' : flags[0];
  if (first == '1') return "R";
  if (first == '2') return "D";
  if (natureza == "P") return "R";
  if (natureza == "D") return "D";
  return {};
}

std::string catalogueItemClass(std::string_view kind, std::string_view flags) {
  if (kind != "R") return {};
  if (flags.size() > 1 && !text::isBlank(flags.substr(1, 1))) return std::string(1, flags[1]);
  return "O";
}

}  // namespace gen
