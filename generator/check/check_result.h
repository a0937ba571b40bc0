// What the check of a competence month found, as a value: every finding with the
// check it belongs to, the payroll groups' totals side by side, and who and when.
// Texts written by the check are UTF-8; values copied from the database (CPF, name,
// item, value) keep their 8-bit bytes and are converted only where they are shown.
#pragma once

#include <string>
#include <vector>

namespace gen::check {

// The five checks, in the order in which they are reported.
enum class CheckId { StoredMonth, Totals, CrossRecords, Values, Refusals };
inline constexpr CheckId kAllChecks[] = {CheckId::StoredMonth, CheckId::Totals, CheckId::CrossRecords, CheckId::Values,
                                         CheckId::Refusals};

// Portuguese title of a check ("Totais da folha (FP) e itens (AF)").
std::string checkTitle(CheckId check);
// Short English name for programs ("totals", "cross-records", "values", "refusals").
std::string checkKey(CheckId check);

// How much a finding weighs: a problem (the court or the export will reject it, or a
// value is lost), a warning (the court will see something odd that the rules
// produce), information (nothing the court will notice).
enum class Level { Problem, Warning, Information };
// "problema", "aviso", "informação"; for programs: "problem", "warning", "information".
std::string levelName(Level level);
std::string levelKey(Level level);

// An agent a finding touches, as far as the rows tell.
struct AgentRef {
  std::string registration, cpf, name;
  bool operator==(const AgentRef&) const = default;
};

struct Finding {
  CheckId check = CheckId::StoredMonth;
  std::string code;          // what is wrong, for programs and tests: "fp-total-differs", ...
  Level level = Level::Problem;
  std::string table;         // the SIM table(s) of the rows ("SIMAF", "SIMAF, SIMCR" once grouped)
  std::string registration, cpf, name;  // the first agent, as far as the row tells them
  std::vector<AgentRef> moreAgents;     // the other agents of one cause, in the order found
  std::string group;         // a payment group: "órgão 01, unidade 02, folha AN, emissão 05/01/2024"
  std::string field;         // the field's label ("data de posse"), never its column
  std::string item;          // an item code, or what else the row is told by
  std::string value;         // the value as the operator knows it (dd/mm/aaaa, 1.234,56)
  std::string problem;       // what is wrong, in Portuguese
  std::string fix;           // what to do about it, in Portuguese
  std::string detail;        // the database's or the export's own text, when there is one
  long agentCount() const;   // agents it touches (the first and moreAgents)
};

// One payment group (organ, unit, payroll type, emission date): the totals its FP
// row files and the sums of its AF rows by class, rounded to cents as the database
// rounds them. fpRows 0: no FP row; afRows 0: no AF row.
struct GroupTotals {
  std::string organ, unit, payrollType, emission;
  int fpRows = 0;
  long afRows = 0;
  double fp[3] = {0, 0, 0};  // TTPROVORCA, TTDEDUCOES, TTPROVEXTR (of the first FP row)
  double af[3] = {0, 0, 0};  // sums of the classes "O", blank, "E"
};

struct CheckResult {
  std::string competence;  // AM: year + month
  std::string bodyName;    // the body's name as the payroll database holds it (8-bit)
  std::string checkedAt;   // "dd/mm/aaaa hh:mm", local time
  bool refusalsChecked = false;  // false: no report of the last run was at hand
  std::vector<Finding> findings;
  std::vector<GroupTotals> groups;

  long problems(CheckId check) const;     // findings of the level problem
  long warnings(CheckId check) const;     // of the level warning
  long information(CheckId check) const;  // of the level information
  long problems() const;                  // of all checks
  long warnings() const;
  bool clean() const { return problems() == 0; }
};

// One cause, one finding: findings of the same check, code, level, field, value,
// item, problem and fix become one, listing every agent (and record) they touch, in
// the order first found.
void groupFindings(std::vector<Finding>& findings);

// The short summary for standard output: one line per check with its numbers of
// problems, warnings and information ("ok" where there is nothing), the total, then
// the findings one per line, problems first (record, agent or group, what is wrong,
// what to fix), at most `lines` of them followed by "e mais N — veja a página".
std::string summaryText(const CheckResult& result, std::size_t lines = 30);

// "20240301" -> "01/03/2024", "202403" -> "03/2024"; any other text as it is.
std::string dateText(const std::string& stored);

}  // namespace gen::check
