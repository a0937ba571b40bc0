// The four checks of a competence month, each adding its findings to the result.
// They only read the SIM tables (through the SIM connection) and the last run's
// refusals; none writes anything.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "check/check_result.h"
#include "sim/agent_key.h"
#include "sim/competence.h"
#include "sim_rows/run_report.h"

namespace db {
class Connection;
class Statement;
}

namespace gen::check {

// Who an agent key names, from the month's AP rows: for the rows of the other
// records that carry only the key.
struct AgentInfo {
  std::string registration, name;
};
// By the agent key's text (sim::AgentKey::text).
using AgentIndex = std::map<std::string, AgentInfo>;
AgentIndex loadAgents(db::Connection& sim, const std::string& am);

void checkTotals(db::Connection& sim, const std::string& am, CheckResult& result);

// The stored month as a whole: rows where the payroll has agents (payrollAgents: the
// agents the payroll files this month, when known), the records no month is without,
// and the runs the run journal says the rows come from.
void checkStoredMonth(db::Connection& sim, const std::string& am, std::optional<long long> payrollAgents,
                      CheckResult& result);

// Another check that reads the month's rows of some tables as the values pass fetches
// them (`select *` of the table), so that each table is read once for both.
class RowReader {
 public:
  virtual ~RowReader() = default;
  // The tables it reads, in the order it must see them (the values pass reads them first).
  virtual std::vector<std::string_view> tables() const = 0;
  // Before the first row of a table it reads, with the open statement (its columns).
  virtual void beginTable(std::string_view table, const db::Statement& rows) = 0;
  virtual void row(std::string_view table, const db::Statement& rows) = 0;
};

// Cross-records: the rows of every record that names an agent (AF, CR, DS, BS, PN)
// against the AP rows of their agents, each CR row against its AF item, each AF item
// code against the month's IR list. Reads SIMAF, SIMCR, SIMDS, SIMBS, SIMPN, then
// SIMIR; findings() after the last row.
class CrossRecords : public RowReader {
 public:
  CrossRecords(db::Connection& sim, const AgentIndex& agents);
  std::vector<std::string_view> tables() const override;
  void beginTable(std::string_view table, const db::Statement& rows) override;
  void row(std::string_view table, const db::Statement& rows) override;
  std::vector<Finding> findings();

 private:
  db::Connection& sim_;
  const AgentIndex& agents_;
  std::vector<int> columns_;                      // of the table being read (see columnsRead)
  sim::AgentKeyColumns keyColumns_{};             // the agent key's, the first of columns_
  std::unordered_set<std::string> afItems_;       // agent key + item code of every AF row
  std::map<std::string, long> afCodes_;           // item code -> AF rows
  // Agents without AP, by table + agent key: the finding, and for AF whether any of
  // its rows is of the main payroll (payroll type ending in N).
  std::map<std::string, Finding> missingAgents_;
  std::map<std::string, bool> inMainPayroll_;
  std::vector<Finding> crFindings_;
  std::set<std::string> irCodes_;
};

// The organ and unit pairs a month's rows may name, as the accounting program's
// organs file (.220) lists them: (CDORGAO, CDUNIDADE), trimmed.
using OrganUnits = std::set<std::pair<std::string, std::string>>;

// The competence's rows of every record: every field by the court's layout, the
// values the month fixes (municipality: the court's code of the municipality, the
// sixth argument; organs: the pairs the month was generated with, nullptr when the
// month takes them from the payroll's own departments), the court's rules. With also, the rows of its tables reach it in
// the same pass. The findings keep the order of the court's records whatever order
// the tables are read in. This pass is the check's one read of the tables' rows.
void checkValues(db::Connection& sim, const sim::Competence& competence, const std::string& municipality,
                 const OrganUnits* organs, const AgentIndex& agents, CheckResult& result, RowReader* also = nullptr);
void checkRefusals(const std::vector<Refusal>& refusals, CheckResult& result);

// "no cadastro da pessoa na folha": where a value comes from (sim::ColumnInfo::source),
// after "em" as Portuguese joins them.
std::string inSource(std::string_view source);

// "1.234,56": a money value as the page and the messages show it.
std::string money(double value);

}  // namespace gen::check
