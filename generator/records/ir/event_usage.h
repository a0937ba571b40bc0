// Whether an event of an event table is used in the month's payroll of the same
// suffix, so that the remuneration-item catalogue files it.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

namespace gen {

class RunContext;

// The usage check of one call of the catalogue generator, over the payroll table
// RVQDXX02 + suffix. Results are kept for the call: the payroll table does not change
// while the catalogue is written. Database errors propagate (the run stops with them).
// The month's totals of every summary column, and which of the codes Y0, Y6..Y9 the
// rows carry, are each read in one pass at their first use; when such a pass fails,
// each code is asked of the database alone, as it was, so that a failure shows only
// for a code that is asked.
class EventUsage {
 public:
  EventUsage(RunContext& ctx, std::string suffix) : ctx_(ctx), suffix_(std::move(suffix)) {}

  // True when the event is to be left out of the month:
  //  - a summary code (K1..K9, W1, W3..W9, Y1..Y5) whose column's month total is not
  //    above 0 (K3: neither VALEXTRAS's nor VALEXTRA1's total is);
  //  - a code that occurs in the text "Y0_Y6_Y7_Y8_Y9" that no payroll row carries in
  //    COD1..COD9 or COD11..COD35 (exact, untrimmed; COD10 is not compared);
  // every other code (W2, KI, KR, WI among them) is always used.
  bool notUsed(const std::string& code);

 private:
  bool totalNotAboveZero(const std::string& column);
  bool extraTotalsNotAboveZero();
  bool noRowCarries(const std::string& code);
  // The passes over the month: false when they failed (the per-code statements answer).
  bool loadTotals();
  bool loadCarriedCodes();

  RunContext& ctx_;
  std::string suffix_;
  std::map<std::string, bool> memo_;
  std::optional<std::map<std::string, double>> totals_;  // by column as spelled; empty map: the pass failed
  bool totalsRead_ = false;
  std::optional<std::set<std::string>> carriedCodes_;  // of kBatchCodes
  bool carriedRead_ = false;
};

}  // namespace gen
