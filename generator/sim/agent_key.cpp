/*
 * Builds the six-value agent key from a statement's row by column name and renders it as text that
 * ignores trailing padding. agentKeyColumns finds the column positions once per statement, and
 * agentKeyOf reuses them for each row.
 */
#include "sim/agent_key.h"

#include "fb/statement.h"
#include "text/text.h"

namespace gen::sim {

std::string AgentKey::text() const {
  std::string out;
  for (const std::string* value : {&cdorgao, &cdunidade, &cdcpfagent, &frmingress, &tipovincul, &nuexpenome})
    out += text::trimRight(*value) + "|";
  return out;
}

std::string actOfDecree(const std::string& numDecreto, const std::string& trimDecree) {
  // Only the exact text "F" keeps the number as read; "f", "T" or an empty argument all trim it.
  return trimDecree == "F" ? numDecreto : text::trim(numDecreto);
}

AgentKeyColumns agentKeyColumns(const db::Statement& rows) {
  AgentKeyColumns columns{};
  for (std::size_t i = 0; i < kAgentKeyColumns.size(); ++i) columns[i] = rows.columnIndex(kAgentKeyColumns[i]);
  return columns;
}

AgentKey agentKeyOf(const db::Statement& rows, const AgentKeyColumns& columns) {
  // A column the row lacks (-1) gives empty text, so a table without the key columns, such as
  // SIMIR, yields AgentKey{}.
  auto value = [&](std::size_t i) { return columns[i] < 0 ? std::string() : rows.asText(columns[i]); };
  return {value(0), value(1), value(2), value(3), value(4), value(5)};
}

}  // namespace gen::sim
