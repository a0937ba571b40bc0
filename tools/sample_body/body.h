// A body's database being filled: the connection, the layout of its tables and the
// insert statements prepared so far. Used by the sample-body tool and by tests that
// build small fixtures by hand:
//
//   sample::Body body = sample::Body::create(folder / "b.fdb", layout);
//   body.insertMonth("RVQ001", sample::Row{{"MATRICULA", "000001"}, {"TCM", "F"}});
//   body.commit();
//
// Every insert runs in the connection's one transaction and nothing is visible to
// another connection before commit(). Inserts of the same table with the same column
// list reuse one prepared statement.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "body_schema/body_schema.h"
#include "fb/connection.h"
#include "sample_body/row.h"
#include "fb/statement.h"

namespace sample {

class Body {
 public:
  // Creates a new database file at a local path (embedded engine, dialect 1,
  // character set NONE, forced writes off unless asked) and creates the layout's
  // tables. Throws std::invalid_argument for a bad layout and db::Error from the
  // database (for instance when the file already exists).
  static Body create(const std::filesystem::path& file, const schema::BodyLayout& layout, bool forcedWrites = false);
  // The same for any connection parameters (a server path included).
  static Body create(const db::ConnectParams& params, const schema::BodyLayout& layout, bool forcedWrites = false);

  Body(Body&&) noexcept;
  Body& operator=(Body&&) noexcept;
  ~Body();  // uncommitted rows are rolled back

  db::Connection& connection() { return connection_; }
  const schema::BodyLayout& layout() const { return layout_; }

  // base + the month tag ("RVQ001" -> "RVQ001JAN"), base + an extra suffix.
  std::string monthTable(std::string_view base) const;
  static std::string suffixed(std::string_view base, std::string_view suffix);

  // Inserts one row. For a table of the layout, every column must exist in it
  // (std::invalid_argument otherwise, naming the column) and text given for a DATE
  // column is read day first ("15/01/2024"). Other tables (made by a test itself) take
  // the values as they are. Database refusals throw db::Error.
  void insert(std::string_view table, const Row& row);
  void insertMonth(std::string_view base, const Row& row) { insert(monthTable(base), row); }

  // Inserts one row into a table of the layout naming every column of the table, in
  // its order, NULL where the row is silent: all rows of a table share one statement
  // whatever columns they set. Throws std::invalid_argument for a table outside the
  // layout or a column the table lacks.
  void insertPadded(std::string_view table, const Row& row);

  // SELECT COUNT(*) of a table (the table name is checked to be a plain identifier).
  long count(std::string_view table);

  void commit() { connection_.commit(); }

  // The definition of a table of the layout (without regard to case), or nullptr.
  const schema::Table* definition(std::string_view table) const;

 private:
  // An insert statement with parameters P0, P1... for a list of columns.
  struct Prepared {
    std::unique_ptr<db::Statement> statement;
    std::map<std::string, std::size_t> position;  // upper-case column -> parameter number (padded inserts)
  };

  Body(db::Connection connection, schema::BodyLayout layout);
  Prepared& prepare(const std::string& key, const std::string& table, const std::vector<std::string>& columns);
  static void bindOne(db::Statement& statement, std::size_t param, const schema::Column* column, const Value& value);

  db::Connection connection_;
  schema::BodyLayout layout_;
  std::vector<schema::Table> tables_;
  std::map<std::string, Prepared> statements_;  // by table and column list
};

}  // namespace sample
