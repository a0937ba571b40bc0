/*
 * Answers, per agent, whether a registration has a termination movement (CODFOL "22") and writes
 * the agent's SIMDS row for the competence month. The constructor reads two registration sets: one
 * for any period, and one for the month taken from ctx.args(). It also prepares both per-agent
 * queries, so a refused movement query stops the run at once. any() answers from the any-period
 * set when the set holds an answer, and otherwise runs kHasTermination. writeRow skips agents the
 * month set rules out, reads the first movement row, binds every SIMDS column and, when tryInsert
 * stores the row, appends the agent's key entry to ctx.simApParses.
 */
#include "termination.h"

#include <exception>
#include <optional>

#include "error.h"
#include "routines.h"
#include "run_context.h"
#include "text.h"

namespace gen {

namespace {

// The per-agent fallback of any(). The constructor also prepares it, to probe whether the database
// accepts it.
const char* const kHasTermination = "SELECT * FROM RVQ017 WHERE MATRICULA = :MATRICULA AND CODFOL = \"22\"";

const char* const kMovementQuery =
    "SELECT RVQ017.MATRICULA, RVQ017.ANOREF, RVQ017.MESREF, RVQ017.TIPODECRMOV, RVQ017.DTDECRMOV, "
    "RVQ017.NUMDECMOV, RVQ017.DTINICIO, RVQ017.CODTRIB, RVQ017.DTPUBLICMOV, RVQ017.CPFPENSION FROM RVQ017  "
    "WHERE MATRICULA = :MATRICULA  AND  CODFOL='22' AND  ANOREF = :ANOREF AND MESREF = :MESREF "
    "ORDER BY ANOREF, MESREF, MATRICULA";

// Eighteen columns; writeRow sets the document type to "952", and PARDTREFDOC takes the same
// key.am as PARAM.
const char* const kInsertDs =
    "INSERT INTO SIMDS (AM, TPDOCUMENT, CDTCMCE, DTVERORCA, CDORGAO, CDUNIDADE, CDCPFAGENT, FRMINGRESS, "
    "TIPOVINCUL, NUEXPENOME, NUEXPEDESL, TPDESLIGA, TPEXPEDESL, DTEXPEDESL, DTPBEXDESL, CDCPFPENSI, NOMEPENSIO, "
    "DTREFDOC) VALUES (:PARAM, :PARTPDOCUMENT, :PARCDTCMCE, :PARDTVERORCA, :PARCDORGAO, :PARCDUNIDADE, "
    ":PARCDCPFAGENT, :PARFRMINGRESS, :PARTIPOVINCUL, :PARNUEXPENOME, :PARNUEXPEDESL, :PARTPDESLIGA, "
    ":PARTPEXPEDESL, :PARDTEXPEDESL, :PARDTPBEXDESL, :PARCDCPFPENSI, :PARNOMEPENSIO, :PARDTREFDOC)";

// An absent date leaves the parameter unset rather than writing an empty text.
void setDate(db::Statement& st, const char* name, const std::optional<db::DateTime>& date) {
  if (date) st.setText(name, date->yyyymmdd());
}

}  // namespace

Terminations::Terminations(RunContext& ctx)
    : anyPeriod_(RegistrationSet::read(ctx.payroll(), "RVQ017", "MATRICULA",
                                       "SELECT MATRICULA FROM RVQ017 WHERE CODFOL = '22'")),
      ofMonth_(RegistrationSet::read(ctx.payroll(), "RVQ017", "MATRICULA",
                                     "SELECT MATRICULA FROM RVQ017 WHERE CODFOL = '22' AND ANOREF = :ANOREF AND "
                                     "MESREF = :MESREF",
                                     [&ctx](db::Statement& st) {
                                       // The month set's query is bound to the competence year and
                                       // month before it is read.
                                       st.setText("ANOREF", ctx.args().compYear());
                                       st.setText("MESREF", ctx.args().compMonth());
                                     })) {
  // A look-up the database refuses fails for each agent it is asked for: left to it.
  try {
    // Only preparing the statement matters here: a refusal shows up as a non-machine exception.
    ctx.payrollStatement(kHasTermination);
  } catch (const db::MachineFailure&) {
    throw;  // the machine's or the connection's failure: the run stops
  } catch (const std::exception&) {
    // With the any-period set reset, any() stops answering from memory for the look-up the
    // database refuses.
    anyPeriod_ = RegistrationSet();
  }
  // Prepared now: a movement query the database refuses stops the run even in a month
  // where no agent has a movement to read.
  ctx.payrollStatement(kMovementQuery);
}

// contains gives an optional answer; only an answer that is present is taken from memory.
bool Terminations::any(RunContext& ctx, const std::string& matricula) const {
  if (const auto found = anyPeriod_.contains(matricula)) return *found;
  db::Statement& query = ctx.payrollStatement(kHasTermination);
  query.setText("MATRICULA", matricula);
  // openFirst is true when at least one row exists. close frees the shared statement for the next
  // agent's call.
  const bool found = query.openFirst();
  query.close();
  return found;
}

void Terminations::writeRow(RunContext& ctx, const AgentKey& key, const std::string& matricula) const {
  // The comparison holds only when the set answers a plain false. An unknown answer (nullopt) is
  // not equal to false, so the query still runs.
  if (ofMonth_.contains(matricula) == false) return;  // the movement query would select no row
  db::Statement& movement = ctx.payrollStatement(kMovementQuery);
  movement.setText("MATRICULA", matricula);
  movement.setText("ANOREF", ctx.args().compYear());
  movement.setText("MESREF", ctx.args().compMonth());
  // With no movement row, nothing is written and no key entry is added.
  if (!movement.openFirst()) return;  // a failing query propagates: the run stops with it
  // From here on the agent's DS row is built from the first movement only; any failure
  // drops the row.
  const std::string subject = "MATRICULA " + matricula + " CPF " + key.cdcpfagent;
  // A shared statement: clearing it keeps an unset optional column (codes, dates) from carrying
  // over the previous agent's value.
  db::Statement& insert = ctx.simStatement(kInsertDs);
  insert.clearParameters();
  try {
    // These reads sit inside the try, so a column that cannot be read drops the row instead of
    // stopping the run.
    const std::string tipoDecrMov = movement.asText("TIPODECRMOV");
    const std::string codTrib = movement.asText("CODTRIB");
    const std::string cpfPension = movement.asText("CPFPENSION");
    insert.setText("PARAM", key.am);
    insert.setText("PARTPDOCUMENT", "952");
    insert.setText("PARCDTCMCE", key.cdtcmce);
    insert.setText("PARDTVERORCA", key.dtverorca);
    insert.setText("PARCDORGAO", key.cdorgao);
    insert.setText("PARCDUNIDADE", key.cdunidade);
    insert.setText("PARCDCPFAGENT", key.cdcpfagent);
    insert.setText("PARFRMINGRESS", key.frmingress);
    insert.setText("PARTIPOVINCUL", key.tipovincul);
    insert.setText("PARNUEXPENOME", key.nuexpenome);
    insert.setText("PARNUEXPEDESL", text::trim(movement.asText("NUMDECMOV")));
    if (!text::isBlank(codTrib)) insert.setText("PARTPDESLIGA", codTrib);
    // Blank codes leave PARTPDESLIGA and PARTPEXPEDESL unset. A non-blank decree type is reduced
    // through pickCodeChar with "ADPC".
    if (!text::isBlank(tipoDecrMov)) insert.setText("PARTPEXPEDESL", pickCodeChar("ADPC", tipoDecrMov));
    setDate(insert, "PARDTEXPEDESL", movement.asDate("DTINICIO"));
    setDate(insert, "PARDTPBEXDESL", movement.asDate("DTPUBLICMOV"));
    // A blank pensioner CPF is written as a single blank rather than left unset.
    insert.setText("PARCDCPFPENSI", text::isBlank(cpfPension) ? std::string(" ") : cpfPension);
    const MemoryTable& dependants = ctx.lookups.pensionistas;
    const auto dependant = dependants.find({"MATRICULA"}, {movement.asText("MATRICULA")});
    // The first dependant with the movement's registration gives the name; with no dependant, a
    // single blank is written.
    insert.setText("PARNOMEPENSIO", dependant ? dependants.text(*dependant, "NOMEDEP") : std::string(" "));
    insert.setText("PARDTREFDOC", key.am);
  } catch (const db::MachineFailure&) {
    throw;  // the machine's or the connection's failure: the run stops
  } catch (const std::exception& e) {
    // The movement is closed on both paths, so the shared statement can be reopened for the next
    // agent.
    movement.close();
    reportUnwrittenRow(ctx, "SIMDS", subject, e);
    return;
  }
  movement.close();
  // Only a stored row adds the key entry.
  if (tryInsert(ctx, insert, "SIMDS", subject)) ctx.simApParses.push_back(keyEntry(key, matricula));
}

}  // namespace gen
