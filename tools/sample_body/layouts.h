// Older and narrower layouts of a body's payroll tables, as real bodies' databases
// made by earlier years and versions of the payroll product have them. Each layout is
// one table of differences from the sample's own layout, applied to the finished
// sample body: a column dropped, or a column given another type (its values carried
// over, cut to a narrower text as the narrower column would have kept them).
#pragma once

#include <string>
#include <vector>

#include "fb/connection.h"

namespace sample {

// One difference. table may hold "<MES>", the month tag. newType empty: the column is
// dropped; otherwise the column is remade with this type (SQL, dialect 1).
struct ColumnChange {
  std::string table;
  std::string column;
  std::string newType;
};

struct Layout {
  std::string name;
  std::string description;  // for people, Portuguese
  int year = 0;             // the competence year the layout belongs to; 0: the request's
  std::vector<ColumnChange> changes;
};

// Every layout, the sample's own ("padrao", no change) first.
const std::vector<Layout>& layouts();
// The layout of that name; std::invalid_argument naming the known ones otherwise.
const Layout& layoutNamed(const std::string& name);

// Applies the layout's changes to the body's database and commits. Indexes on a
// remade column are made again on the new one. Throws db::Error from the database.
void applyLayout(db::Connection& connection, const Layout& layout, const std::string& monthTag);

}  // namespace sample
