/*
 * Builds the SIMCR concession row that follows an item and queues it for writing. The granting act
 * comes either per agent from SIM_CONCESSOES or per item from the SIMIR catalogue, whose empty
 * decree type may be filled from the payroll's event table. Both look-ups keep their answers in
 * the PayrollCall. The act is stored in ctx.grantingAct() before the row is built. The row is then
 * checked against the context's ConcessionKeys for the competence, and a key already known is
 * counted as refused without being sent. Any other row goes to ctx.heldInserts(), and its
 * onWritten callback adds its key to the set, so a later repeat within the run is refused locally.
 */
#include "records/af_cr/concessions.h"

#include "records/af_cr/agent.h"
#include "records/af_cr/concession_keys.h"
#include "fb/error.h"
#include "sim_rows/held_inserts.h"
#include "records/af_cr/payroll_call.h"
#include "run/code_text.h"
#include "run/run_context.h"
#include "fb/statement.h"
#include "fb/row_fault.h"
#include "text/text.h"

namespace gen {

namespace {

// Each parameter has the same name as its column, so fileConcession can bind every cell by its
// column name.
constexpr const char* kInsertCR =
    "INSERT INTO SIMCR (AM, TPDOCUMENT, CDTCMCE, DTVERORCA, CDORGAO, CDUNIDADE, CDCPFAGENT, FRMINGRESS, TIPOVINCUL, "
    "NUEXPENOME, CDITEMREMU, NUEXPECONS, TPEXPECONS, DTEXPECONS, DTPBEXCONS, DTREFDOC, SECRETARIA, SETOR, VINCULO) "
    "VALUES(:AM, :TPDOCUMENT, :CDTCMCE, :DTVERORCA, :CDORGAO, :CDUNIDADE, :CDCPFAGENT, :FRMINGRESS, :TIPOVINCUL, "
    ":NUEXPENOME, :CDITEMREMU, :NUEXPECONS, :TPEXPECONS, :DTEXPECONS, :DTPBEXCONS, :DTREFDOC, :SECRETARIA, :SETOR, "
    ":VINCULO)";

// On the first call the whole month and year of individual acts is loaded into the call. A code
// and CPF found there are answered from memory; otherwise SIM_CONCESSOES is queried. No row gives
// the default act, whose four fields are empty.
ValorConcessoes individualAct(PayrollCall& call, const std::string& itemCode, const std::string& cpf) {
  if (!call.individualActs) call.individualActs.emplace().load(call.ctx, call.args.month, call.args.year);
  if (auto act = call.individualActs->find(itemCode, cpf)) return *act;
  // The statement is a reference held by the context, so all four parameters are set again on each
  // call and it is closed after reading.
  db::Statement& st = call.ctx.payrollStatement(
      "SELECT * FROM SIM_CONCESSOES WHERE (MES = :PAR_MES) AND (ANO = :PAR_ANO) AND (ITEMSIM = :PAR_ITEMSIM) AND "
      "(CPF = :PAR_CPF)");
  st.setText("PAR_ITEMSIM", itemCode);
  st.setText("PAR_CPF", cpf);
  st.setText("PAR_MES", call.args.month);
  st.setText("PAR_ANO", call.args.year);
  ValorConcessoes act;
  if (st.openFirst())
    act = {st.asText("NUEXPECONS"), st.asText("TPEXPECONS"), st.asText("DTEXPECONS"), st.asText("DTPBEXCONS")};
  st.close();
  return act;
}

// The item's decree from the catalogue; its type from the payroll's event table when
// the catalogue has none (after 2015). Neither table is written during a call, so the
// answer is kept per item code.
ValorConcessoes catalogueAct(PayrollCall& call, const std::string& itemCode) {
  // A cached act already includes any type taken from the event table.
  if (auto it = call.catalogueActs.find(itemCode); it != call.catalogueActs.end()) return it->second;
  RunContext& ctx = call.ctx;
  db::Statement& ir = ctx.simStatement("SELECT * FROM SIMIR WHERE (CDITEMREMU = :PARCDITEMREMU)");
  // The query uses the trimmed code, but the cache is keyed by the code exactly as given.
  ir.setText("PARCDITEMREMU", text::trim(itemCode));
  ValorConcessoes act;
  if (ir.openFirst())
    act = {ir.asText("NUDECRETO"), ir.asText("TIPODECRETO"), ir.asText("DTDECRETO"), ir.asText("DTPBDECRET")};
  ir.close();
  // The event table is read only when the catalogue gave no type and the call allows the fallback.
  // For example, 2905 with an empty TIPODECRETO gets "P" in 2016 and stays "" in 2015.
  if (act.tipo.empty() && call.decreeTypeFallback) {
    db::Statement& event = ctx.simStatement("SELECT * FROM " + tableName("RVQ010", call.args.payrollSuffix) +
                                            " WHERE (CODTCM = :PARCODIGO)");
    // The item number is taken from characters 1 to 3 of the code, so "2905" gives "905". A code
    // of one character or none sends an empty number.
    event.setText("PARCODIGO", text::trim(itemCode.size() > 1 ? itemCode.substr(1, 3) : std::string()));
    const std::string type = event.openFirst() ? event.asText("TIPDECRETO") : std::string();
    event.close();
    // The event's TIPDECRETO is turned into one letter of "ADPC"; in the tests "3" becomes "P".
    act.tipo = pickCodeChar("ADPC", type);
  }
  // Empty acts are cached as well, so an item with no catalogue row is looked up only once per
  // call.
  call.catalogueActs.emplace(itemCode, act);
  return act;
}

const HeldInsert kHeldInsertCR{"SIMCR", kInsertCR, std::nullopt};

}  // namespace

void fileConcession(PayrollCall& call, const Agent& agent, const std::string& itemCode) {
  RunContext& ctx = call.ctx;
  const AgentValues& v = agent.values;
  // The same subject names the registration, CPF and item in every report line about this row.
  const std::string subject =
      "matrícula " + agent.row.registration.get() + ", CPF " + v.agent.cdcpfagent + ", item " + itemCode;
  HeldRow held;
  const bool made = db::handleRowFault<std::exception>([&] {
    // The act is cleared before the look-up, so a look-up that throws leaves it empty instead of
    // holding the previous item's act.
    ctx.grantingAct() = {};
    ctx.grantingAct() =
        ctx.individualConcessions() ? individualAct(call, itemCode, v.agent.cdcpfagent) : catalogueAct(call, itemCode);
    const ValorConcessoes& act = ctx.grantingAct();
    const ConcessionRow row = {{"AM", call.am},
                               {"TPDOCUMENT", "956"},
                               {"CDTCMCE", ctx.args().codTCM()},
                               {"DTVERORCA", call.dtVerOrca},
                               {"CDORGAO", v.agent.cdorgao},
                               {"CDUNIDADE", v.agent.cdunidade},
                               {"CDCPFAGENT", v.agent.cdcpfagent},
                               {"FRMINGRESS", v.agent.frmingress},
                               {"TIPOVINCUL", v.agent.tipovincul},
                               {"NUEXPENOME", v.agent.nuexpenome},
                               {"CDITEMREMU", itemCode},
                               {"NUEXPECONS", text::trim(act.numero)},
                               {"TPEXPECONS", text::trim(act.tipo)},
                               {"DTEXPECONS", text::trim(act.data)},
                               {"DTPBEXCONS", text::trim(act.publicacao)},
                               {"DTREFDOC", call.am},
                               {"SECRETARIA", agent.row.secretariat.get()},
                               {"SETOR", agent.row.sector.get()},
                               {"VINCULO", agent.row.bond.get()}};
    // The key set is reloaded when there is none or when its competence differs from the call's
    // AM. Otherwise the set already in the context is reused, together with the keys added to it
    // during the run.
    if (!ctx.concessionKeys() || ctx.concessionKeys()->competence() != call.am) {
      ctx.concessionKeys() = std::make_shared<ConcessionKeys>();
      ctx.concessionKeys()->load(ctx, call.am);
    }
    // The second argument marks the refusal as one by key. No reason text is given.
    if (ctx.concessionKeys()->refusedByKey(row)) {
      // The database would refuse it by its key: counted as such, not sent.
      ctx.report().refused("SIMCR", true, subject, std::string());
      return false;
    }
    held.insert = &kHeldInsertCR;
    held.values.reserve(row.size());
    for (const auto& [column, value] : row) held.setText(column, value);
    held.subject = subject;
    // The lambda keeps its own shared_ptr, so the set stays alive even if the context later swaps
    // it. The key is added only after the row is written, so a send that fails records nothing.
    held.onWritten = [keys = ctx.concessionKeys(), row] { keys->add(row); };
    return true;
  }, [&](const std::exception& e) {  // a look-up that failed: no row, and the run goes on
    reportUnwrittenRow(ctx, "SIMCR", subject, e);
    return false;
  });
  // A row refused by key or a failed look-up leaves held unfilled, so nothing is queued.
  if (!made) return;
  // Outside the look-ups' handler: a failure while sending is not a look-up's.
  ctx.heldInserts().hold(std::move(held));
}

}  // namespace gen
