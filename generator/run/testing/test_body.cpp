/*
 * Builds the fixtures the header declares. insertRow turns a list of column and value pairs into
 * one insert with positional parameters. BodyDatabase creates an embedded database file in its own
 * temporary folder and lays out the body's tables on a setup connection, which stays open for the
 * test's rows. It also builds the sixteen program arguments that point at that file.
 */
#include "run/testing/test_body.h"

#include "fb/statement.h"

namespace gen::testing {

void insertRow(db::Connection& connection, const std::string& table, const FixtureRow& row) {
  std::string columns, params;
  for (std::size_t i = 0; i < row.size(); ++i) {
    columns += (i ? ", " : "") + row[i].first;
    // Parameters are named by position, not by column: the columns AM, TPDOCUMENT give "AM,
    // TPDOCUMENT" and ":P0, :P1".
    params += (i ? ", :P" : ":P") + std::to_string(i);
  }
  db::Statement st(connection, "insert into " + table + " (" + columns + ") values (" + params + ")");
  for (std::size_t i = 0; i < row.size(); ++i) {
    const std::string name = "P" + std::to_string(i);
    const FixtureValue& v = row[i].second;
    // A nullptr value matches none of the branches, so its parameter is left unset.
    if (auto s = std::get_if<std::string>(&v))
      st.setText(name, *s);
    else if (auto d = std::get_if<double>(&v))
      st.setDouble(name, *d);
    else if (auto n = std::get_if<long long>(&v))
      st.setInteger(name, *n);
    else if (auto t = std::get_if<db::DateTime>(&v))
      st.setDate(name, *t);
  }
  st.execute();
}

namespace {

db::Connection createDatabase(const std::filesystem::path& file, const schema::BodyLayout& layout) {
  db::Connection c = db::Connection::create(db::testing::paramsFor(db::testing::Engine::Embedded, file), 8192, false);
  schema::createBody(c, layout);
  return c;
}

}  // namespace

BodyDatabase::BodyDatabase(schema::BodyLayout layout)
    : file_(folder_.path() / "BODY0124.FDB"), layout_(std::move(layout)), setup_(createDatabase(file_, layout_)) {
  std::filesystem::create_directories(drives());
}

std::string BodyDatabase::databasePath() const {
  return db::testing::paramsFor(db::testing::Engine::Embedded, file_).database;
}

Arguments BodyDatabase::arguments(const std::map<int, std::string>& overrides) const {
  std::vector<std::string> a = {layout_.monthTag, "01", "2024", "2", "05", "123", "(85) 3333-4444", "0",
                                databasePath(),   "SIM", "0",   "T",  "1",  "10",  "15",            "20"};
  for (const auto& [position, value] : overrides) a.at(static_cast<std::size_t>(position - 1)) = value;
  return Arguments(a);
}

}  // namespace gen::testing
