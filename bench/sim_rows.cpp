#include "bench/sim_rows.h"

#include <stdexcept>

#include "fb/error.h"
#include "text/text.h"

namespace bench {

namespace {

const std::string& checkedName(const std::string& table) {
  if (!text::isPlainIdentifier(table)) throw std::invalid_argument("not a plain table name: '" + table + "'");
  return table;
}

void appendValue(ColumnValues& c, const db::Statement& row, int index) {
  const bool null = row.isNull(index);
  c.isNull.push_back(null ? 1 : 0);
  switch (c.kind) {
    case db::ColumnKind::Text:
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
      throw db::Error(rows.table + " row " + std::to_string(r + 1) + ": " + e.what(), e.codes());
    }
  }
}

long countRows(db::Connection& connection, const std::string& table) {
  db::Statement count(connection, "SELECT COUNT(*) FROM " + checkedName(table));
  if (!count.openFirst()) throw db::Error("SELECT COUNT(*) FROM " + table + " returned no row");
  return static_cast<long>(count.asInteger(0));
}

}  // namespace bench
