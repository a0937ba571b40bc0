// The whole schema of a body's database: the payroll tables of one month and of its
// extra payrolls, the payroll tables without suffix and the eight SIM tables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fb/connection.h"
#include "body_schema/payroll_tables.h"
#include "body_schema/sim_tables.h"
#include "body_schema/table_def.h"

namespace schema {

struct BodyLayout {
  std::string monthTag = "JAN";            // suffix of the month's tables
  std::vector<std::string> extraSuffixes;  // suffixes of extra payrolls ("AY1", "AC1"...)
  SimOptions sim;
};

// The DDL of each group of tables, one statement per string, without ';'. Every
// suffix is checked with text::isPlainIdentifier first: std::invalid_argument
// otherwise, before any statement text is built.
std::vector<std::string> monthPayrollDdl(std::string_view monthTag);
std::vector<std::string> extraPayrollDdl(std::string_view extraSuffix);
std::vector<std::string> unsuffixedPayrollDdl();
std::vector<std::string> simDdl(const SimOptions& options = {});

// Every table of the layout, in creation order: the month's, each extra payroll's,
// those without suffix, the SIM tables. Throws std::invalid_argument for a bad suffix,
// an extra suffix equal to the month tag or given twice.
std::vector<Table> bodyTables(const BodyLayout& layout);
std::vector<std::string> bodyDdl(const BodyLayout& layout);

// Creates every table of the layout in the (empty) database and commits. Throws
// std::invalid_argument for a bad layout (nothing is run then) and db::Error when the
// database refuses a statement (for instance a table that already exists).
void createBody(db::Connection& connection, const BodyLayout& layout);

}  // namespace schema
