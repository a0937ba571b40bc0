// One line of a SIM text file, built from the current row of an open statement by a
// record's layout.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "sim/sim_records.h"
#include "fb/statement.h"

namespace gen::sim_export {

class RecordLine {
 public:
  // Binds the record's layout to the columns of rows (matched without regard to
  // case); rows must outlive this object. rppsFields: the payroll-totals lines end with
  // the five RPPS fields (Competence::carriesRpps) rather than 56 blanks; those columns are
  // read only then. A column that rows lacks throws db::Error naming it; a missing
  // fallback column only means no fallback.
  RecordLine(const sim::Record& record, const db::Statement& rows, bool rppsFields);

  // Whether the current row goes into the file: every row, except the payroll totals
  // whose TTPROVORCA is not greater than 0.
  bool wanted() const;

  // Appends the current row's line and its CR LF. Text moves byte for byte but for a
  // value's CR and LF bytes, which become blanks (one row, one line). A value that
  // does not read in its form (a number, an integer) or does not fit its field (an
  // amount or a rate past the field's digits) throws FieldValueError naming the
  // table, the row (rowNumber, counted from 1 in the order read, and the row's
  // identifying columns), the column and the value: nothing is cut silently.
  void appendTo(std::string& out, long rowNumber) const;

 private:
  struct BoundField {
    const sim::Field* field;
    int column;
    int fallback;  // -1: none
  };

  std::string textOf(const BoundField& f) const;
  void appendField(std::string& out, const BoundField& f, long rowNumber) const;
  // The column's number in form (numberFieldText); a refusal names the row.
  std::string checked(sim::FieldForm form, int column, long rowNumber) const;
  std::string valueText(int column) const;
  [[noreturn]] void failOn(int column, long rowNumber, const std::string& reason) const;
  void appendRppsTail(std::string& out, long rowNumber) const;

  const sim::Record& record_;
  const db::Statement& rows_;
  std::vector<BoundField> fields_;
  int budgetEarnings_ = -1;     // TTPROVORCA, for the payroll-totals filter
  std::vector<int> rppsColumns_;  // base, consigned, employer, beneficiary rate, employer rate
  std::vector<int> identifying_;  // columns that tell the row in a message
};

// A stored value that cannot be written in its field of the court's file.
class FieldValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace gen::sim_export
