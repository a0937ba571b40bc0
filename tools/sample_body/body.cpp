/*
 * Fills a body's tables through one database connection, its layout and a cache of prepared INSERT
 * statements. Both create overloads check the layout, make the database and its tables, and hand
 * the connection to the private constructor. insert and insertPadded build or reuse a statement
 * through prepare, then bind each value with bindOne, which picks the typed setter from the
 * value's alternative. The statements live on the connection, so move assignment and the
 * destructor empty statements_ before the connection is replaced or destroyed.
 */
#include "sample_body/body.h"

#include <stdexcept>

#include "text/text.h"

namespace sample {

namespace {

// Parameter names are positional: 0 gives "P0", 12 gives "P12".
std::string paramName(std::size_t n) { return "P" + std::to_string(n); }

}  // namespace

// tables_ is built from layout_ after the layout is moved in, so it reflects the stored copy.
Body::Body(db::Connection connection, schema::BodyLayout layout)
    : connection_(std::move(connection)), layout_(std::move(layout)), tables_(schema::bodyTables(layout_)) {}

Body::Body(Body&&) noexcept = default;

Body& Body::operator=(Body&& other) noexcept {
  if (this != &other) {
    statements_.clear();  // prepared on the connection about to be replaced
    connection_ = std::move(other.connection_);
    layout_ = std::move(other.layout_);
    tables_ = std::move(other.tables_);
    statements_ = std::move(other.statements_);
  }
  return *this;
}

Body::~Body() {
  statements_.clear();  // statements go before their connection
}

// Uses the local file path and the library's default password; the other connection parameters
// keep their defaults.
Body Body::create(const std::filesystem::path& file, const schema::BodyLayout& layout, bool forcedWrites) {
  db::ConnectParams params;
  params.database = file.string();
  params.password = db::defaultPassword();
  return create(params, layout, forcedWrites);
}

Body Body::create(const db::ConnectParams& params, const schema::BodyLayout& layout, bool forcedWrites) {
  schema::bodyTables(layout);  // a bad layout fails before a file is made
  db::Connection c = db::Connection::create(params, 8192, forcedWrites);
  schema::createBody(c, layout);
  return Body(std::move(c), layout);
}

// The suffix is checked by schema::requirePlainSuffix before it is appended: ("RVQ006", "JAN")
// gives "RVQ006JAN".
std::string Body::suffixed(std::string_view base, std::string_view suffix) {
  schema::requirePlainSuffix(suffix);
  return std::string(base) + std::string(suffix);
}

std::string Body::monthTable(std::string_view base) const { return suffixed(base, layout_.monthTag); }

// Linear search over tables_ that compares names without regard to case, so "rvq017" finds
// "RVQ017".
const schema::Table* Body::definition(std::string_view table) const {
  for (const schema::Table& t : tables_)
    if (text::equalsIgnoreCase(t.name, table)) return &t;
  return nullptr;
}

// A cache hit returns at once without checking the names again, because the key already encodes
// the table and column list. On a miss, the table and column names are checked because they are
// pasted into the SQL text. Example: RVQ017 with MATRICULA and CODFOL gives "INSERT INTO RVQ017
// (MATRICULA, CODFOL) VALUES (:P0, :P1)". The returned reference stays valid while the entry
// exists, since std::map does not move its elements.
Body::Prepared& Body::prepare(const std::string& key, const std::string& table,
                              const std::vector<std::string>& columns) {
  auto it = statements_.find(key);
  if (it != statements_.end()) return it->second;
  if (!text::isPlainIdentifier(table)) throw std::invalid_argument("Not a plain table name: '" + table + "'");
  std::string names, params;
  Prepared p;
  for (std::size_t n = 0; n < columns.size(); ++n) {
    if (!text::isPlainIdentifier(columns[n]))
      throw std::invalid_argument("Not a plain column name: '" + columns[n] + "' (table " + table + ")");
    names += (n ? ", " : "") + columns[n];
    params += (n ? ", :" : ":") + paramName(n);  // a column may be called anything
    // position is read only by insertPadded, to place a row's values by column.
    p.position.emplace(text::asciiUpper(columns[n]), n);
  }
  p.statement =
      std::make_unique<db::Statement>(connection_, "INSERT INTO " + table + " (" + names + ") VALUES (" + params + ")");
  return statements_.emplace(key, std::move(p)).first->second;
}

// Alternatives are taken by index: 0 null, 1 text, 2 double, 3 integer, 4 date. Text bound to a
// DATE column of the layout is parsed day first. Without a column definition, text is bound as
// text.
void Body::bindOne(db::Statement& statement, std::size_t param, const schema::Column* column, const Value& value) {
  const std::string name = paramName(param);
  switch (value.index()) {
    case 0:
      statement.setNull(name);
      break;
    case 1: {
      const std::string& s = std::get<std::string>(value);
      if (column && column->type == schema::Type::Date)
        statement.setDate(name, db::DateTime::fromDayFirstText(s));
      else
        statement.setText(name, s);
      break;
    }
    case 2:
      statement.setDouble(name, std::get<double>(value));
      break;
    case 3:
      statement.setInteger(name, std::get<std::int64_t>(value));
      break;
    case 4:
      statement.setDate(name, std::get<db::DateTime>(value));
      break;
  }
}

void Body::insert(std::string_view table, const Row& row) {
  const std::string name(table);
  if (row.empty()) throw std::invalid_argument("An empty row cannot be inserted into " + name);
  const schema::Table* def = definition(name);
  std::vector<std::string> columns;
  // The key is the upper-cased table and column list in the row's order, e.g.
  // "RVQ017|MATRICULA,CODFOL,". The same columns in another order get a second statement.
  std::string key = text::asciiUpper(name) + "|";
  for (const auto& cell : row.cells()) {
    if (def && !def->find(cell.first)) throw std::invalid_argument("Table " + def->name + " has no column " + cell.first);
    columns.push_back(cell.first);
    key += text::asciiUpper(cell.first) + ",";
  }
  Prepared& p = prepare(key, name, columns);
  std::size_t n = 0;
  // Values are bound in the same cell order as the column list given to prepare, so parameter n
  // matches column n.
  for (const auto& [column, value] : row.cells()) bindOne(*p.statement, n++, def ? def->find(column) : nullptr, value);
  p.statement->execute();
}

void Body::insertPadded(std::string_view table, const Row& row) {
  const schema::Table* def = definition(table);
  if (!def) throw std::invalid_argument("Table " + std::string(table) + " is not part of the body's layout");
  // The '*' prefix, with no '|', keeps the padded statement apart from insert's keys for the same
  // table.
  const std::string key = "*" + def->name;
  auto it = statements_.find(key);
  Prepared* found = it != statements_.end() ? &it->second : nullptr;
  if (!found) {
    std::vector<std::string> columns;
    for (const schema::Column& c : def->columns) columns.push_back(c.name);
    found = &prepare(key, def->name, columns);
  }
  Prepared& p = *found;
  // One slot per table column; a slot the row leaves empty is bound as NULL through kNull.
  std::vector<const Value*> values(def->columns.size(), nullptr);
  for (const auto& [column, value] : row.cells()) {
    auto pos = p.position.find(text::asciiUpper(column));
    // The lookup goes through the statement's position map, so an unknown column is refused before
    // anything is bound.
    if (pos == p.position.end()) throw std::invalid_argument("Table " + def->name + " has no column " + column);
    values[pos->second] = &value;
  }
  static const Value kNull;
  for (std::size_t i = 0; i < values.size(); ++i)
    bindOne(*p.statement, i, &def->columns[i], values[i] ? *values[i] : kNull);
  p.statement->execute();
}

long Body::count(std::string_view table) {
  if (!text::isPlainIdentifier(table)) throw std::invalid_argument("Not a plain table name: '" + std::string(table) + "'");
  db::Statement st(connection_, "SELECT COUNT(*) FROM " + std::string(table));
  // A result with no first row gives 0.
  if (!st.openFirst()) return 0;
  return static_cast<long>(st.asInteger(0));
}

}  // namespace sample
