// A record set read from (or to be written to) an accounting file: field definitions
// and the current rows in file order, with the look-ups the generator needs.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "accounting_files/cds_field.h"
#include "accounting_files/cds_value.h"

namespace cds {

// One row: a value per field, in field order.
struct Row {
  std::vector<Value> values;

  const Value& operator[](std::size_t field) const { return values[field]; }
  std::size_t size() const { return values.size(); }
  bool operator==(const Row&) const = default;
};

class Index;

class Dataset {
 public:
  // An empty dataset; sourceName names it in messages (the file it came from).
  explicit Dataset(std::string sourceName = "dataset") : name_(std::move(sourceName)) {}

  const std::string& name() const { return name_; }
  const std::vector<FieldDef>& fields() const { return fields_; }
  const std::vector<Row>& rows() const { return rows_; }
  std::size_t rowCount() const { return rows_.size(); }

  // Adds a field. A size of 0 on a fixed-size type takes the type's natural size.
  // Throws std::invalid_argument for an empty, too long (over 255 bytes) or duplicate
  // name (compared without regard to ASCII case) or a size that contradicts the type,
  // and std::logic_error once rows exist.
  void addField(FieldDef field);

  // Adds a row, one value per field in field order. Throws std::invalid_argument when
  // the count differs from the field count or a value does not fit its field's type.
  void addRow(std::vector<Value> values);

  // The position of the field named name, compared without regard to ASCII case; -1
  // when there is none.
  int fieldIndex(std::string_view name) const;

  // The value "read as text" (see cds::textOf(const Value&)). Throws std::out_of_range
  // for a field position outside the fields, std::invalid_argument for an unknown name.
  std::string textOf(const Row& row, int field) const;
  std::string textOf(const Row& row, std::string_view fieldName) const;

  // The first row, in file order, whose text of each named field equals the matching
  // value exactly (case-sensitive, whole value); nullptr when none. Throws
  // std::invalid_argument for an unknown field name or when the counts differ. A linear
  // scan: for repeated look-ups on the same fields build an Index.
  const Row* findFirst(std::span<const std::string_view> fieldNames,
                       std::span<const std::string_view> values) const;
  const Row* findFirst(std::initializer_list<std::string_view> fieldNames,
                       std::initializer_list<std::string_view> values) const;

 private:
  friend class Index;
  std::vector<int> resolveFields(std::span<const std::string_view> fieldNames) const;

  std::string name_;
  std::vector<FieldDef> fields_;
  std::vector<Row> rows_;
};

// A hash index over some key fields: the first row (file order) of each key. Built once
// in O(rows); each find is one hash look-up. It refers to the dataset's rows: the
// dataset must outlive the index and gain no rows meanwhile.
class Index {
 public:
  // Throws std::invalid_argument for an unknown field name.
  Index(const Dataset& dataset, std::span<const std::string_view> fieldNames);
  Index(const Dataset& dataset, std::initializer_list<std::string_view> fieldNames);

  // The first row whose key fields read as these texts; nullptr when none. Throws
  // std::invalid_argument when the count differs from the key field count.
  const Row* find(std::span<const std::string_view> values) const;
  const Row* find(std::initializer_list<std::string_view> values) const;

 private:
  const Dataset* dataset_;
  std::vector<int> fields_;
  std::unordered_map<std::string, std::size_t> firstRow_;
};

}  // namespace cds
