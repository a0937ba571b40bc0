/*
 * Generates one payroll's AF and CR rows. The selection and count SQL are built from suffixed
 * table names. Run-time columns are added and the individual-concession flag is set before the
 * selection opens, and failing to open it shows a message and throws RunStopped. Each selected row
 * becomes an Agent filed by fileAgent: values, gestante item, RPPS rule, the fixed column items,
 * event slots, then termination items for the main payroll. Held inserts are flushed once after
 * the last agent.
 */
#include "records/af_cr/generate_payroll_items.h"

#include <optional>
#include <vector>

#include "records/af_cr/agent.h"
#include "fb/error.h"
#include "records/af_cr/item_steps.h"
#include "records/af_cr/payroll_call.h"
#include "run/run_context.h"
#include "fb/statement.h"
#include "fb/row_fault.h"
#include "records/af_cr/table_preparation.h"
#include "text/text.h"

namespace gen {

namespace {

// The lines of the agent selection: the person table joined to the payroll table,
// filtered by the filing rules, in registration order. selectColumns is what it
// returns; separator joins the lines.
std::string selectionLines(const std::string& personTable, const std::string& payrollTable,
                           const std::string& departmentTable, const std::string& bondTable,
                           const std::string& selectColumns, const std::string& separator) {
  // The two IN sub-selects keep only agents whose department has NAOENVTRIB "F" and whose bond has
  // STATUS_SIM "S".
  const std::vector<std::string> lines = {
      " SELECT      " + selectColumns + "  FROM      " + personTable + " P ",
      " INNER JOIN " + payrollTable + " F ON(P.MATRICULA = F.MATRICULA) ",
      " WHERE ",
      "     (F.ATIVO = " + text::quoted("T") + ") AND ",
      "     (P.TCM = " + text::quoted("F") + ") AND ",
      "     (CDSECRETA||CDSETOR IN (select cdsecreta||cdsetor from " + departmentTable +
          " where NAOENVTRIB = " + text::quoted("F") + ")) AND",
      "     (SISTEMA IN (SELECT ID_VINCULO FROM " + bondTable + " WHERE STATUS_SIM = " + text::quoted("S") +
          ")) ORDER BY P.MATRICULA",
  };
  std::string sql;
  // The separator goes only between lines: "" for the selection and a newline with indentation for
  // the count.
  for (const std::string& line : lines) sql += (sql.empty() ? "" : separator) + line;
  return sql;
}

void fileAgent(PayrollCall& call, Agent& agent) {
  RunContext& ctx = call.ctx;
  agent.values = agentValues(call, agent.row);
  ctx.setOrganType(ctx.args().tipoOrgao());

  // The gestante item comes before the RPPS amounts are set: its row carries zeros.
  if (onPregnancyLeave(call, agent)) addEventItem(call, agent, call.gestanteEventCode(), 10);
  applyRppsRule(call, agent);

  // Column items 0 up to kItemsForEveryAgent are filed for every agent. The rest of kSummaryItems
  // are termination items.
  for (std::size_t i = 0; i < kItemsForEveryAgent; ++i) addColumnItem(call, agent, i);

  // Slot kUnreadSlot is skipped without ending the loop. A blank code ends the loop, so slots
  // after a gap are never read. An amount of zero or less skips only that slot.
  for (int slot = 1; slot <= kEventSlots; ++slot) {
    if (slot == kUnreadSlot) continue;
    const auto k = static_cast<std::size_t>(slot);
    if (text::isBlank(agent.row.slotCode[k].get())) break;
    if (agent.row.slotAmount[k] > 0) addEventItem(call, agent, agent.row.slotCode[k].get(), agent.row.slotAmount[k]);
  }

  // Termination items are filed only in the main payroll (kind "0") and only for a registration
  // with a termination.
  if (call.args.kind == "0" && call.hasTermination(agent.row.registration.get()))
    for (std::size_t i = kItemsForEveryAgent; i < kSummaryItems.size(); ++i) addColumnItem(call, agent, i);
}

}  // namespace

// The person, department and bond tables take baseSuffix; only the payroll table takes
// payrollSuffix.
std::string agentSelectionText(const std::string& baseSuffix, const std::string& payrollSuffix) {
  return selectionLines(tableName("RVQ001", baseSuffix), tableName("RVQDXX02", payrollSuffix),
                        tableName("rvq006", baseSuffix), tableName("CFG_VINC", baseSuffix), "P.*,      F.*", "");
}

std::string payrollAgentCountText(const std::string& payrollSuffix) {
  // The inner selection returns the registration only: a list of every column of both
  // tables cannot stand in an IN list (the database refuses the statement).
  std::string sql = " SELECT \n     COUNT(MATRICULA) AS TOTREC \n FROM \n     " + tableName("RVQ001", payrollSuffix) +
                    "\n WHERE \n     MATRICULA IN ( \n" +
                    selectionLines(tableName("RVQ001", payrollSuffix), tableName("RVQDXX02", payrollSuffix),
                                   tableName("rvq006", payrollSuffix), tableName("CFG_VINC", payrollSuffix),
                                   "P.MATRICULA", "\n     ");
  return sql + ") ";
}

void generatePayrollItems(RunContext& ctx, const std::string& year, const std::string& month,
                          const std::string& baseSuffix, const std::string& kind, const std::string& payrollSuffix) {
  PayrollCall call(ctx, {year, month, baseSuffix, kind, payrollSuffix});
  const std::string selectionSql = agentSelectionText(baseSuffix, payrollSuffix);
  const std::string countSql = payrollAgentCountText(payrollSuffix);

  ensureRunTimeColumns(ctx);
  ctx.setIndividualConcessions(individualConcessionsEnabled(ctx));

  std::optional<db::Statement> selection;
  bool anyAgent = false;
  // Any std::exception while preparing, opening or fetching the first row becomes the user message
  // plus RunStopped.
  db::handleRowFault<std::exception>([&] {
    selection.emplace(ctx.payroll(), selectionSql);
    selection->open();
    anyAgent = selection->next();
  }, [&](const std::exception&) {
    ctx.ui().showMessage("Impossível geração do < AF >.", "Error", Icon::Error);
    throw RunStopped();
  });
  // Returns before the gauge starts, so a payroll without agents leaves the gauge untouched.
  if (!anyAgent) return;

  {
    db::Statement count(ctx.payroll(), countSql);
    // A count that returns no row starts the gauge at 0.
    ctx.gauge(GaugeId::AFCR).start(count.openFirst() ? count.asInteger("TOTREC") : 0);
  }

  // A do-while is used because next() above has already fetched the first row.
  const AgentColumns columns(*selection);
  do {
    ctx.ui().processEvents();
    ctx.gauge(GaugeId::AFCR).advance();
    Agent agent;
    agent.row = columns.read(*selection);
    fileAgent(call, agent);
  } while (selection->next());
  // The payroll's rows all reach the database (and the report) when its step ends.
  ctx.heldInserts().flush();
}

}  // namespace gen
