// The rows of a database table held in memory, column by column, so that the write
// limit can insert exactly what a generation wrote without reading while it inserts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fb/connection.h"
#include "fb/datetime.h"
#include "fb/statement.h"

namespace bench {

// One column's values, one entry per row in every vector of its kind (a default
// value where the row holds NULL).
struct ColumnValues {
  std::string name;
  db::ColumnKind kind = db::ColumnKind::Text;
  std::vector<char> isNull;
  std::string text;                    // Text: every row's bytes, one after another
  std::vector<std::size_t> textEnd;    // Text: where each row's bytes end in text
  std::vector<std::int64_t> integers;  // Integer
  std::vector<double> numbers;         // Number
  std::vector<db::DateTime> dates;     // Date
};

struct TableRows {
  std::string table;
  std::vector<ColumnValues> columns;  // in the table's column order
  std::size_t rowCount = 0;
};

// Reads every row and column of table (a plain name, checked) in storage order,
// each value in the kind its column has. Throws std::invalid_argument for an unsafe
// name and db::Error from the database.
TableRows readTable(db::Connection& source, const std::string& table);

// Inserts every row into the table of the same name in target through one prepared
// INSERT naming the columns read, inside the connection's open transaction (the
// caller commits). Throws db::Error from the database, with the table and the row
// number in its message.
void insertAll(db::Connection& target, const TableRows& rows);

// The same rows sent in blocks: one EXECUTE BLOCK of many rows' inserts per round trip,
// the fastest way a server takes rows on one attachment. Blocks take as many rows as
// the database prepares (from mostRows, halved while it refuses the statement as too big);
// the rows left at the end go in smaller blocks. Returns the rows per whole block.
// Throws db::Error from the database, with the table and the first row of the block.
std::size_t insertInBlocks(db::Connection& target, const TableRows& rows, std::size_t mostRows = 256);

// SELECT COUNT(*) of a table (a plain name, checked).
long countRows(db::Connection& connection, const std::string& table);

}  // namespace bench
