/*
 * Reads a database's user tables into sorted row texts so that two readings can be compared.
 * userTables lists the tables from the system catalogue. rowsOf turns each row into one string,
 * with its columns joined by kSeparator and NULL written as kNullField. allRows gathers these into
 * a map by table name. changedTables compares two such maps, and field cuts one column back out of
 * a row text.
 */
#include "support/database_rows.h"

#include <algorithm>

#include "fb/statement.h"
#include "fb/testing/test_database.h"
#include "text/text.h"

namespace reliability {

namespace {
constexpr char kSeparator = '\x1f';
}

const std::vector<std::string>& simTableNames() {
  static const std::vector<std::string> names = {"SIMAP", "SIMDS", "SIMIR", "SIMCR",
                                                 "SIMFP", "SIMAF", "SIMBS", "SIMPN"};
  return names;
}

std::vector<std::string> userTables(db::Connection& connection) {
  db::Statement st(connection,
                   "select RDB$RELATION_NAME from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
                   "and RDB$VIEW_BLR is null order by RDB$RELATION_NAME");
  std::vector<std::string> names;
  // The catalogue pads names with blanks to the column's width, hence the trim; the order by
  // clause returns the list sorted by name.
  for (st.open(); st.next();) names.push_back(text::trim(st.asText(0)));
  return names;
}

TableRows rowsOf(db::Connection& connection, const std::string& table, const std::string& condition) {
  db::Statement st(connection, "select * from " + table + (condition.empty() ? "" : " where " + condition));
  TableRows rows;
  for (st.open(); st.next();) {
    std::string row;
    for (int i = 0; i < st.columnCount(); ++i) {
      if (i > 0) row += kSeparator;
      row += st.isNull(i) ? std::string(kNullField) : st.asText(i);
    }
    rows.push_back(std::move(row));
  }
  // Sorting makes the result independent of the order in which the engine returns rows; duplicates
  // are kept, so a doubled row still makes two readings differ.
  std::sort(rows.begin(), rows.end());
  return rows;
}

DatabaseRows allRows(db::Connection& connection) {
  DatabaseRows result;
  for (const std::string& table : userTables(connection))
    if (table != "TOVRANE_GERACAO" && table != "TOVRANE_EXECUCOES") result[table] = rowsOf(connection, table);
  return result;
}

DatabaseRows allRows(const std::filesystem::path& database) {
  db::Connection c = db::Connection::attach(db::testing::paramsFor(db::testing::Engine::Embedded, database));
  DatabaseRows rows = allRows(c);
  c.commit();
  return rows;
}

std::vector<std::string> changedTables(const DatabaseRows& before, const DatabaseRows& after) {
  std::vector<std::string> changed;
  for (const auto& [table, rows] : before) {
    auto it = after.find(table);
    // A table that is missing from after, or has any row different, is listed once. Tables present
    // only in after are appended by the second loop, after all of before's.
    if (it == after.end() || it->second != rows) changed.push_back(table);
  }
  for (const auto& [table, rows] : after)
    if (!before.count(table)) changed.push_back(table);
  return changed;
}

std::string field(const std::string& rowText, std::size_t column) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < column; ++i) {
    start = rowText.find(kSeparator, start);
    // Example: in "a,b,c", where the commas stand for kSeparator, column 1 starts after the first
    // separator and ends at the second, giving "b". A column past the last gives empty text, and
    // the last column runs to the end of the text.
    if (start == std::string::npos) return {};
    ++start;
  }
  const std::size_t end = rowText.find(kSeparator, start);
  return rowText.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace reliability
