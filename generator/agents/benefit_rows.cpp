/*
 * Builds the court's benefit rows (SIMBS, document type "973") and pensioner rows (SIMPN, "974")
 * from the payroll's BENEFICIO table. Each public entry point hands writeRows a select, an insert,
 * a table name, a document type and a row setter. writeRows loads the whole selection into a
 * MemoryTable once, then walks the key entries in ctx.simApParses. For each entry whose MATRICULA
 * has a selected row, it fills the one shared insert statement with the key columns (setKey) and
 * the row's columns (the setter), then calls tryInsert. A db::MachineFailure stops the run; any
 * other failure while binding drops only that entry's row and is reported.
 */
#include "benefit_rows.h"

#include <optional>

#include "error.h"
#include "memory_table.h"
#include "run_context.h"
#include "text.h"

namespace gen {

namespace {

// Beneficiary types "2" and "3" whose tax status starts as "G", or starts as "T" and ends as "G".
const char* const kSelectBenefits =
    "select * from BENEFICIO where TIPO_BENEFICIARIO IN (\"2\",\"3\") and  ((STATUS_TRIB_INICIO = \"G\") OR "
    "(STATUS_TRIB_INICIO = \"T\" AND STATUS_TRIB_FIM = \"G\"))";

// The same tax-status filter as kSelectBenefits, for beneficiary type "4" only.
const char* const kSelectPensions =
    "select * from BENEFICIO where TIPO_BENEFICIARIO = \"4\" and ((STATUS_TRIB_INICIO = \"G\") OR "
    "(STATUS_TRIB_INICIO = \"T\" AND STATUS_TRIB_FIM = \"G\"))";

// Nineteen columns; the first ten and the last are bound by setKey, the other eight by
// setBenefitRow. Parameter names are passed to setText without the colon.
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
  // A reference: a Benefit must not outlive its table. In writeRows it is a temporary made inside
  // the loop, while the selected table lives for the whole call.
  const MemoryTable& table;
  std::size_t row;

  std::string trimmed(std::string_view column) const { return text::trim(table.text(row, column)); }
  // The date as yyyymmdd; NULL when it reads as day zero ("18991230"), a null date
  // included.
  std::optional<std::string> date(std::string_view column) const {
    // table.column turns the column name into the index that table.date takes.
    const std::optional<db::DateTime> d = table.date(row, table.column(column));
    // A null date is formatted as a default DateTime, so it goes through the same day-zero
    // comparison as a stored day-zero date. For example, a null DATA_CESSACAO ends as nullopt and
    // its parameter is left unset.
    std::string formatted = d ? d->yyyymmdd() : db::DateTime{}.yyyymmdd();
    if (formatted == "18991230") return std::nullopt;
    return formatted;
  }
};

// Binds the ten key columns that SIMBS and SIMPN share, plus the reference date. documentType is
// "973" or "974", and PARDTREFDOC takes the same entry.am as PARAM.
void setKey(db::Statement& insert, const SimApParse& entry, const char* documentType) {
  insert.setText("PARAM", entry.am);
  insert.setText("PARTPDOCUMENT", documentType);
  insert.setText("PARCDTCMCE", entry.cdtcmce);
  insert.setText("PARDTVERORCA", entry.dtverorca);
  insert.setText("PARCDORGAO", entry.cdorgao);
  insert.setText("PARCDUNIDADE", entry.cdunidade);
  insert.setText("PARCDCPFAGENT", entry.cdcpfagent);
  insert.setText("PARFRMINGRESS", entry.frmingress);
  insert.setText("PARTIPOVINCUL", entry.tipovincul);
  insert.setText("PARNUEXPENOME", entry.nuexpenome);
  insert.setText("PARDTREFDOC", entry.am);
}

// An absent value leaves the parameter as clearParameters left it in writeRows.
void setOptional(db::Statement& insert, const char* name, const std::optional<std::string>& value) {
  if (value) insert.setText(name, *value);
}

using RowSetter = void (*)(db::Statement&, const Benefit&);

// Walks the key list: the first selected row of each entry's registration is written.
void writeRows(RunContext& ctx, const char* selectSql, const char* insertSql, const char* table,
               const char* documentType, RowSetter setRow) {
  // Runs on the payroll connection. A failing select propagates out of writeRows before any row is
  // written.
  db::Statement select(ctx.payroll(), selectSql);
  const MemoryTable selected = MemoryTable::load(select);
  // With no selected row, the SIM insert is never prepared.
  if (selected.empty()) return;
  // One statement is reused for every entry, so its parameters must be cleared before each row.
  db::Statement& insert = ctx.simStatement(insertSql);
  for (const SimApParse& entry : ctx.simApParses) {
    // find gives the first row with the entry's registration. Two entries with the same MATRICULA
    // would each write that row.
    const auto row = selected.find({"MATRICULA"}, {entry.matricula});
    if (!row) continue;
    const std::string subject = "MATRICULA " + entry.matricula + " CPF " + entry.cdcpfagent;
    // Without this, a date left unset for this row would keep the previous entry's value.
    insert.clearParameters();
    try {
      setKey(insert, entry, documentType);
      setRow(insert, Benefit{selected, *row});
    } catch (const db::MachineFailure&) {
      throw;  // the machine's or the connection's failure: the run stops
    } catch (const std::exception& e) {
      // The row is counted in the run's report and the loop moves on without an insert.
      reportUnwrittenRow(ctx, table, subject, e);
      continue;
    }
    // tryInsert's result is not used here, so a stored row adds nothing to ctx.simApParses.
    tryInsert(ctx, insert, table, subject);
  }
}

// The eight SIMBS columns that come from the benefit row.
void setBenefitRow(db::Statement& insert, const Benefit& b) {
  insert.setText("PARTIPOBENEFICIARIO", b.trimmed("TIPO_BENEFICIARIO"));
  insert.setText("PARTIPOBENEFICIO", b.trimmed("TIPO_BENEFICIO"));
  setOptional(insert, "PARDTCONCESSAO", b.date("DATA_CONCESSAO"));
  setOptional(insert, "PARDTCESSACAO", b.date("DATA_CESSACAO"));
  insert.setText("PARMOTIVOCESSACAO", b.trimmed("MOTIVO_CESSACAO"));
  insert.setText("PARNUMACDREG", b.trimmed("NUMERO_ACORDO"));
  setOptional(insert, "PARDTREGBENAPOS", b.date("DATA_REG_TCM"));
  insert.setText("PARNUMPROCTCM", b.trimmed("NUMERO_PROC_TCM"));
}

// DATA_REG_TCM is bound twice: once as PARDTREGBENAPOS and once as PARDTREGBENPENSTCM.
void setPensionRow(db::Statement& insert, const Benefit& b) {
  insert.setText("PARTIPODEPENDENCIA", b.trimmed("TIPO_DEPENDENCIA"));
  insert.setText("PARNUMCPFSEGURADO", b.trimmed("CPF_SEGURADO"));
  insert.setText("PARNOMESEGURADO", b.trimmed("NOME_SEGURADO"));
  insert.setText("PARDOCCOMPDEPECO", b.trimmed("DOC_DEP_ECONOMICA"));
  setOptional(insert, "PARDTREGBENAPOS", b.date("DATA_REG_TCM"));
  setOptional(insert, "PARDTCONCESSAO", b.date("DATA_CONCESSAO"));
  setOptional(insert, "PARDTCESSACAO", b.date("DATA_CESSACAO"));
  insert.setText("PARMOTIVOCESSACAO", b.trimmed("MOTIVO_CESSACAO"));
  insert.setText("PARNUMACDREG", b.trimmed("NUMERO_ACORDO"));
  setOptional(insert, "PARDTREGBENPENSTCM", b.date("DATA_REG_TCM"));
  insert.setText("NUMPROCTCM", b.trimmed("NUMERO_PROC_TCM"));
}

}  // namespace

// SIMBS rows, document type "973".
void generateBenefits(RunContext& ctx) { writeRows(ctx, kSelectBenefits, kInsertBs, "SIMBS", "973", setBenefitRow); }

void generatePensioners(RunContext& ctx) {
  writeRows(ctx, kSelectPensions, kInsertPn, "SIMPN", "974", setPensionRow);
}

}  // namespace gen
