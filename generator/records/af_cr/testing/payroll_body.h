// Test fixtures of the payroll-item generator: a body database with a standard month
// (departments, bond types, positions, the summary events), agents added by
// registration, the item-class file, and a run context prepared as the generation run
// prepares it, with readers of the SIM rows written.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "run/run_context.h"
#include "run/testing/test_body.h"

namespace gen::testing {

// Texts as fixture values.
inline FixtureValue txt(const char* value) { return std::string(value); }
inline FixtureValue txt(const std::string& value) { return value; }

class PayrollBody {
 public:
  // The month JAN and the extra payrolls of layout, each with the standard tables:
  //  departments 001/000 (organ "05"), 001/002 (unit "07", STATUSORC "O"),
  //  002/001 (unit "09", STATUSORC "E"), 003/001 (NAOENVTRIB "T");
  //  bond types "01" (filed, form "1", kind "A", SITFUNC "1", TRIBUNAL "T",
  //  incidence "P"), "02" (filed, kind "E", SITFUNC "2", incidence "I"), "03" (not
  //  filed); position "0001" with 30 hours;
  //  the summary events K1..K9, W1..W9, Y1..Y5 (earnings "1O"/"P", deductions "2 "/"D").
  explicit PayrollBody(std::vector<std::string> extraSuffixes = {});

  BodyDatabase& body() { return body_; }
  db::Connection& setup() { return body_.setup(); }

  // An active event in RVQ010 + suffix (FLAGS and NATUREZA as given in extra).
  void event(const std::string& suffix, const std::string& code, FixtureRow extra = {});
  // Changes columns of rows of a table: "update TABLE set ... where CONDITION".
  void update(const std::string& table, const FixtureRow& values, const std::string& condition);

  // An agent: the person row in RVQ001JAN (once per registration; the first call's
  // columns count) and in RVQ001 of the payroll suffix for an extra payroll, department 001/002, bond "01", TCM "F", position "0001", decree
  // " 12 ", hours "40", CPF "111" + registration; and its active payroll row in
  // RVQDXX02 + payrollSuffix. extra columns override.
  void agent(const std::string& registration, FixtureRow person = {}, FixtureRow payroll = {},
             const std::string& payrollSuffix = "JAN");

  // A movement of the registration in RVQ017 (a leave: CODFOL = the leave type).
  void movement(const std::string& registration, const std::string& codFol, const char* from, const char* to,
                FixtureRow extra = {});

  // The item-class file SIM.240 beside the database, rows of (CDSECRETA, CDSETOR,
  // CDVINCULO, CDITEMREMU, CLASSIITEM).
  void classFile(const std::vector<std::vector<std::string>>& rows);
  // The organ file SIM.220, rows of (CDSECRETA, CDSETOR, CDORGAO, CDUNIDADE).
  void organFile(const std::vector<std::vector<std::string>>& rows);

 private:
  void standardTables(const std::string& suffix);
  BodyDatabase body_;
  std::set<std::string> monthPersons_;
};

// A value of a SIM row read back: NULL, or its text and (for numeric columns) number.
struct Cell {
  bool null = true;
  std::string text;
  double number = 0;
};
using SimRow = std::map<std::string, Cell>;

// A run context prepared as the run does it (start-up, then the lookup sets), over
// the body, with the recording front end.
class PayrollRun {
 public:
  explicit PayrollRun(PayrollBody& body, const std::map<int, std::string>& args = {});

  // generatePayrollItems for the main payroll (kind "0") or an extra one.
  void main(const std::string& year = "2024");
  void extra(const std::string& kind, const std::string& suffix, const std::string& year = "2024");

  // Rows of a SIM table matching a condition (statement text), ordered by the given
  // columns.
  std::vector<SimRow> rows(const std::string& table, const std::string& condition = "1 = 1",
                           const std::string& orderBy = "1");
  // The SIMAF row of the item code for the registration's CPF ("111" + registration)
  // and payroll type; std::nullopt when there is none.
  std::optional<SimRow> af(const std::string& itemCode, const std::string& registration = "1");
  std::optional<SimRow> cr(const std::string& itemCode, const std::string& registration = "1");
  long count(const std::string& table, const std::string& condition = "1 = 1");

  RecordingUi ui;
  gen::RunContext ctx;
};

}  // namespace gen::testing
