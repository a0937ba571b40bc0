#include <cmath>
#include <cstdio>

#include "check/checks.h"
#include "fb/statement.h"
#include "text/text.h"

namespace gen::check {

AgentIndex loadAgents(db::Connection& sim, const std::string& am) {
  AgentIndex agents;
  db::Statement st(sim,
                   "select CDORGAO, CDUNIDADE, CDCPFAGENT, FRMINGRESS, TIPOVINCUL, NUEXPENOME, MATRMUNICI, NOMEAGENTE "
                   "from SIMAP where AM = :AM");
  st.setText("AM", am);
  for (st.open(); st.next();) {
    std::string key;
    for (int i = 0; i < 6; ++i) key += text::trimRight(st.asText(i)) + "|";
    agents.emplace(std::move(key), AgentInfo{text::trimRight(st.asText(6)), text::trimRight(st.asText(7))});
  }
  return agents;
}

std::string money(double value) {
  if (!std::isfinite(value) || std::fabs(value) >= 1e15) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", value);
    return buf;
  }
  const bool negative = value < 0;
  long long cents = static_cast<long long>((negative ? -value : value) * 100 + 0.5);
  std::string whole = std::to_string(cents / 100);
  std::string grouped;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += '.';
    grouped += whole[i];
  }
  const int c = static_cast<int>(cents % 100);
  return (negative ? "-" : "") + grouped + "," + (c < 10 ? "0" : "") + std::to_string(c);
}

}  // namespace gen::check
