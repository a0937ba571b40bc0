/*
 * Files one remuneration item of an agent as a SIMAF row. If the database refuses the row because
 * its key is already filed, the item's amount is added to the stored row instead. writeItemRow
 * binds every column of a prebuilt insert, with or without the five RPPS columns as
 * call.rppsColumns chooses. insertCounted then tells a key refusal from other refusals by
 * comparing the report's refusedByKey count for the table before and after tryInsert. Only a key
 * refusal goes on to sumIntoStoredRow, and not for the gestante event. sumIntoStoredRow reads and
 * rewrites VLITEMREMU under the same eleven conditions that setKey binds.
 */
#include "af_rows.h"

#include "agent.h"
#include "payroll_call.h"
#include "run_context.h"
#include "statement.h"

namespace gen {

namespace {

// Each list begins with a comma so insertText can append it straight after MATRICULA and
// :MATRICULA; the two lists must keep the same order.
constexpr const char* kRppsColumns = ",VLR_BASE_CP_RPPS, VLR_CONSIG_RPPS, VLR_CP_PATR_RPPS, DEDUTIBIITEM, ITEMREMUNERA";
constexpr const char* kRppsParameters = ",:VLR_BASE_CP_RPPS,:VLR_CONSIG_RPPS, :VLR_CP_PATR_RPPS, :DEDUTIBIITEM, :ITEMREMUNERA";

// The eleven conditions of the key, each value a parameter.
constexpr const char* kKeyConditions =
    "(DTVERORCA=:DTVERORCA) AND (CDORGAO=:CDORGAO) AND (CDUNIDADE=:CDUNIDADE)"
    " AND (DTCompFpag=:DTCOMPFPAG) AND (tpfopagame=:TPFOPAGAME) AND (dtemisfpag=:DTEMISFPAG)"
    " AND (CDCPFAGENT=:CDCPFAGENT) AND (FRMINGRESS=:FRMINGRESS) AND (TIPOVINCUL=:TIPOVINCUL) "
    " AND (NUEXPENOME=:NUEXPENOME) AND (cditemremu=:CDITEMREMU)";

// An empty pair gives the 23-column insert and the RPPS pair gives 28 columns.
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

// The statement texts, built once: the insert with and without the RPPS columns, the
// read of the stored amount and the update.
const std::string kInsertWithRpps = insertText(kRppsColumns, kRppsParameters);
const std::string kInsertWithoutRpps = insertText("", "");
// The read and the update share kKeyConditions, so the update changes exactly the rows the read
// looked at.
const std::string kStoredValue = std::string("SELECT  vlitemremu FROM SIMAF  WHERE  ") + kKeyConditions;
const std::string kUpdate = std::string("UPDATE SIMAF SET  vlitemremu = :vlitemremu WHERE  ") + kKeyConditions;

// The insert, the read and the update all bind the key here, so all three use the same values.
// DTCOMPFPAG gets call.am, the same text later bound to AM and DTREFDOC.
void setKey(db::Statement& st, const PayrollCall& call, const AgentValues& v, const std::string& itemCode) {
  st.setText("DTVERORCA", call.dtVerOrca);
  st.setText("CDORGAO", v.cdOrgao);
  st.setText("CDUNIDADE", v.cdUnidade);
  st.setText("DTCOMPFPAG", call.am);
  st.setText("TPFOPAGAME", v.tpFoPagaMe);
  st.setText("DTEMISFPAG", v.dtEmisFPag);
  st.setText("CDCPFAGENT", v.cpf);
  st.setText("FRMINGRESS", v.frmIngress);
  st.setText("TIPOVINCUL", v.tipoVincul);
  st.setText("NUEXPENOME", v.nuExpeNome);
  st.setText("CDITEMREMU", itemCode);
}

// KeyExists means the insert failed and the report's refusedByKey count for the table rose;
// Refused covers every other failure.
enum class InsertOutcome { Written, KeyExists, Refused };

// tryInsert, telling a refusal by the key from any other.
InsertOutcome insertCounted(RunContext& ctx, db::Statement& st, const std::string& table, const std::string& subject) {
  // A table with no entry in the report's counts reads as zero, so its first key refusal still
  // shows as a rise from 0 to 1.
  auto byKey = [&] {
    auto it = ctx.report.counts().find(table);
    return it == ctx.report.counts().end() ? 0L : it->second.refusedByKey;
  };
  const long before = byKey();
  if (tryInsert(ctx, st, table, subject)) return InsertOutcome::Written;
  return byKey() > before ? InsertOutcome::KeyExists : InsertOutcome::Refused;
}

// Adds amount to the stored row of the key; the run's report counts the row summed.
void sumIntoStoredRow(PayrollCall& call, const AgentValues& v, const FiledItem& item) {
  RunContext& ctx = call.ctx;
  db::Statement& stored = ctx.simStatement(kStoredValue);
  setKey(stored, call, v, item.itemCode);
  // With no matching row, storedValue is 0 and the update below changes nothing, so nothing is
  // reported as summed. Example: stored 100.00 plus item 25.50 writes 125.50.
  const double storedValue = stored.openFirst() ? stored.asNumber("VLITEMREMU") : 0;
  stored.close();
  db::Statement& update = ctx.simStatement(kUpdate);
  setKey(update, call, v, item.itemCode);
  update.setDouble("vlitemremu", storedValue + item.amount);
  // Only a positive count of changed rows is reported as summed.
  if (update.execute() > 0) ctx.report.summed("SIMAF");
}

}  // namespace

void writeItemRow(PayrollCall& call, const Agent& agent, const FiledItem& item) {
  RunContext& ctx = call.ctx;
  const AgentValues& v = agent.values;
  // Cleared and then set on each call, so the context always holds the column pair of the insert
  // chosen below.
  ctx.linha.clear();
  ctx.linha2.clear();
  if (call.rppsColumns) {
    ctx.linha = kRppsColumns;
    ctx.linha2 = kRppsParameters;
  }
  db::Statement& insert = ctx.simStatement(call.rppsColumns ? kInsertWithRpps : kInsertWithoutRpps);
  insert.setText("AM", call.am);
  insert.setText("TPDOCUMENT", "959");
  insert.setText("CDTCMCE", ctx.args().codTCM());
  setKey(insert, call, v, item.itemCode);
  insert.setDouble("VLITEMREMU", item.amount);
  insert.setText("CLASSIITEM", item.itemClass);
  // JUNCAO is the plain concatenation of three texts: organ "02", unit "001" and payment type "1N"
  // give "020011N".
  insert.setText("JUNCAO", v.cdOrgao + v.cdUnidade + v.tpFoPagaMe);
  insert.setText("DTREFDOC", call.am);
  insert.setText("CHM", v.chm);
  insert.setText("SECRETARIA", agent.row.secretariat.get());
  insert.setText("SETOR", agent.row.sector.get());
  insert.setText("VINCULO", agent.row.bond.get());
  insert.setText("MATRICULA", agent.row.registration.get());
  // The subject is built before the RPPS block so a failure there can still name the row in the
  // report.
  const std::string subject = "matrícula " + agent.row.registration.get() + ", CPF " + v.cpf + ", item " + item.itemCode;
  if (call.rppsColumns) {
    insert.setDouble("VLR_BASE_CP_RPPS", v.rppsBase);
    insert.setDouble("VLR_CONSIG_RPPS", v.rppsConsigned);
    insert.setDouble("VLR_CP_PATR_RPPS", v.rppsEmployer);
    // indicators may throw; the catch below turns that into an unwritten row instead of ending the
    // run.
    try {
      const EventIndicators& event = call.events.indicators(item.code);
      insert.setInteger("DEDUTIBIITEM", event.deductibility);
      insert.setInteger("ITEMREMUNERA", event.retroactive);
    } catch (const std::exception& e) {
      // A failure while the row's values are set is the insert's failure: the row is
      // not filed, and the report says why.
      reportUnwrittenRow(ctx, "SIMAF", subject, e);
      return;
    }
  }
  // Written and Refused both end here; only a key refusal goes on to summing.
  if (insertCounted(ctx, insert, "SIMAF", subject) != InsertOutcome::KeyExists) return;
  if (item.code == call.gestanteEventCode()) return;  // a repeated gestante item keeps the amount stored first
  sumIntoStoredRow(call, v, item);
}

}  // namespace gen
