/*
 * Loads the agents of one month from SIMAP into an index keyed by the text of each agent's key. It
 * also formats money the way Brazilian readers write it, with a thousands dot and a decimal comma.
 */
#include <cmath>
#include <cstdio>

#include "check/checks.h"
#include "fb/statement.h"
#include "sim/agent_key.h"
#include "text/text.h"

namespace gen::check {

AgentIndex loadAgents(db::Connection& sim, const std::string& am) {
  AgentIndex agents;
  std::string keyColumns;
  // The key columns come first in the select. agentKeyColumns then locates them in the statement,
  // so agentKeyOf can build each row's key.
  for (std::string_view column : sim::kAgentKeyColumns) keyColumns += std::string(column) + ", ";
  db::Statement st(sim, "select " + keyColumns + "MATRMUNICI, NOMEAGENTE from SIMAP where AM = :AM");
  st.setText("AM", am);
  const sim::AgentKeyColumns key = sim::agentKeyColumns(st);
  const int registration = st.column("MATRMUNICI"), name = st.column("NOMEAGENTE");
  for (st.open(); st.next();)
    agents.emplace(sim::agentKeyOf(st, key).text(),
                   AgentInfo{text::trimRight(st.asText(registration)), text::trimRight(st.asText(name))});
  return agents;
}

std::string money(double value) {
  // From 1e15 upward, and for NaN or infinity, the value is printed in the plain two-decimal form
  // instead of being converted to cents.
  if (!std::isfinite(value) || std::fabs(value) >= 1e15) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", value);
    return buf;
  }
  const bool negative = value < 0;
  // Rounds half up on the magnitude, then puts the sign back. For example, 999.999 gives 100000
  // cents and shows as "1.000,00".
  long long cents = static_cast<long long>((negative ? -value : value) * 100 + 0.5);
  std::string whole = std::to_string(cents / 100);
  std::string grouped;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // A dot goes before each digit that has a multiple of three digits after it, so "1234" becomes
    // "1.234".
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += '.';
    grouped += whole[i];
  }
  const int c = static_cast<int>(cents % 100);
  return (negative ? "-" : "") + grouped + "," + (c < 10 ? "0" : "") + std::to_string(c);
}

}  // namespace gen::check
