/*
 * Copies the whole result of a query, or the rows of an accounting file, into rows of variant
 * cells with upper-cased column names. Query cells keep the kind of their column, while file cells
 * are all text. The accessors convert a cell to the kind asked for, and NULL reads as empty text,
 * 0 or no date. find builds a hash index for each list of key columns on its first use and keeps
 * it for the table's life.
 */
#include "run/memory_table.h"

#include <cmath>
#include <stdexcept>

#include "accounting_files/cds_dataset.h"
#include "fb/error.h"
#include "fb/statement.h"
#include "text/text.h"

namespace gen {

namespace {

// Ends each part of a composite key so that ("A","BC") and ("AB","C") give different keys. The
// index keys and the searched values are built the same way.
const char kKeySeparator = '\x1F';

}  // namespace

// Column kinds are read once before the rows and then decide the type of every cell. Names are
// stored upper case so that columnIndex can compare without regard to case.
MemoryTable MemoryTable::load(db::Statement& st) {
  MemoryTable t;
  const int n = st.columnCount();
  std::vector<db::ColumnKind> kinds;
  for (int i = 0; i < n; ++i) {
    t.names_.push_back(text::asciiUpper(st.columnName(i)));
    kinds.push_back(st.columnKind(i));
  }
  for (st.open(); st.next();) {
    std::vector<Cell> row(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      // A NULL cell is left as std::monostate, which isNull and the accessors read as empty.
      if (st.isNull(i)) continue;
      Cell& cell = row[static_cast<std::size_t>(i)];
      switch (kinds[static_cast<std::size_t>(i)]) {
        case db::ColumnKind::Integer:
          cell = st.asInteger(i);
          break;
        case db::ColumnKind::Number:
          cell = st.asNumber(i);
          break;
        case db::ColumnKind::Date:
          // The optional is dereferenced only after isNull was checked for this cell.
          cell = *st.asDate(i);
          break;
        case db::ColumnKind::Text:
          cell = st.asText(i);
          break;
      }
    }
    t.rows_.push_back(std::move(row));
  }
  return t;
}

// Every non-NULL value is stored as the dataset's text for it. file_ is set so that column() names
// the file when a field is absent.
MemoryTable MemoryTable::fromDataset(const cds::Dataset& ds) {
  MemoryTable t;
  t.file_ = ds.name();
  const auto& fields = ds.fields();
  for (const auto& f : fields) t.names_.push_back(text::asciiUpper(f.name));
  for (const cds::Row& source : ds.rows()) {
    std::vector<Cell> row(fields.size());
    for (std::size_t c = 0; c < fields.size(); ++c)
      if (!source[c].isNull()) row[c] = ds.textOf(source, static_cast<int>(c));
    t.rows_.push_back(std::move(row));
  }
  return t;
}

int MemoryTable::columnIndex(std::string_view name) const {
  std::string upper = text::asciiUpper(name);
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == upper) return static_cast<int>(i);
  return -1;
}

// A non-empty file_ marks a table read from a file, so the message names that file. Otherwise the
// plain query form is used.
int MemoryTable::column(std::string_view name) const {
  int i = columnIndex(name);
  if (i >= 0) return i;
  if (!file_.empty()) throw std::runtime_error("O arquivo " + file_ + " não tem o campo " + std::string(name) + ".");
  throw std::runtime_error("Field '" + std::string(name) + "' not found");
}

bool MemoryTable::isNull(std::size_t row, int col) const {
  return std::holds_alternative<std::monostate>(rows_.at(row).at(static_cast<std::size_t>(col)));
}

// NULL gives empty text. A double goes through db::formatNumber and a date through its text().
std::string MemoryTable::text(std::size_t row, int col) const {
  const Cell& c = rows_.at(row).at(static_cast<std::size_t>(col));
  if (auto s = std::get_if<std::string>(&c)) return *s;
  if (auto i = std::get_if<std::int64_t>(&c)) return std::to_string(*i);
  if (auto d = std::get_if<double>(&c)) return db::formatNumber(*d);
  if (auto t = std::get_if<db::DateTime>(&c)) return t->text();
  return {};
}

// A date gives its day number. Text goes through db::parseNumber, and NULL gives 0.
double MemoryTable::number(std::size_t row, int col) const {
  const Cell& c = rows_.at(row).at(static_cast<std::size_t>(col));
  if (auto d = std::get_if<double>(&c)) return *d;
  if (auto i = std::get_if<std::int64_t>(&c)) return static_cast<double>(*i);
  if (auto s = std::get_if<std::string>(&c)) return db::parseNumber(*s);
  if (auto t = std::get_if<db::DateTime>(&c)) return static_cast<double>(t->dayNumber());
  return 0;
}

std::int64_t MemoryTable::integer(std::size_t row, int col) const {
  const Cell& c = rows_.at(row).at(static_cast<std::size_t>(col));
  if (auto i = std::get_if<std::int64_t>(&c)) return *i;
  if (auto d = std::get_if<double>(&c)) return static_cast<std::int64_t>(std::nearbyint(*d));
  if (auto s = std::get_if<std::string>(&c)) return db::parseInteger(*s);
  if (auto t = std::get_if<db::DateTime>(&c)) return t->dayNumber();
  return 0;
}

// Blank text gives no date. Otherwise only the part before the first space is parsed day first, so
// "31/01/2024 00:00" reads "31/01/2024". A number cell throws ConversionError.
std::optional<db::DateTime> MemoryTable::date(std::size_t row, int col) const {
  const Cell& c = rows_.at(row).at(static_cast<std::size_t>(col));
  if (auto t = std::get_if<db::DateTime>(&c)) return *t;
  if (auto s = std::get_if<std::string>(&c)) {
    std::string trimmed = text::trim(*s);
    if (trimmed.empty()) return std::nullopt;
    return db::DateTime::fromDayFirstText(trimmed.substr(0, trimmed.find(' ')));
  }
  if (std::holds_alternative<std::monostate>(c)) return std::nullopt;
  throw db::ConversionError("Field " + names_.at(static_cast<std::size_t>(col)) + " is not a date");
}

// The cache key is the upper-cased column names, each followed by the separator. Every column is
// resolved before try_emplace, so a missing column throws without caching an empty index. An index
// is built from text() of every row, and a searched value must match that text exactly, padding
// included.
std::optional<std::size_t> MemoryTable::find(const std::vector<std::string_view>& columns,
                                             const std::vector<std::string_view>& values) const {
  if (columns.size() != values.size()) throw std::invalid_argument("find: key columns and values differ in number");
  std::vector<int> cols;
  std::string indexName;
  for (std::string_view name : columns) {
    cols.push_back(column(name));
    indexName += text::asciiUpper(name);
    indexName += kKeySeparator;
  }
  auto [it, created] = indexes_.try_emplace(indexName);
  auto& index = it->second;
  if (created) {
    for (std::size_t r = 0; r < rows_.size(); ++r) {
      std::string key;
      for (int c : cols) {
        key += text(r, c);
        key += kKeySeparator;
      }
      index.try_emplace(std::move(key), r);  // the first row of a key wins
    }
  }
  std::string key;
  for (std::string_view v : values) {
    key += v;
    key += kKeySeparator;
  }
  auto found = index.find(key);
  if (found == index.end()) return std::nullopt;
  return found->second;
}

}  // namespace gen
