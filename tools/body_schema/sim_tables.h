// The eight SIM tables that the generator fills and the export reads.
//
// Text columns are VARCHAR sized by the court's record layout and the export's field
// widths (SIMAP exactly as its own definition gives it), amounts DOUBLE PRECISION.
// The keys make a repeated record refuse itself, as the generators expect:
//   SIMAP  its first twelve columns (AM ... NUEXPENOME)
//   SIMDS, SIMPN  the agent key (AM, CDTCMCE, DTVERORCA, CDORGAO, CDUNIDADE,
//          CDCPFAGENT, FRMINGRESS, TIPOVINCUL, NUEXPENOME); SIMBS the same plus
//          TIPOBENEFICIARIO
//   SIMIR  (AM, CDITEMREMU)
//   SIMCR  (AM, CDORGAO, CDUNIDADE, CDCPFAGENT, FRMINGRESS, TIPOVINCUL, NUEXPENOME,
//          CDITEMREMU)
//   SIMAF  the eleven columns of the summing key (DTVERORCA, CDORGAO, CDUNIDADE,
//          DTCOMPFPAG, TPFOPAGAME, DTEMISFPAG, CDCPFAGENT, FRMINGRESS, TIPOVINCUL,
//          NUEXPENOME, CDITEMREMU)
//   SIMFP  SEQ (primary key) and (AM, TPFOPAGAME, DTEMISFPAG, CDORGAO, CDUNIDADE)
// Key columns are NOT NULL: a row whose key holds empty text is stored, one whose key
// holds NULL is refused.
#pragma once

#include <vector>

#include "body_schema/table_def.h"

namespace schema {

struct SimOptions {
  // Also create SECRETARIA, SETOR (VARCHAR(3)) and VINCULO (VARCHAR(2)) in SIMAF and
  // SIMCR. A real body lacks them until the payroll-item generator adds them; tests
  // that run other generators alone may want them from the start.
  bool withRunTimeColumns = false;
};

// SIMAP, SIMDS, SIMIR, SIMCR, SIMFP, SIMAF, SIMBS, SIMPN, in that order.
std::vector<Table> simTables(const SimOptions& options = {});

}  // namespace schema
