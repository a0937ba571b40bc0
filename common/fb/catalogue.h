// The database's catalogue, read in one place: whether a table or a column exists, a
// table's columns (their kinds, lengths and what they accept) and its unique keys, as
// the system tables hold them. Names are compared as the catalogue stores them (upper
// case unless created quoted); the names returned are trimmed. Each function is one
// round trip on the connection's transaction, so it sees the connection's own changes;
// errors of the database propagate (db::Error). Nothing is cached here: callers that
// ask again within a run keep what they read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace db {

class Connection;

bool tableExists(Connection& connection, std::string_view table);
bool columnExists(Connection& connection, std::string_view table, std::string_view column);

// RDB$FIELD_TYPE values.
enum ColumnType : int {
  kSmallintType = 7,
  kIntegerType = 8,
  kDateType = 12,
  kCharType = 14,
  kBigintType = 16,
  kDoubleType = 27,
  kTimestampType = 35,
  kVarcharType = 37,
};

// A column as the catalogue describes it.
struct CatalogueColumn {
  std::string name;
  int type = 0;        // a ColumnType (or another RDB$FIELD_TYPE)
  int length = 0;      // characters of a text; bytes of any other kind
  int precision = 0;   // digits of an exact number; 0 when not declared
  int scale = 0;       // negative: digits after the point
  int charset = 0;     // 0 none, 2 ASCII, ...
  int collation = 0;   // 0 the character set's default
  bool checked = false;   // a check of its own (the domain's validation)
  bool computed = false;  // not stored
  bool nullable = true;

  bool isText() const { return type == kCharType || type == kVarcharType; }
  // Text of the database's plain character set (none or ASCII, default collation): it
  // compares and stores bytes, padded with blanks.
  bool isPlainText() const { return isText() && (charset == 0 || charset == 2) && collation == 0; }
};

// The table's columns in their order; empty for a table the catalogue lacks.
std::vector<CatalogueColumn> readColumns(Connection& connection, std::string_view table);

// A primary key, unique constraint or unique index.
struct UniqueKey {
  std::string constraint;            // empty for a unique index without a constraint
  std::string index;
  std::vector<std::string> columns;  // in order; empty for a key on an expression
  bool active = true;
};

// The table's unique keys ordered by index name.
std::vector<UniqueKey> readUniqueKeys(Connection& connection, std::string_view table);

// Whether anything besides the unique keys can refuse an insert into the table: an
// active trigger (checks are triggers too) or a foreign key.
bool hasTriggersOrForeignKeys(Connection& connection, std::string_view table);

}  // namespace db
