// A prepared statement with named parameters (":NAME", matched without regard to
// case; a name may appear more than once) and, for selects, a cursor over its rows.
//
// Parameters start NULL and keep their value between executions until set again or
// cleared. Columns are read the way the payroll product's datasets read them:
// as text NULL is empty and CHAR values keep their trailing blanks; as a number or
// integer NULL is 0; as a date NULL stays empty (std::nullopt).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fb/connection.h"
#include "fb/datetime.h"

namespace db {

namespace detail {
struct StatementState;
}

// How a column's values are best kept when copied: as text, integer, number or date.
enum class ColumnKind { Text, Integer, Number, Date };

// How the database described the place of a parameter when it prepared the
// statement: for a value written to a column, that column's type.
struct DescribedType {
  ColumnKind kind = ColumnKind::Text;
  unsigned length = 0;  // bytes: a text's width; a number's storage (2, 4 or 8)
  int scale = 0;        // negative: digits after the point of an exact number
};

// A parameter as the statement last sent it, with its described place: read only
// after the database refused the statement, to tell which value did not fit.
struct BoundParameter {
  std::string name;    // upper case
  std::string column;  // the column it writes (INSERT's column list, UPDATE's SET); empty otherwise
  enum class Kind { Null, Text, Number, Date } kind = Kind::Null;
  std::string text;    // the value as text: numbers with '.', dates "dd/mm/yyyy hh:mm:ss"
  double number = 0;   // the value of a Number
  DescribedType described;
};

class Statement {
 public:
  // Prepares sql in the connection's dialect. Throws db::Error on a bad statement.
  Statement(Connection& connection, std::string_view sql);
  Statement(Statement&&) noexcept;
  Statement& operator=(Statement&&) noexcept;
  ~Statement();

  // Parameters. Setting a name the statement does not have throws db::Error.
  void setText(std::string_view name, std::string_view value);
  void setDouble(std::string_view name, double value);
  void setInteger(std::string_view name, std::int64_t value);
  void setDate(std::string_view name, const DateTime& value);
  void setNull(std::string_view name);
  void clearParameters();  // every parameter NULL
  bool hasParameter(std::string_view name) const;
  const std::vector<std::string>& parameterNames() const;  // distinct, upper case, in first-use order
  // Every place of the statement with the value it holds now (see BoundParameter).
  std::vector<BoundParameter> boundParameters() const;

  // Runs a statement that returns no rows; returns the number of rows it changed. A
  // write that waits for a row another connection holds tells the connection's
  // LockWaitHandler every kLockWaitPeriodSeconds and goes on waiting while it agrees.
  // The wait is told from the database's answers only (its status, and for a key
  // refusal whether a row with the key is visible), never from the time a refusal took.
  long execute();

  // Opens the cursor (closing an open one first); next() moves to the next row and
  // returns false after the last. A statement that is not a select throws db::Error.
  void open();
  bool next();
  void close();

  // Opens, reads the first row and keeps the cursor there: true when there is one.
  bool openFirst();

  // Columns of the current row. Names are matched without regard to case (the
  // column's alias when it has one). An unknown name throws db::Error.
  int columnCount() const;
  const std::string& columnName(int index) const;
  int columnIndex(std::string_view name) const;  // -1 when absent
  ColumnKind columnKind(int index) const;
  bool isNull(int index) const;
  std::string asText(int index) const;
  double asNumber(int index) const;          // text that is not a number: ConversionError
  std::int64_t asInteger(int index) const;   // text that is not an integer: ConversionError
  std::optional<DateTime> asDate(int index) const;

  bool isNull(std::string_view name) const { return isNull(column(name)); }
  std::string asText(std::string_view name) const { return asText(column(name)); }
  double asNumber(std::string_view name) const { return asNumber(column(name)); }
  std::int64_t asInteger(std::string_view name) const { return asInteger(column(name)); }
  std::optional<DateTime> asDate(std::string_view name) const { return asDate(column(name)); }

  // The index of a column that must exist.
  int column(std::string_view name) const;

  const std::string& sql() const;

 private:
  long executeOnce();
  // After a key refusal of this insert: true when no row holding any unique key of the
  // table with this row's values is visible to the statement's transaction, so that the
  // refusing key is another transaction's uncommitted write.
  bool refusedKeyIsHeldElsewhere();
  std::unique_ptr<detail::StatementState> state_;
};

// Reads text as an integer the way the payroll product does: blanks around allowed,
// an optional sign, digits only. Throws ConversionError.
std::int64_t parseInteger(std::string_view text);
// Reads text as a number ('.' or ',' as decimal separator). Throws ConversionError.
double parseNumber(std::string_view text);
// Shortest text that reads back as the same double, with '.'.
std::string formatNumber(double value);

}  // namespace db
