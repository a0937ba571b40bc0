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

struct Finding {
  CheckId check = CheckId::StoredMonth;
  std::string code;          // what is wrong, for programs and tests: "fp-total-differs", ...
  bool information = false;  // allowed by the rules: listed apart, not a problem
  std::string table;         // the SIM table of the row ("SIMAF")
  std::string registration, cpf, name, item, value;  // as far as the row tells them
  std::string problem;       // what is wrong, in Portuguese
  std::string fix;           // what to do about it, in Portuguese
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

  long problems(CheckId check) const;     // findings that are not information
  long information(CheckId check) const;  // findings listed as information
  long problems() const;                  // of all checks
  bool clean() const { return problems() == 0; }
};

// The short summary for standard output: one line per check with its number of
// problems, or "ok" where there is none.
std::string summaryText(const CheckResult& result);

}  // namespace gen::check
