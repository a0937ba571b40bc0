#include "records/af_cr/af_rows.h"

#include "records/af_cr/agent.h"
#include "fb/error.h"
#include "sim_rows/held_inserts.h"
#include "records/af_cr/payroll_call.h"
#include "run/run_context.h"
#include "fb/statement.h"
#include "fb/row_fault.h"

namespace gen {

namespace {

constexpr const char* kRppsColumns = ",VLR_BASE_CP_RPPS, VLR_CONSIG_RPPS, VLR_CP_PATR_RPPS, DEDUTIBIITEM, ITEMREMUNERA";
constexpr const char* kRppsParameters = ",:VLR_BASE_CP_RPPS,:VLR_CONSIG_RPPS, :VLR_CP_PATR_RPPS, :DEDUTIBIITEM, :ITEMREMUNERA";

// The eleven conditions of the key, each value a parameter.
constexpr const char* kKeyConditions =
    "(DTVERORCA=:DTVERORCA) AND (CDORGAO=:CDORGAO) AND (CDUNIDADE=:CDUNIDADE)"
    " AND (DTCompFpag=:DTCOMPFPAG) AND (tpfopagame=:TPFOPAGAME) AND (dtemisfpag=:DTEMISFPAG)"
    " AND (CDCPFAGENT=:CDCPFAGENT) AND (FRMINGRESS=:FRMINGRESS) AND (TIPOVINCUL=:TIPOVINCUL) "
    " AND (NUEXPENOME=:NUEXPENOME) AND (cditemremu=:CDITEMREMU)";

std::string insertText(const std::string& linha, const std::string& linha2) {
  return "INSERT INTO SIMAF (AM, TPDOCUMENT, CDTCMCE, DTVERORCA, CDORGAO, CDUNIDADE, DTCompFpag, tpfopagame, "
         "dtemisfpag, CDCPFAGENT, FRMINGRESS, TIPOVINCUL, NUEXPENOME, cditemremu, VLITEMREMU, CLASSIITEM, JUNCAO, "
         "DTREFDOC, CHM, SECRETARIA, SETOR, VINCULO, MATRICULA" +
         linha + ") VALUES(:AM, :TPDOCUMENT, :CDTCMCE, " +
         ":DTVERORCA, :CDORGAO, :CDUNIDADE, :DTCompFpag, :tpfopagame, :dtemisfpag, :CDCPFAGENT, :FRMINGRESS, "
         ":TIPOVINCUL, " +
         ":NUEXPENOME, :cditemremu, :VLITEMREMU, :CLASSIITEM, :JUNCAO, :DTREFDOC, :CHM, :SECRETARIA, :SETOR, "
         ":VINCULO, " +
         ":MATRICULA" + linha2 + ")";
}

// The inserts with and without the RPPS columns, built once; a key refusal sums the
// row's amount into the stored row of the same key.
const HeldInsert kInsertWithRpps{"SIMAF", insertText(kRppsColumns, kRppsParameters),
                                 SummingRule{"VLITEMREMU", "VLITEMREMU", kKeyConditions}};
const HeldInsert kInsertWithoutRpps{"SIMAF", insertText("", ""),
                                    SummingRule{"VLITEMREMU", "VLITEMREMU", kKeyConditions}};

}  // namespace

void writeItemRow(PayrollCall& call, const Agent& agent, const FiledItem& item) {
  RunContext& ctx = call.ctx;
  const AgentValues& v = agent.values;
  ctx.linha.clear();
  ctx.linha2.clear();
  if (call.rppsColumns) {
    ctx.linha = kRppsColumns;
    ctx.linha2 = kRppsParameters;
  }
  HeldRow row;
  row.insert = call.rppsColumns ? &kInsertWithRpps : &kInsertWithoutRpps;
  row.values.reserve(call.rppsColumns ? 28 : 23);
  row.subject = "matrícula " + agent.row.registration.get() + ", CPF " + v.agent.cdcpfagent + ", item " + item.itemCode;
  row.setText("AM", call.am);
  row.setText("TPDOCUMENT", "959");
  row.setText("CDTCMCE", ctx.args().codTCM());
  row.setText("DTVERORCA", call.dtVerOrca);
  row.setText("CDORGAO", v.agent.cdorgao);
  row.setText("CDUNIDADE", v.agent.cdunidade);
  row.setText("DTCOMPFPAG", call.am);
  row.setText("TPFOPAGAME", v.tpFoPagaMe);
  row.setText("DTEMISFPAG", v.dtEmisFPag);
  row.setText("CDCPFAGENT", v.agent.cdcpfagent);
  row.setText("FRMINGRESS", v.agent.frmingress);
  row.setText("TIPOVINCUL", v.agent.tipovincul);
  row.setText("NUEXPENOME", v.agent.nuexpenome);
  row.setText("CDITEMREMU", item.itemCode);
  row.setDouble("VLITEMREMU", item.amount);
  row.setText("CLASSIITEM", item.itemClass);
  row.setText("JUNCAO", v.agent.cdorgao + v.agent.cdunidade + v.tpFoPagaMe);
  row.setText("DTREFDOC", call.am);
  row.setText("CHM", v.chm);
  row.setText("SECRETARIA", agent.row.secretariat.get());
  row.setText("SETOR", agent.row.sector.get());
  row.setText("VINCULO", agent.row.bond.get());
  row.setText("MATRICULA", agent.row.registration.get());
  if (call.rppsColumns) {
    row.setDouble("VLR_BASE_CP_RPPS", v.rppsBase);
    row.setDouble("VLR_CONSIG_RPPS", v.rppsConsigned);
    row.setDouble("VLR_CP_PATR_RPPS", v.rppsEmployer);
    try {
      const EventIndicators& event = call.events.indicators(item.code);
      row.setInteger("DEDUTIBIITEM", event.deductibility);
      row.setInteger("ITEMREMUNERA", event.retroactive);
    } catch (const std::exception& e) {
      // A failure while the row's values are set is the insert's failure: the row is
      // not filed, and the report says why.
      reportUnwrittenRow(ctx, "SIMAF", row.subject, e);
      return;
    }
  }
  // A repeated gestante item keeps the amount stored first; any other is summed.
  db::handleRowFault<std::exception>([&] {
    row.sumOnKey = item.code != call.gestanteEventCode();
  }, [&](const std::exception&) {
    // The look-up is the rules' only when the key is refused: it fails there, if at all.
    row.sumOnKeyIfRefused = [&call, code = item.code] { return code != call.gestanteEventCode(); };
  });
  ctx.heldInserts().hold(std::move(row));
}

}  // namespace gen
