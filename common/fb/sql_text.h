// Reading of statement text that the layer needs before the database sees it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace db::sql {

// A statement with named parameters (":NAME") rewritten to positional ones ("?").
// Names are upper-cased; a name that appears twice has two positions. Quoted texts
// (single or double quotes) and comments are left alone.
//
// A parameter is a look-up when it stands after a WHERE, ON or HAVING of the text
// (a condition that compares it with a column), not a value that a statement writes
// (INSERT values, the SET of an UPDATE before its WHERE) or selects.
struct Positional {
  std::string text;
  std::vector<std::string> names;    // one entry per "?", in order
  std::vector<std::size_t> offsets;  // where each "?" stands in text
  std::vector<bool> lookups;         // per "?": a look-up (see above)
};
Positional toPositional(std::string_view sql);

// Every identifier-like word of the statement outside quotes and comments,
// upper-cased: a superset of the tables it reads or writes.
std::vector<std::string> words(std::string_view sql);

// The table that an INSERT, UPDATE, DELETE, MERGE or UPDATE OR INSERT writes,
// upper-cased; empty when the statement writes no single named table.
std::string writtenTable(std::string_view sql);

// Per parameter ("?" position, as toPositional numbers them), the column it writes:
// a parameter that is by itself a value of an INSERT's VALUES list (matched with the
// column list) or of an UPDATE's SET ("COL = :P"). Empty for every other parameter,
// and for all of them when the lists cannot be matched.
std::vector<std::string> writtenColumns(std::string_view sql);

}  // namespace db::sql
