// A small body for the agent-record tests: one filed department, bond and position,
// agents added with the columns a case changes, and a run of generateAgents with the
// run's own start-up and preparation, whose rows are then read back by column name.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "run/run_context.h"
#include "run/testing/test_body.h"

namespace gen::testing {

// A row read back: column name (upper case) -> text, std::nullopt for NULL.
using ResultRow = std::map<std::string, std::optional<std::string>>;

// Columns and their values, for a fixture row.
using Columns = FixtureRow;

class AgentsBody {
 public:
  // The reference rows: departments 001/000 (organ code "02..."), 001/001 ("05..."),
  // both filed, and 002/001 not filed; bond "01" filed (SITFUNC "1", FORM_INGRE "2",
  // REL_SERV_PUB "3", REG_JURI "4", REG_PREV "5") and "02" not filed; position "0001"
  // ("PROFESSOR", CBO "231205", position data "XXXN", hours "30"); the client row with
  // MES_INICIO_RPPS "1".
  AgentsBody();

  BodyDatabase& database() { return body_; }
  db::Connection& setup() { return body_.setup(); }
  void insert(const std::string& table, const Columns& row) { insertRow(body_.setup(), table, row); }

  // Adds an agent: the personnel row (registration, CPF cpfOf(registration), name,
  // department 001/001, bond "01", position "0001", TCM "F", the other columns
  // filled) with person overrides, and its payroll row (ATIVO "T") with payroll
  // overrides. An override whose value is NULL leaves the column NULL.
  void addAgent(const std::string& matricula, const Columns& person = {}, const Columns& payroll = {});

  // Writes the accounting program's organ/unit file (".220" beside the database, as
  // path mode "0" finds it): rows of CDSECRETA, CDSETOR, CDORGAO, CDUNIDADE.
  void writeOrganFile(const std::vector<std::array<std::string, 4>>& rows);

  // Runs start-up, preparation and generateAgents as the run does, then commits.
  // Returns false when the call stopped with RunStopped; other errors propagate.
  bool run(const std::map<int, std::string>& argumentOverrides = {});

  // Rows per block of the held inserts for the next runs (the run's own choice when unset).
  void setRowsPerBatch(int rows) { rowsPerBatch_ = rows; }

  RunContext& context() { return *ctx_; }
  RecordingUi& ui() { return ui_; }

  // Rows of a select on a fresh connection, every column as text or NULL.
  std::vector<ResultRow> rows(const std::string& sql);
  // The SIMAP rows of a registration (MATRMUNICI), in AM, organ, unit order.
  std::vector<ResultRow> simapOf(const std::string& matricula);

 private:
  BodyDatabase body_;
  RecordingUi ui_;
  std::unique_ptr<RunContext> ctx_;
  std::optional<int> rowsPerBatch_;
};

// The value of a column of a row read back ("<NULL>" for NULL, "<absent>" when the row
// lacks the column), for readable comparisons.
std::string valueOf(const ResultRow& row, const std::string& column);

// The CPF addAgent gives a registration: "CPF" + registration, zero-filled to 11.
std::string cpfOf(const std::string& matricula);

// A date value for fixture rows.
db::DateTime date(int year, int month, int day);

}  // namespace gen::testing
