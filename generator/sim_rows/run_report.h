// What a run did to each SIM table: rows written, rows summed into a stored row, and
// rows the database refused, telling the refusals the rules expect (a key that is
// already filed) from all others, which are kept with their reason.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace gen {

struct TableCounts {
  long written = 0;
  long summed = 0;
  long refusedByKey = 0;
  long refusedOther = 0;
};

struct Refusal {
  std::string table;
  std::string subject;  // the agent or item it concerned
  std::string reason;   // the database's message, kept as the detail
  std::string explanation;  // what was refused and what to fix, in Portuguese (refusal_explanation.h)
};

class RunReport {
 public:
  void written(const std::string& table) { counts_[table].written++; }
  void summed(const std::string& table) { counts_[table].summed++; }
  // A refused row: byKey for a key already filed (counted only), any other kept with
  // the database's reason and the explanation an operator reads.
  void refused(const std::string& table, bool byKey, std::string subject, std::string reason,
               std::string explanation = {});
  // The run stopped on a failure of the machine or the connection and nothing it wrote
  // was kept: every table counts zero rows written and summed from here on, and reason
  // says what failed. The refusals stay, as what the database said about those rows.
  void nothingKept(std::string reason);

  // The competence's rows that the SIM tables held before the run (per table) and
  // what the run did with them: "none" (there were none), "added", "replaced" or
  // "cancelled".
  void storedMonth(std::vector<std::pair<std::string, long>> rows, std::string action) {
    storedRows_ = std::move(rows);
    storedAction_ = std::move(action);
  }
  const std::vector<std::pair<std::string, long>>& storedRows() const { return storedRows_; }
  const std::string& storedAction() const { return storedAction_; }

  // A row's place in the run's order of attempts. A row held back takes its place
  // when it is queued and reports its refusal later with refusedAt: the list of
  // refusals stays in the order the rows were attempted.
  long nextPlace() { return ++places_; }
  long lastPlace() const { return places_; }
  void refusedAt(long place, const std::string& table, bool byKey, std::string subject, std::string reason,
                 std::string explanation = {});

  // The run stopped at the row of `place` (a held row's own fault found after later
  // rows were counted): every refusal placed after it is forgotten, as a row never
  // attempted, and a table left with nothing counted leaves the report. Refusals placed
  // at or before the last settledUpTo are not looked at (their places are not kept).
  void discardAfter(long place);
  // No stop can come at or before `place` any more: the places of the refusals counted
  // by key up to it are forgotten (those of the other refusals stay with them).
  void settledUpTo(long place);

  const std::map<std::string, TableCounts>& counts() const { return counts_; }
  const std::vector<Refusal>& refusals() const { return refusals_; }
  // Why nothing of the run was kept; empty when the run's rows are durable.
  const std::string& notKeptReason() const { return notKeptReason_; }

 private:
  std::map<std::string, TableCounts> counts_;
  std::vector<Refusal> refusals_;
  std::vector<long> placeOf_;  // beside refusals_, ascending
  // Refusals by key placed after settled_, by place and table: what discardAfter undoes.
  std::vector<std::pair<long, std::string>> unsettledByKey_;
  long settled_ = 0;
  long places_ = 0;
  std::vector<std::pair<std::string, long>> storedRows_;
  std::string storedAction_;
  std::string notKeptReason_;
};

}  // namespace gen
