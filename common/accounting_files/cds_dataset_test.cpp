#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

#include "accounting_files/cds_dataset.h"

namespace cds {
namespace {

// An organs-and-units file as the generator reads it: CDSECRETA, CDSETOR search key.
Dataset organsAndUnits() {
  Dataset ds("test.220");
  ds.addField({"CDSECRETA", FieldType::String, 3});
  ds.addField({"CDSETOR", FieldType::String, 5});
  ds.addField({"CDORGAO", FieldType::String, 2});
  ds.addField({"CDUNIDADE", FieldType::Int32});
  ds.addRow({Value::text("001"), Value::text("10"), Value::text("01"), Value::integer(1)});
  ds.addRow({Value::text("001"), Value::text("20"), Value::text("01"), Value::integer(2)});
  ds.addRow({Value::text("001"), Value::text("10"), Value::text("99"), Value::integer(3)});  // repeated key
  ds.addRow({Value::text("002"), Value::text("10 "), Value::text("02"), Value::integer(4)});
  ds.addRow({Value::text("abc"), Value(), Value::text("03"), Value::integer(5)});
  ds.addRow({Value::text("ABC"), Value::text("1"), Value::text("04"), Value::integer(6)});
  ds.addRow({Value::text("ab"), Value::text("c1"), Value::text("05"), Value::integer(7)});
  return ds;
}

TEST(DatasetTest, FieldIndexIgnoresAsciiCase) {
  const Dataset ds = organsAndUnits();
  EXPECT_EQ(ds.fieldIndex("CDORGAO"), 2);
  EXPECT_EQ(ds.fieldIndex("cdorgao"), 2);
  EXPECT_EQ(ds.fieldIndex("CdUnidade"), 3);
  EXPECT_EQ(ds.fieldIndex("CDORGA"), -1);
  EXPECT_EQ(ds.fieldIndex(""), -1);
  EXPECT_EQ(ds.fields()[3].size, 4u);  // natural size of an int32
}

TEST(DatasetTest, BuildingRefusesWhatCannotBeStored) {
  Dataset ds("x");
  ds.addField({"A", FieldType::Int16});
  EXPECT_THROW(ds.addField({"a", FieldType::String, 3}), std::invalid_argument);  // duplicate, any case
  EXPECT_THROW(ds.addField({"B", FieldType::Int32, 2}), std::invalid_argument);   // size contradicts type
  EXPECT_THROW(ds.addField({"", FieldType::String, 3}), std::invalid_argument);
  EXPECT_THROW(ds.addField({std::string(256, 'N'), FieldType::String, 3}), std::invalid_argument);
  EXPECT_THROW(ds.addRow({}), std::invalid_argument);
  EXPECT_THROW(ds.addRow({Value::text("1")}), std::invalid_argument);
  EXPECT_THROW(ds.addRow({Value::integer(32768)}), std::invalid_argument);
  EXPECT_THROW(ds.addRow({Value::unsignedInteger(1)}), std::invalid_argument);
  ds.addRow({Value::integer(-32768)});
  ds.addRow({Value()});
  EXPECT_THROW(ds.addField({"C", FieldType::String, 3}), std::logic_error);
  EXPECT_EQ(ds.rowCount(), 2u);
}

TEST(DatasetTest, TextOfByPositionAndName) {
  const Dataset ds = organsAndUnits();
  const Row& row = ds.rows()[4];
  EXPECT_EQ(ds.textOf(row, 0), "abc");
  EXPECT_EQ(ds.textOf(row, 1), "");  // NULL
  EXPECT_EQ(ds.textOf(row, "cdunidade"), "5");
  EXPECT_THROW(ds.textOf(row, 4), std::out_of_range);
  EXPECT_THROW(ds.textOf(row, -1), std::out_of_range);
  EXPECT_THROW(ds.textOf(row, "NOPE"), std::invalid_argument);
}

// The value of CDUNIDADE of the row found, or 0 when none.
std::int64_t unitOf(const Row* row) { return row == nullptr ? 0 : (*row)[3].asInteger(); }

struct Probe {
  const char* secretaria;
  const char* setor;
  std::int64_t unit;  // expected CDUNIDADE, 0 for none
};

// Exact, case-sensitive, whole-value matches; the first row in file order wins.
const Probe kProbes[] = {
    {"001", "10", 1},  // first of two rows with this key
    {"001", "20", 2},  {"002", "10 ", 4},  // trailing blank is part of the value
    {"002", "10", 0},  {"abc", "", 5},     // NULL reads as empty text
    {"ABC", "1", 6},   {"Abc", "", 0},     {"ab", "c1", 7},
    {"abc", "1", 0},  // joined keys stay apart: "ab"+"c1" is not "abc"+"1"
    {"00", "110", 0},  {"", "", 0},
};

TEST(DatasetTest, FindFirstMatchesWholeValuesExactly) {
  const Dataset ds = organsAndUnits();
  for (const Probe& p : kProbes)
    EXPECT_EQ(unitOf(ds.findFirst({"cdsecreta", "CDSETOR"}, {p.secretaria, p.setor})), p.unit)
        << p.secretaria << "/" << p.setor;
  // A non-text field compares by its text.
  EXPECT_EQ(unitOf(ds.findFirst({"CDUNIDADE"}, {"6"})), 6);
  EXPECT_EQ(unitOf(ds.findFirst({"CDORGAO", "CDSECRETA"}, {"99", "001"})), 3);
}

TEST(DatasetTest, IndexAgreesWithFindFirst) {
  const Dataset ds = organsAndUnits();
  const Index index(ds, {"CDSECRETA", "cdsetor"});
  for (const Probe& p : kProbes) {
    const Row* byIndex = index.find({p.secretaria, p.setor});
    EXPECT_EQ(byIndex, ds.findFirst({"CDSECRETA", "CDSETOR"}, {p.secretaria, p.setor}))
        << p.secretaria << "/" << p.setor;
    EXPECT_EQ(unitOf(byIndex), p.unit) << p.secretaria << "/" << p.setor;
  }
}

TEST(DatasetTest, LookupsRefuseUnknownFieldsAndMismatchedCounts) {
  const Dataset ds = organsAndUnits();
  EXPECT_THROW(ds.findFirst({"CDSECRETA", "NOPE"}, {"001", "10"}), std::invalid_argument);
  EXPECT_THROW(ds.findFirst({"CDSECRETA"}, {"001", "10"}), std::invalid_argument);
  EXPECT_THROW(Index(ds, {"NOPE"}), std::invalid_argument);
  const Index index(ds, {"CDSECRETA"});
  EXPECT_THROW(index.find({"001", "10"}), std::invalid_argument);
  // The span form, as a caller with names held elsewhere uses it.
  const std::array<std::string_view, 2> names{"CDSECRETA", "CDSETOR"};
  const std::array<std::string_view, 2> values{"001", "20"};
  EXPECT_EQ(unitOf(ds.findFirst(names, values)), 2);
}

}  // namespace
}  // namespace cds
