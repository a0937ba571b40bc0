/*
 * Checks Table definitions and turns each into SQL statements. ddlOf checks every name with
 * checkName and every key with checkKey, which uses Table::find to resolve column names without
 * regard to case. It then returns a CREATE TABLE statement followed by one CREATE INDEX per plain
 * index. The first bad name, length or key throws std::invalid_argument, and no statements are
 * returned.
 */
#include "body_schema/table_def.h"

#include <stdexcept>

#include "text/text.h"

namespace schema {

namespace {

// Rejects empty names and names longer than kMaxNameLength (31). A 32-character name fails before
// the identifier test runs.
void checkName(const std::string& name, std::string_view what) {
  if (name.empty() || name.size() > kMaxNameLength)
    throw std::invalid_argument(std::string(what) + " name '" + name + "' must have 1 to " +
                                std::to_string(kMaxNameLength) + " characters");
  if (!text::isPlainIdentifier(name))
    throw std::invalid_argument(std::string(what) + " name '" + name + "' is not a plain identifier");
}

// Gives {"AM", "CDITEMREMU"} as "AM, CDITEMREMU"; an empty list gives "".
std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) {
    if (!out.empty()) out += ", ";
    out += n;
  }
  return out;
}

// Every key needs at least one column, and each column must exist. Primary and unique keys also
// need NOT NULL columns; plain indexes pass false.
void checkKey(const Table& table, const Key& key, bool mustBeNotNull) {
  checkName(key.name, "Key");
  if (key.columns.empty()) throw std::invalid_argument("Key " + key.name + " of " + table.name + " has no column");
  for (const std::string& c : key.columns) {
    const Column* col = table.find(c);
    if (!col) throw std::invalid_argument("Key " + key.name + " names column " + c + " that " + table.name + " lacks");
    if (mustBeNotNull && !col->notNull)
      throw std::invalid_argument("Key column " + table.name + "." + c + " must be NOT NULL");
  }
}

}  // namespace

// Linear scan returning the first match; the pointer refers into columns and stays valid only
// while that vector isn't resized.
const Column* Table::find(std::string_view column) const {
  for (const Column& c : columns)
    if (text::equalsIgnoreCase(c.name, column)) return &c;
  return nullptr;
}

std::string typeText(const Column& column) {
  switch (column.type) {
    case Type::Char:
      return "CHAR(" + std::to_string(column.length) + ")";
    case Type::Varchar:
      return "VARCHAR(" + std::to_string(column.length) + ")";
    case Type::Date:
      return "DATE";
    case Type::Double:
      return "DOUBLE PRECISION";
    case Type::Numeric15_2:
      return "NUMERIC(15,2)";
    case Type::Integer:
      return "INTEGER";
  }
  // Reached only if type holds a value outside the six enumerators.
  throw std::logic_error("unknown column type");
}

std::vector<std::string> ddlOf(const Table& table) {
  checkName(table.name, "Table");
  if (table.columns.empty()) throw std::invalid_argument("Table " + table.name + " has no column");
  std::string create = "CREATE TABLE " + table.name + " (";
  bool first = true;
  for (const Column& c : table.columns) {
    checkName(c.name, "Column");
    // Text columns need a positive length, so a CHAR(0) or VARCHAR(0) never reaches the SQL;
    // length is ignored for other types.
    if (c.isText() && c.length <= 0)
      throw std::invalid_argument("Text column " + table.name + "." + c.name + " needs a length");
    create += first ? "" : ", ";
    first = false;
    create += c.name + " " + typeText(c);
    if (c.notNull) create += " NOT NULL";
  }
  // A primary key with no columns means none, so its name goes unchecked.
  if (!table.primaryKey.columns.empty()) {
    checkKey(table, table.primaryKey, true);
    create += ", CONSTRAINT " + table.primaryKey.name + " PRIMARY KEY (" + joined(table.primaryKey.columns) + ")";
  }
  for (const Key& u : table.uniques) {
    checkKey(table, u, true);
    create += ", CONSTRAINT " + u.name + " UNIQUE (" + joined(u.columns) + ")";
  }
  create += ")";

  // CREATE TABLE comes first, so the CREATE INDEX statements after it find the table when run in
  // order.
  std::vector<std::string> out{std::move(create)};
  for (const Key& ix : table.indexes) {
    checkKey(table, ix, false);
    out.push_back("CREATE INDEX " + ix.name + " ON " + table.name + " (" + joined(ix.columns) + ")");
  }
  return out;
}

}  // namespace schema
