// The court's DS record: an agent's termination in the competence month, written right
// after the agent's AP row, and the termination check of the AP position group.
#pragma once

#include <string>

#include "agent_values.h"
#include "registration_set.h"

namespace gen {

class RunContext;

// The registrations with a termination (CODFOL "22"), in any period and in the
// competence month, read once per agent step: through a server each per-agent look-up
// is a round trip. What memory cannot answer as the database would is asked per agent.
class Terminations {
 public:
  explicit Terminations(RunContext& ctx);

  // Whether the movements table holds a termination of the registration in any
  // period. Database errors propagate.
  bool any(RunContext& ctx, const std::string& matricula) const;

  // Reads the agent's termination movements of the month (first row only) and writes
  // its SIMDS row; when the row is stored, appends the agent's second key entry. A
  // failing movement query propagates (the run stops with it); a failure while the row
  // is built or written is dropped, counted in the run's report, and adds no entry.
  void writeRow(RunContext& ctx, const AgentKey& key, const std::string& matricula) const;

 private:
  RegistrationSet anyPeriod_, ofMonth_;
};

}  // namespace gen
