/*
 * Builds each agent's SIMDS row from the agent's first CODFOL '22' movement of the competence
 * month and holds it for batched sending. The constructor reads several things once: the
 * registrations with such a movement in any period, those in the month, and the month's movements
 * grouped by registration without trailing blanks. A per-agent query is used only where these
 * in-memory sets cannot answer. writeRow attaches a callback to the held row that records a second
 * key entry tied to the agent's current position in ctx.agentKeys(). placeSecondEntries later
 * merges those entries into the key list.
 */
#include "records/ap_ds_bs_pn/termination.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <variant>

#include "fb/error.h"
#include "fb/row_fault.h"
#include "sim_rows/held_inserts.h"
#include "run/code_text.h"
#include "run/run_context.h"
#include "text/text.h"

namespace gen {

namespace {

const char* const kHasTermination = "SELECT * FROM RVQ017 WHERE MATRICULA = :MATRICULA AND CODFOL = \"22\"";

const char* const kMovementQuery =
    "SELECT RVQ017.MATRICULA, RVQ017.ANOREF, RVQ017.MESREF, RVQ017.TIPODECRMOV, RVQ017.DTDECRMOV, "
    "RVQ017.NUMDECMOV, RVQ017.DTINICIO, RVQ017.CODTRIB, RVQ017.DTPUBLICMOV, RVQ017.CPFPENSION FROM RVQ017  "
    "WHERE MATRICULA = :MATRICULA  AND  CODFOL='22' AND  ANOREF = :ANOREF AND MESREF = :MESREF "
    "ORDER BY ANOREF, MESREF, MATRICULA";

const char* const kInsertDs =
    "INSERT INTO SIMDS (AM, TPDOCUMENT, CDTCMCE, DTVERORCA, CDORGAO, CDUNIDADE, CDCPFAGENT, FRMINGRESS, "
    "TIPOVINCUL, NUEXPENOME, NUEXPEDESL, TPDESLIGA, TPEXPEDESL, DTEXPEDESL, DTPBEXDESL, CDCPFPENSI, NOMEPENSIO, "
    "DTREFDOC) VALUES (:PARAM, :PARTPDOCUMENT, :PARCDTCMCE, :PARDTVERORCA, :PARCDORGAO, :PARCDUNIDADE, "
    ":PARCDCPFAGENT, :PARFRMINGRESS, :PARTIPOVINCUL, :PARNUEXPENOME, :PARNUEXPEDESL, :PARTPDESLIGA, "
    ":PARTPEXPEDESL, :PARDTEXPEDESL, :PARDTPBEXDESL, :PARCDCPFPENSI, :PARNOMEPENSIO, :PARDTREFDOC)";

// The month's terminations, for all agents at once; the same columns and conditions.
const char* const kMonthMovements =
    "SELECT RVQ017.MATRICULA, RVQ017.ANOREF, RVQ017.MESREF, RVQ017.TIPODECRMOV, RVQ017.DTDECRMOV, "
    "RVQ017.NUMDECMOV, RVQ017.DTINICIO, RVQ017.CODTRIB, RVQ017.DTPUBLICMOV, RVQ017.CPFPENSION FROM RVQ017 "
    "WHERE CODFOL = '22' AND ANOREF = :ANOREF AND MESREF = :MESREF";

// A stored read failure is rethrown here, so it surfaces inside the row-building fault handler of
// writeRow. A NULL date leaves the parameter unset, and the column is then sent as NULL.
void setDate(HeldRow& row, const char* name, const Movement::Date& date) {
  if (const auto* failure = std::get_if<std::exception_ptr>(&date)) std::rethrow_exception(*failure);
  if (const auto& value = std::get<std::optional<db::DateTime>>(date)) row.setText(name, value->yyyymmdd());
}

// The failure is captured instead of thrown, so a movement with an unreadable date can still be
// stored and fail only when its row is built. This gives the same refusal whether the movement
// came from the month's read or from its own query.
Movement::Date dateOf(const db::Statement& st, const char* column) {
  try {
    return st.asDate(column);
  } catch (const std::exception&) {
    return std::current_exception();
  }
}

}  // namespace

Terminations::Terminations(RunContext& ctx)
    : anyPeriod_(RegistrationSet::read(ctx.payroll(), "RVQ017", "MATRICULA",
                                       "SELECT MATRICULA FROM RVQ017 WHERE CODFOL = '22'")),
      ofMonth_(RegistrationSet::read(ctx.payroll(), "RVQ017", "MATRICULA",
                                     "SELECT MATRICULA FROM RVQ017 WHERE CODFOL = '22' AND ANOREF = :ANOREF AND "
                                     "MESREF = :MESREF",
                                     [&ctx](db::Statement& st) {
                                       st.setText("ANOREF", ctx.args().compYear());
                                       st.setText("MESREF", ctx.args().compMonth());
                                     })) {
  // A look-up the database refuses fails for each agent it is asked for: left to it.
  db::handleRowFault<std::exception>([&] {
    ctx.payrollStatement(kHasTermination);
  }, [&](const std::exception&) {
    // The set is replaced by a default-constructed one, so its answers no longer come from the
    // refused query's data.
    anyPeriod_ = RegistrationSet();
  });
  // Prepared now: a movement query the database refuses stops the run even in a month
  // where no agent has a movement to read.
  ctx.payrollStatement(kMovementQuery);
  db::handleRowFault<std::exception>([&] {
    // All of the month's movements are read in one query and grouped by registration.
    db::Statement st(ctx.payroll(), kMonthMovements);
    st.setText("ANOREF", ctx.args().compYear());
    st.setText("MESREF", ctx.args().compMonth());
    // Rows with a NULL registration are skipped. The key is trimmed of trailing blanks to match
    // the look-up in firstMovement.
    for (st.open(); st.next();)
      if (!st.isNull(0)) monthMovements_[std::string(withoutTrailingBlanks(st.asText(0)))].push_back(Movement::of(st));
    // Set only after the whole loop, so a failure part-way through the read leaves it false.
    movementsRead_ = true;
  }, [&](const std::exception&) {
    // The partial map is emptied, and movementsRead_ stays false.
    monthMovements_.clear();  // each agent's movements asked on their own
  });
}

Movement Movement::of(const db::Statement& st) {
  // The braced list follows the member order of Movement: matricula, tipoDecrMov, codTrib,
  // cpfPension, numDecMov, start, published.
  return {st.asText("MATRICULA"), st.asText("TIPODECRMOV"), st.asText("CODTRIB"),     st.asText("CPFPENSION"),
          st.asText("NUMDECMOV"), dateOf(st, "DTINICIO"),   dateOf(st, "DTPUBLICMOV")};
}

std::optional<Movement> Terminations::firstMovement(RunContext& ctx, const std::string& matricula) const {
  // contains yields an optional<bool>: false means no termination in the month, and nullopt means
  // the in-memory set cannot tell.
  const std::optional<bool> inMonth = ofMonth_.contains(matricula);
  if (inMonth == false) return std::nullopt;  // the movement query would select no row
  if (inMonth == true && movementsRead_) {
    // Only one movement: it is the first whatever the order. With more, which comes
    // first is the database's to say.
    const auto found = monthMovements_.find(withoutTrailingBlanks(matricula));
    // An agent with two movements in the month (for example, two act numbers A and B) falls
    // through to the query below.
    if (found != monthMovements_.end() && found->second.size() == 1) return found->second.front();
  }
  db::Statement& query = ctx.payrollStatement(kMovementQuery);
  query.setText("MATRICULA", matricula);
  query.setText("ANOREF", ctx.args().compYear());
  query.setText("MESREF", ctx.args().compMonth());
  if (!query.openFirst()) return std::nullopt;  // a failing query propagates: the run stops with it
  Movement first = Movement::of(query);
  // The cached statement is closed so the next agent can reuse it.
  query.close();
  return first;
}

bool Terminations::any(RunContext& ctx, const std::string& matricula) const {
  // A set that can answer gives the result directly; otherwise the registration is asked of the
  // database.
  if (const auto found = anyPeriod_.contains(matricula)) return *found;
  db::Statement& query = ctx.payrollStatement(kHasTermination);
  query.setText("MATRICULA", matricula);
  const bool found = query.openFirst();
  query.close();
  return found;
}

void Terminations::writeRow(RunContext& ctx, const AgentKey& key, const std::string& matricula) {
  const std::optional<Movement> movement = firstMovement(ctx, matricula);
  if (!movement) return;
  // From here on the agent's DS row is built from the first movement only; any failure
  // drops the row.
  static const HeldInsert insert{"SIMDS", kInsertDs, std::nullopt};
  HeldRow row;
  row.insert = &insert;
  row.subject = "MATRICULA " + matricula + " CPF " + key.agent.cdcpfagent;
  // An insert the database will not take stops the step at the first row, as when
  // each row went on its own.
  ctx.simStatement(kInsertDs);
  // handleRowFault yields the lambda's result: true when every parameter was set, false from the
  // handler after the refusal is reported.
  const bool made = db::handleRowFault<std::exception>([&] {
    const std::string& tipoDecrMov = movement->tipoDecrMov;
    const std::string& codTrib = movement->codTrib;
    const std::string& cpfPension = movement->cpfPension;
    row.setText("PARAM", key.am);
    row.setText("PARTPDOCUMENT", "952");
    row.setText("PARCDTCMCE", key.cdtcmce);
    row.setText("PARDTVERORCA", key.dtverorca);
    setAgentKeyParameters(row, key.agent);
    row.setText("PARNUEXPEDESL", text::trim(movement->numDecMov));
    if (!text::isBlank(codTrib)) row.setText("PARTPDESLIGA", codTrib);
    // Per the tests, a TIPODECRMOV of "2" gives "D" and "C" gives "P". A value that cannot be
    // converted throws and drops the row.
    if (!text::isBlank(tipoDecrMov)) row.setText("PARTPEXPEDESL", pickCodeChar("ADPC", tipoDecrMov));
    setDate(row, "PARDTEXPEDESL", movement->start);
    setDate(row, "PARDTPBEXDESL", movement->published);
    // A blank pensioner CPF is sent as a single space, not as NULL.
    row.setText("PARCDCPFPENSI", text::isBlank(cpfPension) ? std::string(" ") : cpfPension);
    const MemoryTable& dependants = ctx.lookups().pensionistas;
    const auto dependant = dependants.find({"MATRICULA"}, {movement->matricula});
    // With no matching dependant, the name is also a single space.
    row.setText("PARNOMEPENSIO", dependant ? dependants.text(*dependant, "NOMEDEP") : std::string(" "));
    row.setText("PARDTREFDOC", key.am);
    return true;
  }, [&](const std::exception& e) {
    reportUnwrittenRow(ctx, "SIMDS", row.subject, e);
    return false;
  });
  if (!made) return;
  // place is the size of agentKeys just after the agent's first entry was appended, so the second
  // entry belongs right after it. The callback copies the shared pointer and keeps the vector
  // alive until the row is written.
  row.onWritten = [entries = secondEntries_, place = ctx.agentKeys().size(), entry = keyEntry(key, matricula)] {
    entries->emplace_back(place, entry);
  };
  ctx.heldInserts().hold(std::move(row));
}

// Example: entries [a, b, c] with second entries {(1, a2), (3, c2)} become [a, a2, b, c, c2]. Each
// second entry goes before the entry at its place.
void Terminations::placeSecondEntries(std::vector<SimApParse>& entries) {
  if (secondEntries_->empty()) return;
  // The vector is moved out and then cleared, so secondEntries_ starts empty for the next step.
  std::vector<std::pair<std::size_t, SimApParse>> second = std::move(*secondEntries_);
  secondEntries_->clear();
  // A stable sort keeps entries with the same place in the order they were written.
  std::stable_sort(second.begin(), second.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<SimApParse> placed;
  placed.reserve(entries.size() + second.size());
  auto next = second.begin();
  // i runs through entries.size() inclusive, so second entries placed at the end are still
  // appended.
  for (std::size_t i = 0; i <= entries.size(); ++i) {
    for (; next != second.end() && next->first == i; ++next) placed.push_back(std::move(next->second));
    if (i < entries.size()) placed.push_back(std::move(entries[i]));
  }
  entries = std::move(placed);
}

}  // namespace gen
