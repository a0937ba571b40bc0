/*
 * Defines how a SIMAP row is bound and handed on for insertion. Index i of a SimapValues array,
 * kSimapColumns[i] and the i-th parameter of the insert statement all refer to the same column.
 * insertSimapRow does not write anything itself: it binds the texts to a HeldRow and passes it to
 * the run's held inserts. Refusals by key therefore surface only when those are flushed.
 */
#include "records/ap_ds_bs_pn/simap_row.h"

#include <stdexcept>

#include "fb/error.h"
#include "sim_rows/held_inserts.h"
#include "run/run_context.h"

namespace gen {

// Uses a linear search over kSimapColumns. An unknown name throws std::out_of_range, and for the
// constants in managers.cpp that happens while they are being initialised.
std::size_t simapColumn(std::string_view name) {
  for (std::size_t i = 0; i < kSimapColumns.size(); ++i)
    if (kSimapColumns[i] == name) return i;
  throw std::out_of_range("SIMAP has no column " + std::string(name));
}

// Built once on first use. The column list must keep the order of kSimapColumns, because
// parameters are bound by the names derived from that order.
const std::string& simapInsertSql() {
  static const std::string sql =
      "INSERT INTO SIMAP (AM, TPDOCUMENT, CDTCMCE, DTVERORCA, CDORGAO, CDUNIDADE, CDCPFAGENT, PISPASEP, "
      "TIPOPISPASEP, FRMINGRESS, TIPOVINCUL, NUEXPENOME, TPEXPENOME, DTEXPENOME, TIPOAMPARO, NUMEAMPARO, "
      "DATAAMPARO, DTPBAMPARO, DTPOSSE, MATRMUNICI, SITUAFUNCI, REGIMEJURI, REGIMEPREV, CODCBO, CDCARGAGEN, "
      "CARHORSEMA, NUIDENTAGE, SGORGEXAGE, TITELEIAGE, STCIVILAGE, GRINSTRAGE, SEXOAGENTE, NOMEAGENTE, NOMEMAE, "
      "NOMEPAI, ENDEREAGEN,FONEAGENTE, DTNASCAGEN, NUMDEP, DTREFDOC, NOMECARGO) VALUES (:PARAM, :PARTPDOCUMENT, "
      ":PARCDTCMCE, :PARDTVERORCA, :PARCDORGAO, :PARCDUNIDADE, :PARCDCPFAGENT, :PARPISPASEP, :PARTIPOPISPASEP, "
      ":PARFRMINGRESS, :PARTIPOVINCUL, :PARNUEXPENOME, :PARTPEXPENOME, :PARDTEXPENOME, :PARTIPOAMPARO, "
      ":PARNUMEAMPARO, :PARDATAAMPARO, :PARDTPBAMPARO, :PARDTPOSSE, :PARMATRMUNICI, :PARSITUAFUNCI, "
      ":PARREGIMEJURI, :PARREGIMEPREV, :PARCODCBO, :PARCDCARGAGEN, :PARCARHORSEMA, :PARNUIDENTAGE, "
      ":PARSGORGEXAGE, :PARTITELEIAGE, :PARSTCIVILAGE, :PARGRINSTRAGE, :PARSEXOAGENTE, :PARNOMEAGENTE, "
      ":PARNOMEMAE, :PARNOMEPAI, :PARENDEREAGEN, :PARFONEAGENTE, :PARDTNASCAGEN, :PARNUMDEP, :PARDTREFDOC, "
      ":PARNOMECARGO)";
  return sql;
}

bool insertSimapRow(RunContext& ctx, const SimapValues& values, const std::string& subject) {
  // The first column is bound as "PARAM", matching :PARAM in the SQL. Every other column uses
  // "PAR" plus its name, for example "PARCDORGAO".
  static const auto parameterNames = [] {
    std::array<std::string, kSimapColumnCount> names;
    for (std::size_t i = 0; i < kSimapColumnCount; ++i)
      names[i] = i == 0 ? std::string("PARAM") : "PAR" + std::string(kSimapColumns[i]);
    return names;
  }();
  // Static, so the pointer stored in each held row stays valid for as long as any row is held.
  static const HeldInsert insert{"SIMAP", simapInsertSql(), std::nullopt};
  HeldRow row;
  row.insert = &insert;
  row.subject = subject;
  row.values.reserve(kSimapColumnCount);
  // An empty optional is skipped and its parameter left unset. Only a db::Error from setText is
  // caught here, and it drops the whole row.
  try {
    for (std::size_t i = 0; i < kSimapColumnCount; ++i)
      if (values[i]) row.setText(parameterNames[i], *values[i]);
  } catch (const db::Error& e) {  // a value the layer cannot pass
    reportUnwrittenRow(ctx, "SIMAP", subject, e);
    return false;
  }
  // Returning true means the row was queued, not written. A key refusal can still follow at the
  // flush.
  ctx.heldInserts().hold(std::move(row));
  return true;
}

}  // namespace gen
