// Whole-table contents for before/after comparisons: every row of a table as one
// text (its columns as the database layer reads them as text, NULL marked apart from
// empty text), sorted, so two readings compare equal exactly when the rows did.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fb/connection.h"

namespace reliability {

using TableRows = std::vector<std::string>;
using DatabaseRows = std::map<std::string, TableRows>;  // table -> rows

// The eight SIM tables.
const std::vector<std::string>& simTableNames();

// The user tables of the database (system tables left out), by name.
std::vector<std::string> userTables(db::Connection& connection);

// The rows of a table, optionally restricted by a condition ("AM = '202401'").
TableRows rowsOf(db::Connection& connection, const std::string& table, const std::string& condition = {});

// Every user table's rows, but for the generator's own tables: the run lock (made by a
// body's first run whatever its arguments, its one row never changed by a run) and the
// run journal (a row per run, with its times: compared on its own where it matters). through: a
// connection to use; the overload opens the file with the embedded engine and lets it
// go afterwards.
DatabaseRows allRows(db::Connection& connection);
DatabaseRows allRows(const std::filesystem::path& database);

// The tables whose rows differ between two readings (one present in only one counts).
std::vector<std::string> changedTables(const DatabaseRows& before, const DatabaseRows& after);

// The value of a column in one row text made by rowsOf: the column's place in the
// table (0-based). For tests that look into a row.
std::string field(const std::string& rowText, std::size_t column);
inline constexpr const char* kNullField = "\x01<NULL>";

}  // namespace reliability
