/*
 * Builds the table list and DDL of a body's database from a BodyLayout, then runs the DDL.
 * bodyTables checks the layout first. It then joins the month's tables, each extra payroll's, the
 * unsuffixed ones and the SIM tables, in that order. bodyDdl turns them into statements with
 * ddlOf, and createBody runs them all on one connection and commits once.
 */
#include "body_schema/body_schema.h"

#include <stdexcept>

#include "text/text.h"

namespace schema {

namespace {

// Concatenates ddlOf's statements table by table, keeping both the tables' order and each table's
// own statement order.
std::vector<std::string> ddlOfAll(const std::vector<Table>& tables) {
  std::vector<std::string> out;
  for (const Table& t : tables) {
    std::vector<std::string> one = ddlOf(t);
    out.insert(out.end(), one.begin(), one.end());
  }
  return out;
}

// Suffixes are compared without regard to case, so "ay1" next to "AY1", or an extra "jan" beside
// month "JAN", is refused. The inner loop checks each suffix only against those before it, so a
// repeat is reported at its second place.
void validate(const BodyLayout& layout) {
  requirePlainSuffix(layout.monthTag);
  for (std::size_t i = 0; i < layout.extraSuffixes.size(); ++i) {
    const std::string& s = layout.extraSuffixes[i];
    requirePlainSuffix(s);
    if (text::equalsIgnoreCase(s, layout.monthTag))
      throw std::invalid_argument("Extra payroll suffix '" + s + "' is the month's own suffix");
    for (std::size_t j = 0; j < i; ++j)
      if (text::equalsIgnoreCase(s, layout.extraSuffixes[j]))
        throw std::invalid_argument("Extra payroll suffix '" + s + "' is given twice");
  }
}

}  // namespace

std::vector<std::string> monthPayrollDdl(std::string_view monthTag) { return ddlOfAll(monthPayrollTables(monthTag)); }

std::vector<std::string> extraPayrollDdl(std::string_view extraSuffix) {
  return ddlOfAll(extraPayrollTables(extraSuffix));
}

std::vector<std::string> unsuffixedPayrollDdl() { return ddlOfAll(unsuffixedPayrollTables()); }

std::vector<std::string> simDdl(const SimOptions& options) { return ddlOfAll(simTables(options)); }

std::vector<Table> bodyTables(const BodyLayout& layout) {
  // The layout is checked before any table is built, so a bad or clashing suffix throws
  // std::invalid_argument and no partial list is returned.
  validate(layout);
  std::vector<Table> out = monthPayrollTables(layout.monthTag);
  for (const std::string& s : layout.extraSuffixes) {
    std::vector<Table> extra = extraPayrollTables(s);
    out.insert(out.end(), extra.begin(), extra.end());
  }
  std::vector<Table> plain = unsuffixedPayrollTables();
  out.insert(out.end(), plain.begin(), plain.end());
  std::vector<Table> sim = simTables(layout.sim);
  out.insert(out.end(), sim.begin(), sim.end());
  return out;
}

std::vector<std::string> bodyDdl(const BodyLayout& layout) { return ddlOfAll(bodyTables(layout)); }

// Every statement is built before the first one runs, so a layout error leaves the database
// untouched. The commit comes only after every statement has run without throwing.
void createBody(db::Connection& connection, const BodyLayout& layout) {
  const std::vector<std::string> statements = bodyDdl(layout);  // validates before anything runs
  for (const std::string& sql : statements) connection.execute(sql);
  connection.commit();
}

}  // namespace schema
