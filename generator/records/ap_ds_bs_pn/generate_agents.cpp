#include "records/ap_ds_bs_pn/generate_agents.h"

#include "records/ap_ds_bs_pn/agent_row.h"
#include "records/ap_ds_bs_pn/agent_source.h"
#include "records/ap_ds_bs_pn/agent_values.h"
#include "records/ap_ds_bs_pn/benefit_step.h"
#include "records/ap_ds_bs_pn/managers.h"
#include "records/ap_ds_bs_pn/per_diem.h"
#include "run/run_context.h"
#include "records/ap_ds_bs_pn/termination.h"

namespace gen {

// year and month are the competence that ctx.args() gives as well; the rules read the
// competence from the command line wherever they use it.
void generateAgents(RunContext& ctx, const std::string& /*year*/, const std::string& /*month*/,
                    const std::string& suffix) {
  ctx.agentKeys().clear();
  AgentSource agents = AgentSource::open(ctx, suffix);
  ctx.gauge(GaugeId::AP).start(countAgents(ctx, suffix));
  Terminations terminations(ctx);
  do {
    ctx.ui().processEvents();
    ctx.gauge(GaugeId::AP).advance();
    const AgentRecord agent = agents.current();
    const AgentKey key = agentKey(ctx, agent, suffix);
    const PositionCodes position = positionCodes(ctx, agent);
    const std::string hours = weeklyHours(ctx, agent);
    writeAgentRow(ctx, terminations, agent, key, position, hours);
    ctx.agentKeys().push_back(keyEntry(key, agent.matricula.get()));
    terminations.writeRow(ctx, key, agent.matricula.get());
  } while (agents.next());
  ctx.heldInserts().flush();  // the step's rows are counted when it ends
  terminations.placeSecondEntries(ctx.agentKeys());

  runBenefitStep(ctx);
  if (ctx.args().accountingLink() == "1") writeManagerRows(ctx);
  writePerDiemRows(ctx, suffix);
}

}  // namespace gen
