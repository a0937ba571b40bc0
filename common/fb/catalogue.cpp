/*
 * Answers questions about a table from the system tables, one Statement per call, with table and
 * column names bound as parameters. tableExists and columnExists look for a matching row in
 * RDB$RELATION_FIELDS. readColumns joins each column to its RDB$FIELDS entry, readUniqueKeys folds
 * index segments into keys, and hasTriggersOrForeignKeys adds two counts.
 */
#include "fb/catalogue.h"

#include "fb/statement.h"
#include "text/text.h"

namespace db {

bool tableExists(Connection& connection, std::string_view table) {
  Statement st(connection,
               "select first 1 RDB$RELATION_NAME from RDB$RELATION_FIELDS where RDB$RELATION_NAME = :NAME");
  st.setText("NAME", table);
  // Found only when a row comes back with a non-blank name, so a table with no column rows counts
  // as absent.
  return st.openFirst() && !text::isBlank(st.asText(0));
}

bool columnExists(Connection& connection, std::string_view table, std::string_view column) {
  Statement st(connection,
               "select first 1 RDB$FIELD_NAME from RDB$RELATION_FIELDS where RDB$RELATION_NAME = :TNAME "
               "and RDB$FIELD_NAME = :FNAME");
  st.setText("TNAME", table);
  st.setText("FNAME", column);
  return st.openFirst() && !text::isBlank(st.asText(0));
}

std::vector<CatalogueColumn> readColumns(Connection& connection, std::string_view table) {
  // COALESCE turns missing catalogue values into 0 and prefers the length in characters to the
  // byte length; the column's own collation comes before its domain's. nullable needs neither
  // column nor domain to carry a NULL_FLAG, so CODE char(5) not null reads as length 5, not
  // nullable.
  Statement st(connection,
               "SELECT RF.RDB$FIELD_NAME, F.RDB$FIELD_TYPE, COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH), "
               "COALESCE(F.RDB$FIELD_PRECISION, 0), COALESCE(F.RDB$FIELD_SCALE, 0), "
               "COALESCE(F.RDB$CHARACTER_SET_ID, 0), COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID, 0), "
               "IIF(F.RDB$VALIDATION_BLR IS NULL, 0, 1), IIF(F.RDB$COMPUTED_BLR IS NULL, 0, 1), "
               "IIF(COALESCE(RF.RDB$NULL_FLAG, 0) = 0 AND COALESCE(F.RDB$NULL_FLAG, 0) = 0, 1, 0) "
               "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
               "WHERE RF.RDB$RELATION_NAME = :TABLE_NAME ORDER BY RF.RDB$FIELD_POSITION");
  st.setText("TABLE_NAME", table);
  std::vector<CatalogueColumn> columns;
  for (st.open(); st.next();) {
    CatalogueColumn c;
    // Catalogue names come padded with blanks, hence the trim.
    c.name = text::trim(st.asText(0));
    c.type = static_cast<int>(st.asInteger(1));
    c.length = static_cast<int>(st.asInteger(2));
    c.precision = static_cast<int>(st.asInteger(3));
    c.scale = static_cast<int>(st.asInteger(4));
    c.charset = static_cast<int>(st.asInteger(5));
    c.collation = static_cast<int>(st.asInteger(6));
    c.checked = st.asInteger(7) != 0;
    c.computed = st.asInteger(8) != 0;
    c.nullable = st.asInteger(9) != 0;
    columns.push_back(std::move(c));
  }
  return columns;
}

std::vector<UniqueKey> readUniqueKeys(Connection& connection, std::string_view table) {
  // Returns one row per index segment, ordered by index and then position; the LEFT JOINs keep
  // indexes without segments or without a constraint.
  Statement st(connection,
               "SELECT I.RDB$INDEX_NAME, RC.RDB$CONSTRAINT_NAME, S.RDB$FIELD_NAME, "
               "IIF(I.RDB$EXPRESSION_BLR IS NULL, 0, 1), COALESCE(I.RDB$INDEX_INACTIVE, 0) FROM RDB$INDICES I "
               "LEFT JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
               "LEFT JOIN RDB$RELATION_CONSTRAINTS RC ON RC.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
               "WHERE I.RDB$RELATION_NAME = :TABLE_NAME AND I.RDB$UNIQUE_FLAG = 1 "
               "ORDER BY I.RDB$INDEX_NAME, S.RDB$FIELD_POSITION");
  st.setText("TABLE_NAME", table);
  std::vector<UniqueKey> keys;
  for (st.open(); st.next();) {
    const std::string index = text::trim(st.asText(0));
    // A new key starts whenever the index name changes, and the ORDER BY keeps each index's rows
    // together. KINDS_CODE on (CODE, NAME) gives one key with two columns.
    if (keys.empty() || keys.back().index != index)
      keys.push_back({text::trim(st.asText(1)), index, {}, st.asInteger(4) == 0});
    // Expression indexes (column 3 is 1) and rows without a segment add no column, leaving that
    // key's list empty.
    if (!st.isNull(2) && st.asInteger(3) == 0) keys.back().columns.push_back(text::trim(st.asText(2)));
  }
  return keys;
}

bool hasTriggersOrForeignKeys(Connection& connection, std::string_view table) {
  Statement st(connection,
               "SELECT (SELECT COUNT(*) FROM RDB$TRIGGERS T WHERE T.RDB$RELATION_NAME = :TABLE_NAME "
               "AND COALESCE(T.RDB$TRIGGER_INACTIVE, 0) = 0) + (SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS C "
               "WHERE C.RDB$RELATION_NAME = :TABLE_NAME AND C.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY') FROM RDB$DATABASE");
  st.setText("TABLE_NAME", table);
  // The two counts are summed, so any active trigger or foreign key gives true; no row back also
  // gives true.
  return !st.openFirst() || st.asInteger(0) != 0;
}

}  // namespace db
