// The key that names an agent across the court's records: the AP row of an agent and
// its DS, BS, PN, AF and CR rows carry the same six values, and the month check finds
// an agent's AP row by them.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace db {
class Statement;
}

namespace gen::sim {

struct AgentKey {
  // CDORGAO, CDUNIDADE, CDCPFAGENT, FRMINGRESS, TIPOVINCUL, NUEXPENOME, as the rows
  // hold them.
  std::string cdorgao, cdunidade, cdcpfagent, frmingress, tipovincul, nuexpenome;
  bool operator==(const AgentKey&) const = default;

  // The text the check compares keys by: each value right-trimmed and followed by '|'
  // ("01|02|12345678901|2|3|12/2020|"), so that CHAR padding does not tell keys apart.
  std::string text() const;
};

// NUEXPENOME, the act of the agent's entry, from the payroll's decree number: as read
// when trimDecree (the command line's argument 12) is "F", else trimmed.
std::string actOfDecree(const std::string& numDecreto, const std::string& trimDecree);

// The key's columns, in the order of its values.
inline constexpr std::array<std::string_view, 6> kAgentKeyColumns = {"CDORGAO",    "CDUNIDADE",  "CDCPFAGENT",
                                                                     "FRMINGRESS", "TIPOVINCUL", "NUEXPENOME"};

// Where the key's columns are in a statement's row, in the order of kAgentKeyColumns;
// -1 for a column the row lacks.
using AgentKeyColumns = std::array<int, 6>;
AgentKeyColumns agentKeyColumns(const db::Statement& rows);

// The key of the current row of rows, read at columns (a column at -1 reads as empty).
AgentKey agentKeyOf(const db::Statement& rows, const AgentKeyColumns& columns);

}  // namespace gen::sim
