// The steps of the payroll totals, each a routine of its own that catches its own
// failures: it shows its warning (caption "Zantro Ririvida", warning icon) and gives
// back 0 (or no group) in place of what it could not read, so that the run goes on.
// Per-group statements are prepared once per run (RunContext::simStatement); every
// value goes in as a parameter. Everything runs on the SIM connection.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace gen {
class RunContext;
}

namespace gen::totals {

// The warnings of the steps, as the users know them.
inline constexpr const char* kCaption = "Zantro Ririvida";
inline constexpr const char* kGroupsMessage = "Não foi possível carregar <JUNÇÃO> AF para gerar o FP";
inline constexpr const char* kClassSumMessage =
    "Não foi possível totalizar os valores de <REMUNERAÇÃO>, contate a Zantro Ririvida!";
inline constexpr const char* kRppsSumMessage = "Não foi possível totalizar os valores de <RPPS>, contate a Zantro Ririvida!";
inline constexpr const char* kRatesMessage =
    "Não foi possível carregar as informações do <PERCENTUAL PATRONAL E ALÍQUOTA>, contate a Zantro Ririvida!";
inline constexpr const char* kCeilingMessage =
    "Não foi possível totalizar os valores de <Valor Teto Remuneratório Municipal>, contate a Zantro Ririvida!";

// Characters first..first+count-1 (counted from 1) of text, as many as it holds:
// empty when text is shorter than first.
std::string copyChars(const std::string& text, std::size_t first, std::size_t count);

// A payment group: a distinct (JUNCAO, DTEMISFPAG) of the month's SIMAF rows. JUNCAO
// holds organ (characters 1-2), unit (3-4) and payroll type (5-6); a shorter JUNCAO is
// split by the same positions, whatever they hold.
struct PaymentGroup {
  std::string juncao;
  std::string dtemisfpag;
  std::string organ() const { return copyChars(juncao, 1, 2); }
  std::string unit() const { return copyChars(juncao, 3, 2); }
  std::string payrollType() const { return copyChars(juncao, 5, 2); }
};

// The month's payment groups ordered by JUNCAO, then DTEMISFPAG. When the list
// cannot be read: the warning, and no group.
std::vector<PaymentGroup> openPaymentGroups(RunContext& ctx, const std::string& am);

// The scheme's rates from the first row of RVQD9930<suffix> (0 when it has none).
// When they cannot be read: the warning, and both 0.
struct RppsRates {
  double employer = 0;     // PERC_VAL_PAT_PREV
  double beneficiary = 0;  // ALIQUOTA
};
RppsRates loadRppsRates(RunContext& ctx, const std::string& suffix);

// SALARIO of the first position of rvq005<suffix> whose trimmed TCMDADOS is "A" or
// "C" (0 when none). When it cannot be read: the warning, and 0.
double municipalCeiling(RunContext& ctx, const std::string& suffix);

// The group's amounts of one class (CLASSIITEM compared by the database's rules, so
// the class " " also takes the rows stored with empty text), summed and rounded to 2
// decimals by the database; 0 when there are none. On failure: the warning, and 0.
double sumItemsByClass(RunContext& ctx, const PaymentGroup& group, const std::string& am, const std::string& itemClass);

// The group's RPPS sums over the distinct (MATRICULA, base, consigned, employer)
// combinations of its rows of one class; 0 for a sum without rows. On failure: the
// warning, and all three 0.
struct RppsSums {
  double base = 0;       // VLR_BASE_CP_RPPS
  double consigned = 0;  // VLR_CONSIG_RPPS
  double employer = 0;   // VLR_CP_PATR_RPPS
};
RppsSums sumRppsValues(RunContext& ctx, const PaymentGroup& group, const std::string& am, const std::string& itemClass);

// The sums of every payment group of the month, read with one grouped statement per
// kind instead of one per group, and looked up per group. A sum the month's statements
// cannot give unambiguously (the statement failed, or two of its groups differ only by
// trailing blanks, which the per-group conditions would take together) is asked of the
// database per group as before: sumItemsByClass / sumRppsValues, with their warnings.
class MonthSums {
 public:
  // Reads the class sums (rounded to 2 decimals by the database, as sumItemsByClass)
  // of every group and class, and the RPPS sums of every group for rppsClass (summed in
  // the order the per-group statement sums them: that of its distinct rows).
  void load(RunContext& ctx, const std::string& am, const std::string& rppsClass);

  // What sumItemsByClass / sumRppsValues would give for the group.
  double itemsByClass(RunContext& ctx, const PaymentGroup& group, const std::string& am,
                      const std::string& itemClass) const;
  RppsSums rpps(RunContext& ctx, const PaymentGroup& group, const std::string& am) const;

 private:
  // Organ, unit, payroll type, issue date and class, without trailing blanks.
  using Key = std::array<std::string, 5>;
  static Key keyOf(const PaymentGroup& group, const std::string& itemClass);

  bool classSumsLoaded_ = false, rppsLoaded_ = false;
  std::string rppsClass_;
  std::map<Key, double> classSums_;
  std::map<Key, RppsSums> rppsSums_;
  std::set<Key> ambiguous_;  // asked per group
};

// One SIMFP row, with SEQ one more than the greatest SEQ in the table (1 when empty).
struct PayrollTotal {
  double budgetEarnings = 0;  // class "O"
  double deductions = 0;      // blank class
  double extraEarnings = 0;   // class "E"
  RppsSums rpps;
};
// The SEQ the next SIMFP row takes. The greatest SEQ is read from the table for the
// first row, then counted on: the run holds the body (one generation at a time), so
// meanwhile only its own inserts change SIMFP, and the greatest SEQ is the last one
// stored. A refused row consumes no number. Through a server this saves a round trip
// per payment group. A SEQ column that is not an integer (its greatest value need not
// be the last one stored) is read before every row.
class NextSeq {
 public:
  // The number for the next row. Errors of the database propagate.
  std::int64_t take(RunContext& ctx);
  void stored(std::int64_t seq) {
    if (counting_) known_ = seq + 1;
  }

 private:
  bool counting_ = false;
  std::optional<std::int64_t> known_;
};

// Writes the row; any failure (reading SEQ, the insert) drops it without a message
// and is counted in the run's report. Sets ctx.linha / ctx.linha2 to the RPPS column
// and parameter lists before building the statement. True when the row was stored.
//   year, month: the competence (AM = year + month, DTVERORCA = year + "00").
bool insertPayrollTotal(RunContext& ctx, const std::string& year, const std::string& month, const PaymentGroup& group,
                        const PayrollTotal& total, const RppsRates& rates, double ceiling, NextSeq& nextSeq);

}  // namespace gen::totals
