// One line of a SIM text file, built from the current row of an open statement by a
// record layout.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "sim_record_layouts.h"
#include "statement.h"

namespace gen::sim_export {

// A value of the current row that cannot be written in its field (an amount out of
// range, a number that does not read as one): names the column and the value as
// stored, with the reason.
class FieldValueError : public std::runtime_error {
 public:
  FieldValueError(std::string column, std::string value, const std::string& reason)
      : std::runtime_error("coluna " + column + ", valor \"" + value + "\": " + reason),
        column_(std::move(column)),
        value_(std::move(value)) {}
  const std::string& column() const noexcept { return column_; }
  const std::string& value() const noexcept { return value_; }

 private:
  std::string column_, value_;
};

class RecordLine {
 public:
  // Binds layout to the columns of rows (matched without regard to case); rows must
  // outlive this object. rppsFields: the payroll-totals lines end with the five RPPS
  // fields (competence years after 2014) rather than 56 blanks; those columns are
  // read only then. A column that rows lacks throws db::Error naming it; a missing
  // fallback column only means no fallback.
  RecordLine(const RecordLayout& layout, const db::Statement& rows, bool rppsFields);

  // Whether the current row goes into the file: every row, except the payroll totals
  // whose TTPROVORCA is not greater than 0.
  bool wanted() const;

  // Appends the current row's line and its CR LF. Text moves byte for byte but for a
  // value's CR and LF bytes, which become blanks (one row, one line); a value
  // that does not read in its form (a number, an integer) or an amount out of range
  // throws FieldValueError naming the column and the value.
  void appendTo(std::string& out) const;

 private:
  struct BoundField {
    const Field* field;
    int column;
    int fallback;  // -1: none
  };

  std::string textOf(const BoundField& f) const;
  void appendField(std::string& out, const BoundField& f) const;
  void appendRppsTail(std::string& out) const;

  const RecordLayout& layout_;
  const db::Statement& rows_;
  std::vector<BoundField> fields_;
  int budgetEarnings_ = -1;     // TTPROVORCA, for the payroll-totals filter
  std::vector<int> rppsColumns_;  // base, consigned, employer, beneficiary rate, employer rate
};

}  // namespace gen::sim_export
