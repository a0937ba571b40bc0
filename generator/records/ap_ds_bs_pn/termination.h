// The court's DS record: an agent's termination in the competence month, written right
// after the agent's AP row, and the termination check of the AP position group.
#pragma once

#include <cstddef>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "records/ap_ds_bs_pn/agent_values.h"
#include "fb/datetime.h"
#include "run/registration_set.h"
#include "run/run_context.h"

namespace gen {

class RunContext;

// A termination movement as the agent's DS row reads it. A date the database layer
// cannot read is kept as the failure it gave, raised where the row reads the date.
struct Movement {
  using Date = std::variant<std::optional<db::DateTime>, std::exception_ptr>;
  std::string matricula, tipoDecrMov, codTrib, cpfPension, numDecMov;
  Date start, published;  // DTINICIO, DTPUBLICMOV

  // The current row of a query that selects the movement's columns.
  static Movement of(const db::Statement& st);
};

// The registrations with a termination (CODFOL "22"), in any period and in the
// competence month, and the month's movements, read once per agent step: through a
// server each per-agent look-up is a round trip. What memory cannot answer as the
// database would is asked per agent.
class Terminations {
 public:
  explicit Terminations(RunContext& ctx);

  // Whether the movements table holds a termination of the registration in any
  // period. Database errors propagate.
  bool any(RunContext& ctx, const std::string& matricula) const;

  // Reads the agent's termination movements of the month (first row only) and holds
  // its SIMDS row (many go per round trip to a server). Called right after the agent's
  // key entry is appended to ctx.agentKeys(): once the row is stored, the agent's
  // second key entry is due right after that one (placeSecondEntries). A failing
  // movement query propagates (the run stops with it); a failure while the row is built
  // or written is dropped, counted in the run's report, and adds no entry.
  void writeRow(RunContext& ctx, const AgentKey& key, const std::string& matricula);

  // Once the held rows are sent: puts the second key entry of each agent whose SIMDS
  // row was stored right after the agent's first one in `entries`, as if it had been
  // appended when the row was written.
  void placeSecondEntries(std::vector<SimApParse>& entries);

 private:
  // The agent's first termination movement of the month, if any: from the month's
  // movements read at once when the agent has exactly one there, else asked on its own.
  std::optional<Movement> firstMovement(RunContext& ctx, const std::string& matricula) const;

  RegistrationSet anyPeriod_, ofMonth_;
  // The month's terminations, by registration without trailing blanks; not read when
  // the database refused the query (each agent's are then asked on their own).
  std::map<std::string, std::vector<Movement>, std::less<>> monthMovements_;
  bool movementsRead_ = false;
  // Second entries of the rows stored so far, by the place in ctx.agentKeys() they go
  // before. Shared with the held rows' callbacks, which may outlive a failed step.
  std::shared_ptr<std::vector<std::pair<std::size_t, SimApParse>>> secondEntries_ =
      std::make_shared<std::vector<std::pair<std::size_t, SimApParse>>>();
};

}  // namespace gen
