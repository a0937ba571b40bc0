/*
 * Supports the fault tests. addEarlierFiling commits one row each to SIMAP and SIMDS before a run,
 * and midGauge picks a progress line at which to cut a run short. wholeOrAbsent then checks the
 * rows read afterwards against two other readings, one taken before the run and one after a
 * complete run, all as DatabaseRows from database_rows.
 */
#include "support/fault_checks.h"

#include <algorithm>
#include <regex>
#include <set>

#include "fb/connection.h"
#include "fb/statement.h"
#include "fb/testing/test_database.h"

namespace reliability {

void addEarlierFiling(const std::filesystem::path& database) {
  db::Connection c = db::Connection::attach(db::testing::paramsFor(db::testing::Engine::Embedded, database));
  c.execute(
      "insert into SIMAP (AM, TPDOCUMENT, CDTCMCE, DTVERORCA, CDORGAO, CDUNIDADE, CDCPFAGENT, PISPASEP, TIPOPISPASEP, "
      "FRMINGRESS, TIPOVINCUL, NUEXPENOME, NOMEAGENTE, DTREFDOC) values ('202312', '951', '063', '202300', '01', "
      "'001', '00000000191', '12345678901', '1', '1', '1', '0001/2023', 'AGENTE DE DEZEMBRO', '202312')");
  c.execute(
      "insert into SIMDS (AM, TPDOCUMENT, CDTCMCE, DTVERORCA, CDORGAO, CDUNIDADE, CDCPFAGENT, FRMINGRESS, TIPOVINCUL, "
      "NUEXPENOME, TPDESLIGA, DTREFDOC) values ('202312', '952', '063', '202300', '01', '01', '00000000191', '1', "
      "'1', '0001/2023', '1', '202312')");
  // Committing here makes these rows part of the before reading, whose SIM rows wholeOrAbsent
  // requires to survive.
  c.commit();
}

bool midGauge(const std::string& line, const std::string& code) {
  static const std::regex gauge(R"(^(\w+) ([0-9]+)/([0-9]+)$)");
  std::smatch m;
  if (!std::regex_match(line, m, gauge) || m[1].str() != code) return false;
  // Example: "AP 371/3709" gives 3710 >= 3709 and 371 < 3709, so true. "AP 370/3709" gives 3700,
  // short of a tenth, and "AP 3709/3709" is at the end; both give false.
  const long position = std::stol(m[2].str()), maximum = std::stol(m[3].str());
  return position * 10 >= maximum && position < maximum;
}

std::vector<std::string> wholeOrAbsent(const DatabaseRows& before, const DatabaseRows& complete,
                                       const DatabaseRows& after) {
  std::vector<std::string> problems;
  const auto& sim = simTableNames();
  // Only the tables of before are walked, so a table that appears only in after raises no problem
  // here.
  for (const auto& [table, beforeRows] : before) {
    const auto found = after.find(table);
    if (found == after.end()) {
      problems.push_back(table + " is gone");
      continue;
    }
    const TableRows& afterRows = found->second;
    const bool isSim = std::find(sim.begin(), sim.end(), table) != sim.end();
    if (!isSim && table != "BENEFICIO") {
      if (afterRows != beforeRows) problems.push_back(table + " changed, though no run writes it");
      continue;
    }
    // A row is acceptable when it was there before or when a complete run writes it; a row text
    // that matches neither counts as foreign.
    std::set<std::string> allowed(beforeRows.begin(), beforeRows.end());
    if (auto c = complete.find(table); c != complete.end()) allowed.insert(c->second.begin(), c->second.end());
    long foreign = 0;
    for (const std::string& row : afterRows)
      if (!allowed.count(row)) ++foreign;
    if (foreign > 0) problems.push_back(table + ": " + std::to_string(foreign) + " row(s) neither before nor complete");
    if (isSim) {
      const std::set<std::string> present(afterRows.begin(), afterRows.end());
      for (const std::string& row : beforeRows)
        if (!present.count(row)) problems.push_back(table + ": a row committed before the run is gone");
    } else if (afterRows.size() != beforeRows.size()) {
      problems.push_back(table + ": " + std::to_string(beforeRows.size()) + " rows before, " +
                         std::to_string(afterRows.size()) + " after");
    }
  }
  return problems;
}

}  // namespace reliability
