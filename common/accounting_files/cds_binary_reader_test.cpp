// The binary form read from hand-made files whose bytes follow the format description,
// covering the types and change-log cases the real samples do not show.
#include <gtest/gtest.h>

#include "accounting_files/cds_error.h"
#include "accounting_files/cds_reader.h"
#include "accounting_files/cds_test_support.h"

namespace cds {
namespace {

using testing::BinaryBuilder;

std::string allTypesFile() {
  BinaryBuilder b;
  // 17 columns and 2 records, the same order as the header(columns, records) calls elsewhere.
  b.header(17, 2);
  // Per the refusal messages below, the high half of a type word is the type code and the low half
  // is a size in bytes.
  b.column("I8", 0x00010001).column("I16", 0x00010002).column("I32", 0x00010004).column("I64", 0x00010008);
  b.column("U16", 0x00020002).column("U32", 0x00020004).column("B", 0x00030002, kAttrRequired);
  // Column D is written by hand to attach a SUBTYPE property. Its six stored bytes include the
  // trailing zero, and the read subtype is "Money" without it.
  b.name("D").u32(0x00040008).u16(0).u16(1).name("SUBTYPE").u32(0x00490002).u16(6).raw(std::string("Money\0", 6));
  b.column("F", 0x001B0004).column("DT", 0x00060004).column("TM", 0x00070004).column("TS", 0x00080008);
  b.columnWithWidth("S", 0x00490001, 20).columnWithWidth("L", 0x00490002, 300).columnWithWidth("W", 0x004A0002, 40);
  b.name("BLOB").u32(0x004B0004).u16(0).u16(1).name("SUBTYPE").u32(0x00490002).u16(7).raw(std::string("Binary\0", 7));
  b.name("BCD").u32(0x00050006).u16(0).u16(2);
  // WIDTH 8 and DECIMALS 2 come back as the BCD field's size and decimals.
  b.name("WIDTH").u32(0x00020002).u16(8).name("DECIMALS").u32(0x00020002).u16(2);
  b.noParameters().recordsStart();
  // Status 0 with every value flag 0, so all 17 values follow in column order, each in its
  // column's stored form.
  b.record(0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  // Negative numbers are written as their two's-complement bytes: -5 is 0xFB in one byte and -2 is
  // 0xFFFE in two.
  b.u8(0xFB).u16(0xFFFE).u32(static_cast<std::uint32_t>(-100000)).le(static_cast<std::uint64_t>(-(1LL << 40)), 8);
  // U16 of 65535 and U32 of 4000000000 sit above the signed ranges of their widths, so they read
  // as unsigned values. The B column's u16(1) reads as true.
  b.u16(65535).u32(4000000000u).u16(1).f64(1234.5).u32(0x3F000000);  // 0.5f
  // DT is a day number, TM is milliseconds into the day, and TS is one double of days × 86400000 +
  // ms. The same moment therefore appears three ways.
  b.u32(738945).u32(49530250).f64(738945.0 * 86400000 + 49530250);     // 2024-02-29, 13:45:30.250
  // The bytes above 0x7F and the trailing space come back byte for byte as the String value.
  b.text8("Jo\xE3o\xA0\xFF ");
  // L is declared with a 2-byte length prefix, which lets the 300 bytes exceed the 255 a one-byte
  // length could give.
  b.u16(300).raw(std::string(300, 'x'));
  b.u16(8).raw(std::string("A\0\xE7\0\xE3\0o\0", 8));  // "Ação" in UTF-16LE
  // The BLOB length is a 4-byte count ahead of its raw bytes, and zero bytes inside are kept.
  b.u32(3).raw(std::string("\x00\x01\xFE", 3));
  b.raw(std::string("\x05\x82\x12\x34\x50\x00", 6));  // -123.45: 5 digits, 2 after the point
  // Every value flag is 1, so the second row is all NULL, as the loop at the end of the test
  // checks.
  b.record(0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  return b.bytes();
}

TEST(BinaryReaderTest, ReadsEveryValueType) {
  const Dataset ds = readBytes(allTypesFile(), "all.cds");
  ASSERT_EQ(ds.fields().size(), 17u);
  const FieldType types[] = {FieldType::Int8,   FieldType::Int16,  FieldType::Int32,    FieldType::Int64,
                             FieldType::UInt16, FieldType::UInt32, FieldType::Boolean,  FieldType::Double,
                             FieldType::Single, FieldType::Date,   FieldType::Time,     FieldType::DateTime,
                             FieldType::String, FieldType::String, FieldType::WString,  FieldType::Bytes,
                             FieldType::Bcd};
  for (std::size_t i = 0; i < 17; ++i) EXPECT_EQ(ds.fields()[i].type, types[i]) << ds.fields()[i].name;
  EXPECT_EQ(ds.fields()[6].attributes, kAttrRequired);
  EXPECT_EQ(ds.fields()[7].subtype, "Money");
  EXPECT_EQ(ds.fields()[12].size, 20u);
  EXPECT_EQ(ds.fields()[13].size, 300u);
  EXPECT_EQ(ds.fields()[14].size, 40u);
  EXPECT_EQ(ds.fields()[15].subtype, "Binary");
  EXPECT_EQ(ds.fields()[16].size, 8u);
  EXPECT_EQ(ds.fields()[16].decimals, 2u);

  ASSERT_EQ(ds.rowCount(), 2u);
  const Row& r = ds.rows()[0];
  EXPECT_EQ(r[0], Value::integer(-5));
  EXPECT_EQ(r[1], Value::integer(-2));
  EXPECT_EQ(r[2], Value::integer(-100000));
  EXPECT_EQ(r[3], Value::integer(-(1LL << 40)));
  EXPECT_EQ(r[4], Value::unsignedInteger(65535));
  EXPECT_EQ(r[5], Value::unsignedInteger(4000000000u));
  EXPECT_EQ(r[6], Value::boolean(true));
  EXPECT_EQ(r[7], Value::number(1234.5));
  EXPECT_EQ(r[8], Value::number(0.5));
  // textOf shows a date as dd/mm/yyyy and a time to the second.
  EXPECT_EQ(ds.textOf(r, "DT"), "29/02/2024");
  EXPECT_EQ(ds.textOf(r, "TM"), "13:45:30");
  // The milliseconds are dropped from the text but kept in the value.
  EXPECT_EQ(r[10].asTime().millisecond(), 250);
  EXPECT_EQ(ds.textOf(r, "TS"), "29/02/2024 13:45:30");
  EXPECT_EQ(r[12], Value::text("Jo\xE3o\xA0\xFF "));
  EXPECT_EQ(r[13], Value::text(std::string(300, 'x')));
  EXPECT_EQ(r[14], Value::wideText(u"A\u00E7\u00E3o"));
  // The wide text's text form here is one byte per character, so ç and ã become single bytes.
  EXPECT_EQ(ds.textOf(r, "W"), "A\xE7\xE3o");
  EXPECT_EQ(r[15], Value::bytes(std::string("\x00\x01\xFE", 3)));
  EXPECT_EQ(r[16], Value::decimal("-123.45"));
  for (const Value& v : ds.rows()[1].values) EXPECT_TRUE(v.isNull());
}

// Records: 1 original (superseded by 3); 2 deleted; 3 sparse change of 1, itself
// superseded by 4; 4 sparse change of 3; 5 inserted with a never-assigned column;
// 6 deleted by the log only; 7 superseded by its status only; 8 plain.
std::string changeLogFile() {
  BinaryBuilder b;
  b.header(3, 8);
  b.column("ID", testing::kTypeInt32).columnWithWidth("NAME", testing::kTypeString1, 10);
  b.columnWithWidth("CITY", testing::kTypeString1, 10);
  // Read as (row, predecessor, action) triples: 3←1, 4←3 and 5←0 with action 4, then 2 and 6 with
  // predecessor 0 and action 2. Value flag 2 in a record takes that column from the predecessor.
  b.changeLog({3, 1, 8, 4, 3, 8, 5, 0, 4, 2, 0, 2, 6, 0, 2}).recordsStart();
  // Row 1 is written with its status only. Row 3 later names it as predecessor, so it does not
  // survive.
  b.record(0x01, {0, 0, 0}).u32(1).text8("Ana").text8("Rio");
  b.record(0x02, {0, 0, 0}).u32(2).text8("Bia").text8("SP");
  b.record(0x09, {2, 0, 2}).text8("Ana Maria");
  b.record(0x08, {2, 2, 0}).text8("Niter\xF3i");
  b.record(0x04, {0, 2, 1}).u32(5);
  b.record(0x00, {0, 0, 0}).u32(6).text8("Davi").text8("BH");
  b.record(0x01, {0, 0, 0}).u32(7).text8("Eva").text8("BH");
  b.record(0x00, {0, 0, 0}).u32(8).text8("Caio").text8("BH");
  return b.bytes();
}

TEST(BinaryReaderTest, AppliesTheChangeLog) {
  const Dataset ds = readBytes(changeLogFile(), "log.cds");
  // Of 8 records, only 4, 5 and 8 remain. 1 and 3 are superseded, 2 and 6 are deleted, and 7 is
  // superseded by its status.
  ASSERT_EQ(ds.rowCount(), 3u);
  // Row 4: ID from row 1 through row 3, NAME from row 3, its own CITY.
  EXPECT_EQ(ds.rows()[0].values,
            (std::vector<Value>{Value::integer(1), Value::text("Ana Maria"), Value::text("Niter\xF3i")}));
  // Row 5: inserted; the never-assigned NAME is NULL.
  EXPECT_EQ(ds.rows()[1].values, (std::vector<Value>{Value::integer(5), Value(), Value()}));
  EXPECT_EQ(ds.rows()[2].values, (std::vector<Value>{Value::integer(8), Value::text("Caio"), Value::text("BH")}));
}

TEST(BinaryReaderTest, RefusesWhatItDoesNotSupport) {
  struct Case {
    std::uint32_t typeWord;
    const char* message;
  };
  // Each case is the only column of an otherwise valid file with no records, so the type word
  // alone decides the outcome.
  const Case cases[] = {
      {0x050E0001, "not supported"},   // nested table
      {0x00110010, "not supported"},   // SQL timestamp
      {0x00240012, "not supported"},   // timestamp with offset
      {0x00810004, "not supported"},   // array of integers
      {0x000C0004, "unknown type code 12"},
      {0x00010003, "signed integer of 3 bytes"},
      {0x00040004, "double of 4 bytes"},
      {0x00490003, "length prefix of 3 bytes"},
  };
  for (const Case& c : cases) {
    BinaryBuilder b;
    b.header(1, 0).column("X", c.typeWord).noParameters().recordsStart();
    try {
      readBytes(b.bytes(), "odd.cds");
      ADD_FAILURE() << "type word " << std::hex << c.typeWord << " was accepted";
    } catch (const FormatError& e) {
      // Every refusal must name the file and the field, both by position counting from 1 and by
      // name.
      EXPECT_NE(std::string(e.what()).find("odd.cds: field 1 'X'"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace cds
