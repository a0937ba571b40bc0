// A value of a source row's column that the rows may lack. Real bodies' databases
// come from many years of the payroll product: a table may miss a column that a later
// version added. The column is looked up once, when the query opens; its absence fails
// only where a rule reads the value, with the layer's message naming the column, so
// that each rule fails exactly as reading the column there would.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "fb/error.h"
#include "fb/statement.h"

namespace db {

template <typename T>
class ColumnValue {
 public:
  ColumnValue() = default;
  ColumnValue(T value) : value_(std::move(value)) {}  // NOLINT: a present value reads as itself

  // A value of a column the rows do not have; why is the message reading it throws.
  static ColumnValue missing(std::shared_ptr<const std::string> why) {
    ColumnValue v;
    v.why_ = std::move(why);
    return v;
  }

  bool present() const { return !why_; }
  // The value; throws db::Error when the column is missing.
  const T& get() const {
    if (why_) throw Error(*why_);
    return value_;
  }
  operator const T&() const { return get(); }  // NOLINT: read where a rule reads the column

 private:
  T value_{};
  std::shared_ptr<const std::string> why_;
};

// The position of a column in rows, looked up once: -1 and the message of its absence
// when rows lack it.
struct ColumnPosition {
  int index = -1;
  std::shared_ptr<const std::string> missing;

  ColumnPosition() = default;
  ColumnPosition(const Statement& rows, const std::string& name) : index(rows.columnIndex(name)) {
    if (index < 0) missing = std::make_shared<const std::string>("Column '" + name + "' not found in: " + rows.sql());
  }

  ColumnValue<std::string> text(const Statement& rows) const {
    return index < 0 ? ColumnValue<std::string>::missing(missing) : ColumnValue<std::string>(rows.asText(index));
  }
  ColumnValue<double> number(const Statement& rows) const {
    return index < 0 ? ColumnValue<double>::missing(missing) : ColumnValue<double>(rows.asNumber(index));
  }
  // The column's index; throws db::Error when rows lack it.
  int required() const {
    if (index < 0) throw Error(*missing);
    return index;
  }
};

}  // namespace db
