/*
 * Writes SIMBS and SIMPN rows from the payroll's BENEFICIO table for the agents in the run's key
 * list. writeRows loads the selection into a MemoryTable and checks that the database takes the
 * insert. It then walks ctx.agentKeys() and pairs each entry with the first selected row of its
 * registration. setKey fills the key parameters and the row setter fills the record's own ones;
 * each row is held until a final flush. Benefit wraps one selected row and formats its texts and
 * dates for the setters. A row whose parameters throw is reported through reportUnwrittenRow and
 * skipped.
 */
#include "records/ap_ds_bs_pn/benefit_rows.h"

#include <optional>

#include "fb/error.h"
#include "fb/row_fault.h"
#include "records/ap_ds_bs_pn/agent_values.h"
#include "sim_rows/held_inserts.h"
#include "run/memory_table.h"
#include "run/run_context.h"
#include "text/text.h"

namespace gen {

namespace {

// Kinds "2" and "3" that are pending at their start, or at their end after a filed start.
// runBenefitStep marks them as filed only after these rows are written.
const char* const kSelectBenefits =
    "select * from BENEFICIO where TIPO_BENEFICIARIO IN (\"2\",\"3\") and  ((STATUS_TRIB_INICIO = \"G\") OR "
    "(STATUS_TRIB_INICIO = \"T\" AND STATUS_TRIB_FIM = \"G\"))";

const char* const kSelectPensions =
    "select * from BENEFICIO where TIPO_BENEFICIARIO = \"4\" and ((STATUS_TRIB_INICIO = \"G\") OR "
    "(STATUS_TRIB_INICIO = \"T\" AND STATUS_TRIB_FIM = \"G\"))";

const char* const kInsertBs =
    "INSERT INTO SIMBS (AM, TPDOCUMENT, CDTCMCE, DTVERORCA, CDORGAO, CDUNIDADE, CDCPFAGENT, FRMINGRESS, "
    "TIPOVINCUL, NUEXPENOME, TIPOBENEFICIARIO, TIPOBENEFICIO, DTCONCESSAO, DTCESSACAO, MOTIVOCESSACAO, NUMACDREG, "
    "DTREGBENAPOS, NUMPROCTCM, DTREFDOC) VALUES (:PARAM, :PARTPDOCUMENT, :PARCDTCMCE, :PARDTVERORCA, :PARCDORGAO, "
    ":PARCDUNIDADE, :PARCDCPFAGENT, :PARFRMINGRESS, :PARTIPOVINCUL, :PARNUEXPENOME, :PARTIPOBENEFICIARIO, "
    ":PARTIPOBENEFICIO, :PARDTCONCESSAO, :PARDTCESSACAO, :PARMOTIVOCESSACAO, :PARNUMACDREG, :PARDTREGBENAPOS, "
    ":PARNUMPROCTCM,  :PARDTREFDOC)";

// The process number's parameter is NUMPROCTCM, without the PAR prefix of the others.
const char* const kInsertPn =
    "INSERT INTO SIMPN (AM, TPDOCUMENT, CDTCMCE, DTVERORCA, CDORGAO, CDUNIDADE, CDCPFAGENT, FRMINGRESS, "
    "TIPOVINCUL, NUEXPENOME, TIPODEPENDENCIA, NUMCPFSEGURADO, NOMESEGURADO, DOCCOMPDEPECO, DTREGBENAPOS, "
    "DTCONCESSAO, DTCESSACAO, MOTIVOCESSACAO, NUMACDREG, DTREGBENPENSTCM, NUMPROCTCM, DTREFDOC) VALUES (:PARAM, "
    ":PARTPDOCUMENT, :PARCDTCMCE, :PARDTVERORCA, :PARCDORGAO, :PARCDUNIDADE, :PARCDCPFAGENT, :PARFRMINGRESS, "
    ":PARTIPOVINCUL, :PARNUEXPENOME, :PARTIPODEPENDENCIA, :PARNUMCPFSEGURADO, :PARNOMESEGURADO, "
    ":PARDOCCOMPDEPECO, :PARDTREGBENAPOS, :PARDTCONCESSAO, :PARDTCESSACAO, :PARMOTIVOCESSACAO, :PARNUMACDREG, "
    ":PARDTREGBENPENSTCM, :NUMPROCTCM,  :PARDTREFDOC)";

// A selected benefit row and the table it came from.
struct Benefit {
  // Refers to the table owned by writeRows, so a Benefit must not outlive that call.
  const MemoryTable& table;
  std::size_t row;

  // Trims before the value is set, so " AC1 " is written as "AC1".
  std::string trimmed(std::string_view column) const { return text::trim(table.text(row, column)); }
  // The date as yyyymmdd; NULL when it reads as day zero ("18991230"), a null date
  // included.
  std::optional<std::string> date(std::string_view column) const {
    const std::optional<db::DateTime> d = table.date(row, table.column(column));
    // A null date goes through the default DateTime's text, so it meets the same day-zero check as
    // a stored day-zero date.
    std::string formatted = d ? d->yyyymmdd() : db::DateTime{}.yyyymmdd();
    if (formatted == "18991230") return std::nullopt;
    return formatted;
  }
};

// The document type comes from the caller ("973" or "974"); DTREFDOC repeats the competence AM.
void setKey(HeldRow& row, const SimApParse& entry, const char* documentType) {
  row.setText("PARAM", entry.am);
  row.setText("PARTPDOCUMENT", documentType);
  row.setText("PARCDTCMCE", entry.cdtcmce);
  row.setText("PARDTVERORCA", entry.dtverorca);
  setAgentKeyParameters(row, entry.agent);
  row.setText("PARDTREFDOC", entry.am);
}

// A value left out goes as NULL.
void setOptional(HeldRow& row, const char* name, const std::optional<std::string>& value) {
  // An empty optional leaves the parameter unset.
  if (value) row.setText(name, *value);
}

using RowSetter = void (*)(HeldRow&, const Benefit&);

// Walks the key list: the first selected row of each entry's registration is written.
// The rows are held (many go per round trip to a server) and all sent when the walk ends.
void writeRows(RunContext& ctx, const char* selectSql, const HeldInsert& insert, const char* documentType,
               RowSetter setRow) {
  // A failing selection propagates from here, before anything is written.
  db::Statement select(ctx.payroll(), selectSql);
  const MemoryTable selected = MemoryTable::load(select);
  // With no selected rows the insert is never prepared and nothing is flushed.
  if (selected.empty()) return;
  ctx.simStatement(insert.sql);  // an insert the database will not take stops the step here, before any row
  for (const SimApParse& entry : ctx.agentKeys()) {
    // find returns the first matching row, so a second benefit of the same registration is never
    // written. A registration listed twice in the key list yields two identical rows.
    const auto found = selected.find({"MATRICULA"}, {entry.matricula});
    if (!found) continue;
    HeldRow row;
    row.insert = &insert;
    // The subject names the row in the report if it is refused.
    row.subject = "MATRICULA " + entry.matricula + " CPF " + entry.agent.cdcpfagent;
    // handleRowFault returns the lambda's value, so made is false only when setting a parameter
    // threw.
    const bool made = db::handleRowFault<std::exception>([&] {
      setKey(row, entry, documentType);
      setRow(row, Benefit{selected, *found});
      return true;
    }, [&](const std::exception& e) {
      reportUnwrittenRow(ctx, insert.table, row.subject, e);
      return false;
    });
    if (!made) continue;
    ctx.heldInserts().hold(std::move(row));
  }
  // Sends every row still held after the walk.
  ctx.heldInserts().flush();
}

void setBenefitRow(HeldRow& row, const Benefit& b) {
  row.setText("PARTIPOBENEFICIARIO", b.trimmed("TIPO_BENEFICIARIO"));
  row.setText("PARTIPOBENEFICIO", b.trimmed("TIPO_BENEFICIO"));
  setOptional(row, "PARDTCONCESSAO", b.date("DATA_CONCESSAO"));
  setOptional(row, "PARDTCESSACAO", b.date("DATA_CESSACAO"));
  row.setText("PARMOTIVOCESSACAO", b.trimmed("MOTIVO_CESSACAO"));
  row.setText("PARNUMACDREG", b.trimmed("NUMERO_ACORDO"));
  setOptional(row, "PARDTREGBENAPOS", b.date("DATA_REG_TCM"));
  row.setText("PARNUMPROCTCM", b.trimmed("NUMERO_PROC_TCM"));
}

void setPensionRow(HeldRow& row, const Benefit& b) {
  row.setText("PARTIPODEPENDENCIA", b.trimmed("TIPO_DEPENDENCIA"));
  row.setText("PARNUMCPFSEGURADO", b.trimmed("CPF_SEGURADO"));
  row.setText("PARNOMESEGURADO", b.trimmed("NOME_SEGURADO"));
  row.setText("PARDOCCOMPDEPECO", b.trimmed("DOC_DEP_ECONOMICA"));
  setOptional(row, "PARDTREGBENAPOS", b.date("DATA_REG_TCM"));
  setOptional(row, "PARDTCONCESSAO", b.date("DATA_CONCESSAO"));
  setOptional(row, "PARDTCESSACAO", b.date("DATA_CESSACAO"));
  row.setText("PARMOTIVOCESSACAO", b.trimmed("MOTIVO_CESSACAO"));
  row.setText("PARNUMACDREG", b.trimmed("NUMERO_ACORDO"));
  // DATA_REG_TCM feeds both DTREGBENAPOS and DTREGBENPENSTCM.
  setOptional(row, "PARDTREGBENPENSTCM", b.date("DATA_REG_TCM"));
  row.setText("NUMPROCTCM", b.trimmed("NUMERO_PROC_TCM"));
}

}  // namespace

void generateBenefits(RunContext& ctx) {
  // Static, because each held row keeps a pointer to this HeldInsert until the flush.
  static const HeldInsert insert{"SIMBS", kInsertBs, std::nullopt};
  writeRows(ctx, kSelectBenefits, insert, "973", setBenefitRow);
}

void generatePensioners(RunContext& ctx) {
  static const HeldInsert insert{"SIMPN", kInsertPn, std::nullopt};
  writeRows(ctx, kSelectPensions, insert, "974", setPensionRow);
}

}  // namespace gen
