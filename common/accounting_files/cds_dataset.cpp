/*
 * Keeps a named table: fields are declared first and rows added after, with each row checked
 * against the fields as it arrives. Lookups by field name ignore case and scan the field list, so
 * the first match wins and -1 means there is none. findFirst scans the rows in order, comparing
 * each value's text form. An Index builds, once, a map from a joined text key to the position of
 * the first row holding it. It keeps a pointer to the dataset, so the dataset must outlive it, and
 * rows added after it is built are not in its map.
 */
#include "accounting_files/cds_dataset.h"

#include <stdexcept>

#include "text/text.h"

namespace cds {

namespace {

// An unambiguous joined key: each part as its length, ':' and its bytes.
void appendKeyPart(std::string& key, std::string_view part) {
  // The length prefix keeps the parts apart even when they contain ':'. For example, "a:b" then
  // "c" gives "3:a:b1:c", while "a" then "b:c" gives "1:a3:b:c". Joining with ':' alone would give
  // "a:b:c" for both.
  key += std::to_string(part.size());
  key += ':';
  key += part;
}

}  // namespace

void Dataset::addField(FieldDef field) {
  // All fields must come before the first row, since every stored row has exactly one value per
  // field.
  if (!rows_.empty()) throw std::logic_error(name_ + ": field " + field.name + " added after rows");
  if (field.name.empty() || field.name.size() > 255)
    throw std::invalid_argument(name_ + ": a field name must have 1 to 255 bytes (\"" + field.name + "\")");
  // fieldIndex ignores case, so "Id" is refused as a duplicate of "ID".
  if (fieldIndex(field.name) >= 0) throw std::invalid_argument(name_ + ": duplicate field name " + field.name);
  // A natural size of 0 means the type has no fixed size, and any declared size is kept. For a
  // fixed type, size 0 takes the natural size and any other value is refused.
  const std::uint32_t natural = naturalSize(field.type);
  if (natural != 0) {
    if (field.size == 0) field.size = natural;
    if (field.size != natural)
      throw std::invalid_argument(name_ + ": field " + field.name + " of type " + std::string(typeName(field.type)) +
                                  " has size " + std::to_string(natural) + ", not " + std::to_string(field.size));
  }
  fields_.push_back(std::move(field));
}

void Dataset::addRow(std::vector<Value> values) {
  // Reported row numbers count from 1, as the number this row would get.
  if (values.size() != fields_.size())
    throw std::invalid_argument(name_ + ": row " + std::to_string(rows_.size() + 1) + " has " +
                                std::to_string(values.size()) + " values for " + std::to_string(fields_.size()) +
                                " fields");
  // Every value is checked before anything is stored, so a refused row leaves the dataset
  // unchanged. whyNotStorable returns an empty string when the value fits.
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string why = whyNotStorable(fields_[i], values[i]);
    if (!why.empty())
      throw std::invalid_argument(name_ + ": row " + std::to_string(rows_.size() + 1) + ", field " + fields_[i].name +
                                  ": " + why);
  }
  rows_.push_back(Row{std::move(values)});
}

int Dataset::fieldIndex(std::string_view name) const {
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (text::equalsIgnoreCase(fields_[i].name, name)) return static_cast<int>(i);
  return -1;
}

std::string Dataset::textOf(const Row& row, int field) const {
  // Checked against the row's own size, so a negative or too-large position throws out_of_range
  // rather than reading past the end.
  if (field < 0 || static_cast<std::size_t>(field) >= row.size())
    throw std::out_of_range(name_ + ": no field at position " + std::to_string(field));
  return cds::textOf(row[static_cast<std::size_t>(field)]);
}

std::string Dataset::textOf(const Row& row, std::string_view fieldName) const {
  const int field = fieldIndex(fieldName);
  if (field < 0) throw std::invalid_argument(name_ + ": no field named " + std::string(fieldName));
  return textOf(row, field);
}

// Names resolve in the order given, and an unknown name throws before any row is read, so callers
// index rows by these positions without further checks.
std::vector<int> Dataset::resolveFields(std::span<const std::string_view> fieldNames) const {
  std::vector<int> positions;
  positions.reserve(fieldNames.size());
  for (std::string_view n : fieldNames) {
    const int field = fieldIndex(n);
    if (field < 0) throw std::invalid_argument(name_ + ": no field named " + std::string(n));
    positions.push_back(field);
  }
  return positions;
}

const Row* Dataset::findFirst(std::span<const std::string_view> fieldNames,
                              std::span<const std::string_view> values) const {
  // The names and values pair up by position, so their counts must match.
  if (fieldNames.size() != values.size())
    throw std::invalid_argument(name_ + ": " + std::to_string(fieldNames.size()) + " field names but " +
                                std::to_string(values.size()) + " values to find");
  const std::vector<int> positions = resolveFields(fieldNames);
  for (const Row& row : rows_) {
    // With no key fields the loop never runs and match stays true, so the first row is returned,
    // or nullptr when there are no rows.
    bool match = true;
    for (std::size_t k = 0; k < positions.size() && match; ++k)
      match = textEquals(row[static_cast<std::size_t>(positions[k])], values[k]);
    if (match) return &row;
  }
  return nullptr;
}

const Row* Dataset::findFirst(std::initializer_list<std::string_view> fieldNames,
                              std::initializer_list<std::string_view> values) const {
  return findFirst(std::span<const std::string_view>(fieldNames.begin(), fieldNames.size()),
                   std::span<const std::string_view>(values.begin(), values.size()));
}

Index::Index(const Dataset& dataset, std::span<const std::string_view> fieldNames)
    : dataset_(&dataset), fields_(dataset.resolveFields(fieldNames)) {
  // One map entry at most per row, so reserving rowCount avoids rehashing while the map is built.
  firstRow_.reserve(dataset.rowCount());
  std::string key;
  for (std::size_t r = 0; r < dataset.rowCount(); ++r) {
    key.clear();
    for (int f : fields_) appendKeyPart(key, cds::textOf(dataset.rows()[r][static_cast<std::size_t>(f)]));
    // try_emplace leaves an existing key untouched, so when rows share a key, find returns the
    // earliest of them, as findFirst does.
    firstRow_.try_emplace(key, r);
  }
}

Index::Index(const Dataset& dataset, std::initializer_list<std::string_view> fieldNames)
    : Index(dataset, std::span<const std::string_view>(fieldNames.begin(), fieldNames.size())) {}

const Row* Index::find(std::span<const std::string_view> values) const {
  // The key is built part by part in field order, so the count must equal the number of key fields
  // or the encoding would not line up.
  if (values.size() != fields_.size())
    throw std::invalid_argument(dataset_->name() + ": index has " + std::to_string(fields_.size()) +
                                " key fields but " + std::to_string(values.size()) + " values to find");
  std::string key;
  // Uses the same length-prefixed encoding as the constructor, so a search key matches only the
  // exact sequence of text forms.
  for (std::string_view v : values) appendKeyPart(key, v);
  const auto it = firstRow_.find(key);
  // Stores a row position rather than a pointer and looks it up on each call.
  return it == firstRow_.end() ? nullptr : &dataset_->rows()[it->second];
}

const Row* Index::find(std::initializer_list<std::string_view> values) const {
  return find(std::span<const std::string_view>(values.begin(), values.size()));
}

}  // namespace cds
