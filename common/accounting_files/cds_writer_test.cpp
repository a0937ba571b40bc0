/*
 * Checks writeBytes and writeFile by writing datasets and reading them back with readBytes or
 * readFile, then comparing with expectSameContent. everyType covers every field type with extreme,
 * empty and null values. Other tests check the limits on length prefixes and BCD precision, round
 * trips of real sample files, and atomic replacement with its error reporting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "accounting_files/cds_error.h"
#include "accounting_files/cds_reader.h"
#include "accounting_files/cds_test_support.h"
#include "accounting_files/cds_writer.h"

namespace cds {
namespace {

namespace fs = std::filesystem;

// Gives the 128 bytes from 0x80 to 0xFF, the high half that ASCII lacks.
std::string allBytes() {
  std::string s;
  for (int b = 0x80; b <= 0xFF; ++b) s.push_back(static_cast<char>(b));
  return s;
}

// Has one field per type, plus string widths of 3, 254 and 300 on both sides of the 255 prefix
// boundary.
Dataset everyType() {
  Dataset ds("every.cds");
  ds.addField({"CDSECRETA", FieldType::String, 3});
  ds.addField({"LONGA", FieldType::String, 300});
  ds.addField({"LIMITE", FieldType::String, 254});
  ds.addField({"I8", FieldType::Int8});
  ds.addField({"I16", FieldType::Int16});
  // Carries a subtype and attributes so that both must survive the round trip.
  ds.addField({"I32", FieldType::Int32, 0, 0, "Autoinc", kAttrRequired | kAttrReadOnly});
  ds.addField({"I64", FieldType::Int64});
  ds.addField({"U8", FieldType::UInt8});
  ds.addField({"U16", FieldType::UInt16});
  ds.addField({"U32", FieldType::UInt32});
  ds.addField({"U64", FieldType::UInt64});
  ds.addField({"ATIVO", FieldType::Boolean});
  ds.addField({"VALOR", FieldType::Double, 0, 0, "Money"});
  ds.addField({"F", FieldType::Single});
  ds.addField({"DTADMISSAO", FieldType::Date});
  ds.addField({"HORA", FieldType::Time});
  ds.addField({"DTENVIO", FieldType::DateTime});
  ds.addField({"W", FieldType::WString, 40});
  ds.addField({"MEMO", FieldType::Bytes, 0, 0, "Text"});
  ds.addField({"BCD", FieldType::Bcd, 10, 2});
  ds.addField({"FMT", FieldType::FmtBcd, 20, 4});
  // The first row holds extremes: each integer type's limit, the first date, the last millisecond
  // of the last day, a wide character outside the basic plane, and bytes that include a zero.
  ds.addRow({Value::text("001"), Value::text(std::string(300, 'L')), Value::text(std::string(254, 'M')),
             Value::integer(-128), Value::integer(32767), Value::integer(std::numeric_limits<std::int32_t>::min()),
             Value::integer(std::numeric_limits<std::int64_t>::max()), Value::unsignedInteger(255),
             Value::unsignedInteger(65535), Value::unsignedInteger(4294967295u),
             Value::unsignedInteger(std::numeric_limits<std::uint64_t>::max()), Value::boolean(true),
             Value::number(0.1), Value::number(0.5), Value::date(Date::fromYmd(1, 1, 1)),
             Value::time(Time::fromHms(23, 59, 59, 999)),
             Value::dateTime(DateTime::from(Date::fromYmd(9999, 12, 31), Time::fromHms(23, 59, 59, 999))),
             Value::wideText(u"A\u00E7\u00E3o \u0416 \U0001F600"), Value::bytes(std::string("\0\r\n\xFF", 4)),
             Value::decimal("-12345678.91"), Value::decimal("0.0001")});
  // The second row holds zeros, -1, empty text, empty bytes, day 693594 and a midnight leap-day
  // date-time.
  ds.addRow({Value::text(allBytes().substr(0, 3)), Value::text(allBytes()), Value::text(""), Value::integer(0),
             Value::integer(-1), Value::integer(1), Value::integer(-1), Value::unsignedInteger(0),
             Value::unsignedInteger(0), Value::unsignedInteger(0), Value::unsignedInteger(0), Value::boolean(false),
             Value::number(-1e300), Value::number(-2.5), Value::date(Date::fromYmd(1899, 12, 30)),
             Value::time(Time{}), Value::dateTime(DateTime::from(Date::fromYmd(2024, 2, 29))), Value::wideText(u""),
             Value::bytes(""), Value::decimal("0"), Value::decimal("-99999999999999.9999")});
  // Default Values are null, so this row is written as flags alone with no values.
  std::vector<Value> nulls(ds.fields().size());
  ds.addRow(nulls);
  // A mix of nulls and values. The smallest denormal checks that double bits come back exactly.
  ds.addRow({Value::text("  "), Value(), Value::text(allBytes().substr(0, 100)), Value(), Value(), Value(), Value(),
             Value(), Value(), Value(), Value(), Value(), Value::number(std::numeric_limits<double>::denorm_min()),
             Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value()});
  return ds;
}

TEST(WriterTest, RoundTripKeepsFieldsAndRows) {
  const Dataset original = everyType();
  const Dataset back = readBytes(writeBytes(original), "every.cds");
  testing::expectSameContent(original, back);
}

TEST(WriterTest, LengthPrefixFollowsTheWidth) {
  // A width under 255 has a 1-byte length prefix, which cannot count 256 bytes.
  Dataset narrow("narrow.cds");
  narrow.addField({"T", FieldType::String, 254});
  narrow.addRow({Value::text(std::string(256, 'x'))});
  EXPECT_THROW(writeBytes(narrow), std::invalid_argument);
  // From 255 on the prefix has 2 bytes (type word size 2 at offset 26, after the 1-byte name).
  Dataset wide("wide.cds");
  wide.addField({"T", FieldType::String, 255});
  wide.addRow({Value::text(std::string(256, 'x'))});
  const std::string bytes = writeBytes(wide);
  // Header bytes 0 to 23 are followed by the name length at 24 and "T" at 25, so the type word
  // starts at 26. Its low bytes 02 00 give a 2-byte prefix.
  EXPECT_EQ(bytes.substr(26, 4), std::string("\x02\x00\x49\x00", 4));
  EXPECT_EQ(readBytes(bytes, "wide.cds").rows()[0][0], Value::text(std::string(256, 'x')));

  Dataset bcd("bcd.cds");
  bcd.addField({"N", FieldType::Bcd, 4, 2});
  bcd.addRow({Value::decimal("123.45")});  // five digits in a precision-4 field
  EXPECT_THROW(writeBytes(bcd), std::invalid_argument);

  // The binary form holds BCD values of up to 34 bytes (64 digits): a wider field would
  // give a file that no reader takes.
  for (std::uint32_t precision : {64u, 65u, 223u}) {
    SCOPED_TRACE(precision);
    Dataset wideBcd("widebcd.cds");
    wideBcd.addField({"N", FieldType::Bcd, precision, 2});
    wideBcd.addRow({Value::decimal("1.25")});
    if (precision <= 64) {
      EXPECT_EQ(readBytes(writeBytes(wideBcd), "widebcd.cds").rows()[0][0], Value::decimal("1.25"));
    } else {
      EXPECT_THROW(writeBytes(wideBcd), std::invalid_argument);
    }
  }
}

// Sample files are read both from the binary form and from XML, so datasets from either reader
// must write and read back unchanged.
TEST(WriterTest, RealSamplesSurviveWritingAndReading) {
  fs::path folder;
  CDS_REQUIRE_SAMPLES(folder);
  for (const char* name : {"country.cds", "customer.xml", "customer_colinj_pipeline.cds", "employee.cds", "orders.cds",
                           "industry.xml", "Plumbers_dsetOrdersInfo_unicode.cds", "idx3750432999_dsActivity.cds",
                           "TestTable_utf8.xml"}) {
    SCOPED_TRACE(name);
    const Dataset original = readFile(folder / name);
    testing::expectSameContent(original, readBytes(writeBytes(original), name));
  }
}

TEST(WriterTest, WriteFileReplacesAtomically) {
  testing::TemporaryFolder folder;
  const fs::path target = folder.path() / "BODY01.220";
  Dataset first("BODY01.220");
  first.addField({"CDSECRETA", FieldType::String, 3});
  first.addRow({Value::text("001")});
  writeFile(target, first);
  // The second write replaces an existing file with one more row.
  Dataset second = first;
  second.addRow({Value::text("002")});
  writeFile(target, second);
  testing::expectSameContent(second, readFile(target));
  // Nothing but the target is left in the folder.
  std::size_t entries = 0;
  // A count of one means no temporary file was left behind.
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder.path())) ++entries;
  EXPECT_EQ(entries, 1u);

  // The parent folder does not exist, so the write must fail with a message naming the path and
  // the system's reason.
  const fs::path unwritable = folder.path() / "missing-folder" / "x.100";
  try {
    writeFile(unwritable, first);
    ADD_FAILURE() << "wrote into a missing folder";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find(unwritable.string()), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos) << e.what();
  }
  // A failed write must not create the missing folder.
  EXPECT_FALSE(fs::exists(folder.path() / "missing-folder"));
}

}  // namespace
}  // namespace cds
