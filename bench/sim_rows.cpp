/*
 * Copies a table's rows between databases. readTable loads every row into per-column arrays, with
 * one null flag per row. insertAll or insertInBlocks then writes those rows into the table of the
 * same name on another connection: insertAll uses one prepared INSERT per row, and insertInBlocks
 * uses EXECUTE BLOCK statements that carry many rows each. Table and column names are checked as
 * plain identifiers before they are spliced into SQL text. countRows reads a table's row count.
 */
#include "bench/sim_rows.h"

#include <algorithm>
#include <limits>
#include <map>
#include <stdexcept>

#include "fb/error.h"
#include "text/text.h"

namespace bench {

namespace {

// Names are concatenated into SQL, so anything but a plain identifier is refused with
// invalid_argument before a statement is built.
const std::string& checkedName(const std::string& table) {
  if (!text::isPlainIdentifier(table)) throw std::invalid_argument("not a plain table name: '" + table + "'");
  return table;
}

// Each row pushes one null flag and one entry into its kind's array, a zero or empty value when
// null, so every array keeps one item per row and a row index addresses them all.
void appendValue(ColumnValues& c, const db::Statement& row, int index) {
  const bool null = row.isNull(index);
  c.isNull.push_back(null ? 1 : 0);
  switch (c.kind) {
    case db::ColumnKind::Text:
      // Texts are packed end to end in one string; textEnd records where each row's text stops, so
      // a null or empty text adds an end equal to the previous one.
      if (!null) c.text += row.asText(index);
      c.textEnd.push_back(c.text.size());
      break;
    case db::ColumnKind::Integer:
      c.integers.push_back(null ? 0 : row.asInteger(index));
      break;
    case db::ColumnKind::Number:
      c.numbers.push_back(null ? 0.0 : row.asNumber(index));
      break;
    case db::ColumnKind::Date:
      c.dates.push_back(null ? db::DateTime{} : *row.asDate(index));
      break;
  }
}

void bindValue(db::Statement& insert, const std::string& parameter, const ColumnValues& c, std::size_t rowIndex) {
  if (c.isNull[rowIndex]) {
    insert.setNull(parameter);
    return;
  }
  switch (c.kind) {
    case db::ColumnKind::Text: {
      // A row's text runs from the previous row's end to its own: with ends 3 and 7, row 1 is
      // characters 3 to 6.
      const std::size_t begin = rowIndex == 0 ? 0 : c.textEnd[rowIndex - 1];
      insert.setText(parameter, std::string_view(c.text).substr(begin, c.textEnd[rowIndex] - begin));
      break;
    }
    case db::ColumnKind::Integer:
      insert.setInteger(parameter, c.integers[rowIndex]);
      break;
    case db::ColumnKind::Number:
      insert.setDouble(parameter, c.numbers[rowIndex]);
      break;
    case db::ColumnKind::Date:
      insert.setDate(parameter, c.dates[rowIndex]);
      break;
  }
}

}  // namespace

TableRows readTable(db::Connection& source, const std::string& table) {
  db::Statement select(source, "SELECT * FROM " + checkedName(table));
  TableRows rows;
  rows.table = table;
  select.open();
  // Column names and kinds come from the opened statement before any fetch and fix which array
  // each column fills for every row.
  for (int i = 0; i < select.columnCount(); ++i) {
    ColumnValues c;
    c.name = select.columnName(i);
    c.kind = select.columnKind(i);
    rows.columns.push_back(std::move(c));
  }
  while (select.next()) {
    for (int i = 0; i < select.columnCount(); ++i) appendValue(rows.columns[static_cast<std::size_t>(i)], select, i);
    ++rows.rowCount;
  }
  select.close();
  return rows;
}

void insertAll(db::Connection& target, const TableRows& rows) {
  std::string names, values;
  std::vector<std::string> parameters;
  for (std::size_t i = 0; i < rows.columns.size(); ++i) {
    if (!text::isPlainIdentifier(rows.columns[i].name))
      throw std::invalid_argument("not a plain column name in " + rows.table + ": '" + rows.columns[i].name + "'");
    // Parameters are named by position, P0, P1 and so on, so column names appear only in the
    // column list.
    std::string parameter = "P";
    parameter += std::to_string(i);
    parameters.push_back(std::move(parameter));
    names += (i ? ", " : "") + rows.columns[i].name;
    values += (i ? ", :" : ":") + parameters.back();
  }
  db::Statement insert(target, "INSERT INTO " + checkedName(rows.table) + " (" + names + ") VALUES (" + values + ")");
  for (std::size_t r = 0; r < rows.rowCount; ++r) {
    for (std::size_t i = 0; i < rows.columns.size(); ++i) bindValue(insert, parameters[i], rows.columns[i], r);
    try {
      insert.execute();
    } catch (const db::Error& e) {
      // The 1-based row number is put in front of the database's message, keeping its error codes.
      throw db::Error(rows.table + " row " + std::to_string(r + 1) + ": " + e.what(), e.codes());
    }
  }
}

namespace {

// The type a block declares for a column's values: a text as wide as its longest value.
std::string blockType(const ColumnValues& c) {
  switch (c.kind) {
    case db::ColumnKind::Text: {
      // longest starts at 1, so a column of only empty or null texts still declares VARCHAR(1).
      std::size_t longest = 1, begin = 0;
      for (std::size_t end : c.textEnd) {
        longest = std::max(longest, end - begin);
        begin = end;
      }
      return "VARCHAR(" + std::to_string(longest) + ") CHARACTER SET NONE";
    }
    case db::ColumnKind::Integer: {
      // Dialect 1 has no 64-bit integer: INTEGER when every value fits in one.
      const bool fits = std::all_of(c.integers.begin(), c.integers.end(), [](std::int64_t v) {
        // A single value outside the 32-bit range makes the whole column DOUBLE PRECISION; an
        // empty column counts as fitting.
        return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
      });
      return fits ? "INTEGER" : "DOUBLE PRECISION";
    }
    case db::ColumnKind::Number:
      return "DOUBLE PRECISION";
    case db::ColumnKind::Date:
      return "TIMESTAMP";
  }
  return "VARCHAR(1)";
}

// EXECUTE BLOCK inserting count rows; parameters R<row>_P<column>.
std::string blockText(const TableRows& rows, std::size_t count) {
  std::string names;
  for (std::size_t i = 0; i < rows.columns.size(); ++i) {
    if (!text::isPlainIdentifier(rows.columns[i].name))
      throw std::invalid_argument("not a plain column name in " + rows.table + ": '" + rows.columns[i].name + "'");
    names += (i ? ", " : "") + rows.columns[i].name;
  }
  std::vector<std::string> types;
  for (const ColumnValues& c : rows.columns) types.push_back(blockType(c));
  std::string inputs, body;
  for (std::size_t r = 0; r < count; ++r) {
    std::string values;
    for (std::size_t i = 0; i < rows.columns.size(); ++i) {
      // Names encode row and column, e.g. R2_P0 for the third row's first column; insertInBlocks
      // builds the same names to bind.
      const std::string p = "R" + std::to_string(r) + "_P" + std::to_string(i);
      inputs += (inputs.empty() ? "" : ", ") + p + " " + types[i] + " = :" + p;
      values += (i ? ", :" : ":") + p;
    }
    // Each row becomes its own INSERT in the block body, and all of them share the column list.
    body += "  INSERT INTO " + checkedName(rows.table) + " (" + names + ") VALUES (" + values + ");\n";
  }
  return "EXECUTE BLOCK (" + inputs + ")\nAS\nBEGIN\n" + body + "END";
}

}  // namespace

std::size_t insertInBlocks(db::Connection& target, const TableRows& rows, std::size_t mostRows) {
  // A mostRows of zero still gives one row per block.
  std::size_t perBlock = std::max<std::size_t>(1, mostRows);
  std::size_t whole = 0;
  std::size_t r = 0;
  std::map<std::size_t, db::Statement> blocks;  // by rows per block
  std::vector<std::vector<std::string>> names;  // per row of a block, per column
  while (r < rows.rowCount) {
    std::size_t count = std::min(perBlock, rows.rowCount - r);
    while (count & (count - 1)) count &= count - 1;  // a power of two: few statements
    auto it = blocks.find(count);
    if (it == blocks.end()) {
      try {
        // Prepared blocks are cached by size, so each size's text is built and prepared once.
        it = blocks.emplace(count, db::Statement(target, blockText(rows, count))).first;
      } catch (const db::Error&) {
        if (count == 1) throw;
        // If preparing fails, the limit halves and the same rows are tried again; only a one-row
        // block's failure is rethrown.
        perBlock = count / 2;  // too big for the database: half as many rows per block
        continue;
      }
    }
    // whole records the largest block actually executed, which is the function's result.
    whole = std::max(whole, count);
    db::Statement& block = it->second;
    // Parameter names grow to cover the largest block seen so far; smaller blocks use the first
    // rows of that table.
    while (names.size() < count) {
      std::vector<std::string> row;
      for (std::size_t i = 0; i < rows.columns.size(); ++i)
        row.push_back("R" + std::to_string(names.size()) + "_P" + std::to_string(i));
      names.push_back(std::move(row));
    }
    for (std::size_t k = 0; k < count; ++k)
      for (std::size_t i = 0; i < rows.columns.size(); ++i) bindValue(block, names[k][i], rows.columns[i], r + k);
    try {
      block.execute();
    } catch (const db::Error& e) {
      // The message names the block's first row, counted from 1, ahead of the database's text and
      // keeps its codes.
      throw db::Error(rows.table + " block from row " + std::to_string(r + 1) + ": " + e.what(), e.codes());
    }
    r += count;
  }
  return whole;
}

long countRows(db::Connection& connection, const std::string& table) {
  db::Statement count(connection, "SELECT COUNT(*) FROM " + checkedName(table));
  // A count that returns no row throws instead of reporting zero.
  if (!count.openFirst()) throw db::Error("SELECT COUNT(*) FROM " + table + " returned no row");
  return static_cast<long>(count.asInteger(0));
}

}  // namespace bench
