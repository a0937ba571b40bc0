/*
 * Counts, reports and clears the rows a competence already holds in the SIM tables. Counting runs
 * one COUNT per table in sim::records() order, keeping zero counts; the warning and refusal texts
 * list only the tables with rows. A replacement deletes the competence's rows through the sim
 * connection and resets the benefit marks through the payroll connection.
 */
#include "run/stored_month.h"

#include "run/run_context.h"
#include "fb/catalogue.h"
#include "fb/statement.h"
#include "sim/sim_records.h"
#include "text/text.h"

namespace gen {

// For a month with three SIMIR rows and one SIMAF row the sum is 4.
long StoredMonth::total() const {
  long sum = 0;
  for (const auto& [table, count] : rows) sum += count;
  return sum;
}

StoredMonth countStoredMonth(RunContext& ctx) { return countStoredMonth(ctx.sim(), ctx.args().competence().am()); }

StoredMonth countStoredMonth(db::Connection& sim, const std::string& am) {
  StoredMonth stored;
  stored.am = am;
  for (const sim::Record& record : sim::records()) {
    const std::string table(record.table);
    // The table name comes from the records list and is spliced into the text; the competence goes
    // in as the :AM parameter.
    db::Statement st(sim, "SELECT COUNT(*) FROM " + table + " WHERE AM = :AM");
    st.setText("AM", stored.am);
    // COUNT(*) always returns one row, so the result of openFirst is not needed.
    st.openFirst();
    stored.rows.emplace_back(table, static_cast<long>(st.asInteger(0)));
  }
  return stored;
}

namespace {

// "SIMIR 3, SIMAF 1": the tables that hold rows, with their counts.
std::string storedCounts(const StoredMonth& stored) {
  std::string counts;
  for (const auto& [table, count] : stored.rows) {
    // Zero counts are skipped and the separator goes only between kept entries, so no leading
    // comma appears.
    if (count == 0) continue;
    if (!counts.empty()) counts += ", ";
    counts += table + " " + std::to_string(count);
  }
  return counts;
}

}  // namespace

std::string storedMonthWarning(const StoredMonth& stored) {
  return "A competência " + text::cp1252ToUtf8(stored.am) + " já tem linhas gravadas nas tabelas do S.I.M (" +
         storedCounts(stored) + "). Substituir: as linhas desta competência são apagadas e geradas de novo. Somar: os valores desta geração "
         "serão somados aos já gravados. Cancelar: nada é gravado.";
}

std::string storedMonthRefusal(const StoredMonth& stored) {
  return "A competência " + text::cp1252ToUtf8(stored.am) + " já tem linhas gravadas nas tabelas do S.I.M (" +
         storedCounts(stored) +
         "). Nada foi gravado. Para gerar o mês de novo no lugar delas, use --replace-month; para somar os valores "
         "desta geração aos já gravados, use --add-to-month.";
}

const std::vector<std::string>& monthChoices() {
  // Built once on first call; its index order follows MonthChoice's values.
  static const std::vector<std::string> choices = {"Substituir", "Somar", "Cancelar"};
  return choices;
}

std::vector<std::pair<std::string, long>> replaceStoredMonth(RunContext& ctx) {
  const std::string am = ctx.args().competence().am();
  std::vector<std::pair<std::string, long>> removed;
  for (const sim::Record& record : sim::records()) {
    const std::string table(record.table);
    db::Statement st(ctx.sim(), "DELETE FROM " + table + " WHERE AM = :AM");
    st.setText("AM", am);
    removed.emplace_back(table, st.execute());
  }
  // The mark reset runs only where BENEFICIO exists.
  if (db::tableExists(ctx.payroll(), "BENEFICIO")) {
    for (const char* side : {"INICIO", "FIM"}) {
      const std::string status = std::string("STATUS_TRIB_") + side, month = std::string("AM_TRIB_") + side;
      // Per side, a "T" mark of this competence becomes "G" with a NULL month. Example: end
      // "T"/202401 with start "T"/202312, replaced for 202401, keeps its start and gets end
      // "G"/NULL.
      db::Statement st(ctx.payroll(), "UPDATE BENEFICIO SET " + status + " = 'G', " + month + " = NULL WHERE " + status +
                                          " = 'T' AND " + month + " = :AM");
      st.setText("AM", am);
      st.execute();
    }
  }
  return removed;
}

}  // namespace gen
