// Refusals an operator can act on: what the database refused in a row, told in
// Portuguese with what to fix ("SIMAP, coluna NOMEMAE: o valor ... tem 54 caracteres e
// a coluna aceita 40 ..."). Built only when a row is refused, from the refused
// statement's parameters and their described types, the database's error (codes and
// their arguments) and the table's columns and keys as the system tables hold them.
// The database's own message stays with the refusal as its detail.
#pragma once

#include <exception>
#include <map>
#include <string>
#include <vector>

#include "fb/catalogue.h"
#include "fb/connection.h"
#include "fb/error.h"
#include "fb/statement.h"

namespace gen {

// A table's columns and its unique keys on columns (primary key, unique constraints
// and unique indexes; keys on an expression left out).
struct TableShape {
  std::vector<db::CatalogueColumn> columns;
  std::vector<db::UniqueKey> keys;
  const db::CatalogueColumn* column(const std::string& name) const;
  const db::UniqueKey* key(const std::string& constraintOrIndex) const;
};

// The tables' shapes, each read from the system tables on its first refusal and kept
// for the run.
class TableCatalogue {
 public:
  // A table the system tables do not know has no columns nor keys. The reading's
  // own failure propagates (a machine failure stops the run).
  const TableShape& shape(db::Connection& connection, const std::string& table);

 private:
  std::map<std::string, TableShape> tables_;
};

// Why the database refused a row of table written by a statement holding parameters,
// and what to fix, in Portuguese: a text too long (column, value, its length and the
// column's), a number too large (column, value, the column's digits), a repeated key
// (which key, its columns with this row's values), a required column left empty, a
// value of the wrong kind; anything else a general sentence.
std::string explainRefusal(TableCatalogue& catalogue, db::Connection& connection, const std::string& table,
                           const std::vector<db::BoundParameter>& parameters, const db::Error& error);

// Why a row of table was not written when its values could not be made (a value of the
// payroll that is not a number or date, a column the payroll lacks), in Portuguese.
std::string explainFailure(const std::string& table, const std::exception& failure);

}  // namespace gen
