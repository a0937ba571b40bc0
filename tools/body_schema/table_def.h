// Definitions of database tables as data, and the DDL that creates them.
//
// The body's database (payroll tables and SIM tables) is described once, here, as
// column lists; the DDL, the sample body and the tests all read these definitions, so
// a column's type is written down in one place only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace schema {

// Column types as a dialect-1 database holds them. Date is DATE, which in dialect 1
// is a timestamp; Numeric15_2 is NUMERIC(15,2), which dialect 1 stores as a double.
enum class Type { Char, Varchar, Date, Double, Numeric15_2, Integer };

struct Column {
  std::string name;  // upper case, as the catalogue stores it
  Type type = Type::Varchar;
  int length = 0;    // characters (= bytes, character set NONE) for Char and Varchar
  bool notNull = false;

  bool isText() const { return type == Type::Char || type == Type::Varchar; }
};

// A named list of columns: a primary key, unique keys or a plain index.
struct Key {
  std::string name;
  std::vector<std::string> columns;
};

struct Table {
  std::string name;  // full name, suffix included
  std::vector<Column> columns;
  Key primaryKey;            // no columns: no primary key
  std::vector<Key> uniques;  // UNIQUE constraints
  std::vector<Key> indexes;  // plain (non-unique) indexes, for the generators' lookups

  // The column of that name (without regard to case), or nullptr.
  const Column* find(std::string_view column) const;
};

// Firebird's limit on the length of a name (tables, columns, constraints, indexes).
inline constexpr std::size_t kMaxNameLength = 31;

// The statements that create the table: CREATE TABLE with its columns and key
// constraints, then one CREATE INDEX per plain index. Each without a terminating ';'.
// Throws std::invalid_argument when a name is longer than kMaxNameLength, a key names
// a column the table lacks, or a key column is not NOT NULL.
std::vector<std::string> ddlOf(const Table& table);

// The SQL type text of a column ("CHAR(3)", "DOUBLE PRECISION", ...).
std::string typeText(const Column& column);

}  // namespace schema
