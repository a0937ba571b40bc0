// Damaged files: every one must give FormatError naming the file (never a crash, a hang
// or a huge allocation). These tests also run under AddressSanitizer and UBSan.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "accounting_files/cds_error.h"
#include "accounting_files/cds_reader.h"
#include "accounting_files/cds_test_support.h"

namespace cds {
namespace {

namespace fs = std::filesystem;
using testing::BinaryBuilder;

// A small valid binary file. Layout: header 0-23 (column count at 12, record count at
// 14, data offset at 22); field 1 "ID" at 24 (type word 27-30); field 2 "NAME" at 35
// (property count at 46, property name length at 48); parameters at 60 (CHANGE_LOG
// element count at 77, first element at 81); record 1 at 93 (flags at 94, NAME length
// at 99); record 2 at 103; end at 109.
std::string smallFile() {
  // Two ID/NAME rows. Row 1 is inserted by the one change-log triple, and row 2's NAME has value
  // flag 1, which reads as NULL.
  BinaryBuilder b;
  b.header(2, 2).column("ID", testing::kTypeInt32).columnWithWidth("NAME", testing::kTypeString1, 10);
  b.changeLog({1, 0, 4}).recordsStart();
  b.record(4, {0, 0}).u32(1).text8("Ana");
  b.record(0, {0, 1}).u32(2);
  return b.bytes();
}

void patch(std::string& bytes, std::size_t at, std::uint64_t value, std::size_t size) {
  // Overwrites size bytes in place, low byte first, matching the file's little-endian numbers. No
  // bytes are inserted, so all offsets stay put.
  for (std::size_t i = 0; i < size; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Expects reading bytes to fail with FormatError naming the file and holding fragment.
void expectFormatError(const std::string& bytes, const std::string& name, const std::string& fragment) {
  try {
    // Any success is itself a test failure, reported with the row count read.
    const Dataset ds = readBytes(bytes, name);
    ADD_FAILURE() << name << ": accepted (" << ds.rowCount() << " rows); expected an error with \"" << fragment
                  << "\"";
  } catch (const FormatError& e) {
    const std::string message = e.what();
    // rfind at position 0 tests that the message starts with "name: ".
    EXPECT_EQ(message.rfind(name + ": ", 0), 0u) << message;
    // An empty fragment is found in every message, so callers pass "" when any FormatError will
    // do.
    EXPECT_NE(message.find(fragment), std::string::npos) << "expected \"" << fragment << "\" in: " << message;
  }
}

// Reads bytes that may or may not be damaged: success or FormatError naming the file,
// nothing else.
void expectReadOrFormatError(const std::string& bytes, const std::string& name) {
  // Only FormatError is caught. Any other exception escapes and fails the test.
  try {
    (void)readBytes(bytes, name);
  } catch (const FormatError& e) {
    EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
  }
}

TEST(DamagedBinaryTest, SmallFileIsValid) {
  const Dataset ds = readBytes(smallFile(), "small.cds");
  ASSERT_EQ(ds.rowCount(), 2u);
  EXPECT_EQ(ds.textOf(ds.rows()[0], "NAME"), "Ana");
  EXPECT_TRUE(ds.rows()[1][1].isNull());
}

TEST(DamagedBinaryTest, EachDamageIsNamed) {
  struct Case {
    const char* what;
    std::size_t at;
    std::uint64_t value;
    std::size_t size;
    const char* fragment;
  };
  // Offsets are from the layout comment above smallFile. Worked numbers: 109 - 24 = 85 bytes after
  // the header, 109 - 93 = 16 record bytes, and 109 - 25 = 84 bytes after the name-length byte.
  // The first record that is too many would start at the end, at 109. The 6 unused bytes are
  // record 2's span from 103 to 109.
  const Case cases[] = {
      {"wrong magic", 0, 0x00, 1, "expected the binary magic 96 19 E0 BD"},
      {"magic of another format", 0, 0x04034B50, 4, "found the bytes 50 4B 03 04"},
      {"header size beyond the file", 8, 0xFFFFFFFF, 4, "header size 4294967295"},
      {"column count huge", 12, 0xFFFF, 2, "column count 65535 cannot fit in the 85 bytes left"},
      {"record count huge", 14, 0xFFFFFFFF, 4, "record count 4294967295 cannot fit in the 16 bytes left"},
      {"one record more than stored", 14, 3, 4, "record 3 status needs 1 bytes at offset 109"},
      {"one record fewer than stored", 14, 1, 4, "6 bytes follow the last of the 1 records"},
      {"data offset disagrees", 22, 92, 2, "records start at offset 92, but the field and parameter definitions end "
                                           "at offset 93"},
      {"field name runs past the end", 24, 0xFF, 1, "field 1 name length 255 runs past the end of the file (84 bytes "
                                                    "left)"},
      {"unknown type code", 29, 0x0C, 1, "field 1 'ID' (type word 0x000C0004): unknown type code 12"},
      {"property count huge", 46, 0xFFFF, 2, "field 2 'NAME' property"},
      {"property name runs past the end", 48, 200, 1, "field 2 'NAME' property 1 name length 200 runs past"},
      {"change log count huge", 77, 0x40000000, 4, "CHANGE_LOG': 1073741824 elements of 4 bytes run past the end"},
      {"change log names a missing row", 81, 9, 4, "change log entry 1 (9 0 4) names row 9, but the file has rows 1 "
                                                   "to 2"},
      {"unknown value flag", 94, 0x03, 1, "record 1, field 1 'ID': value flag 3"},
      {"string runs past the end", 99, 0xF0, 1, "record 1, field 2 'NAME' length 240 runs past the end of the file"},
  };
  // Each case patches a fresh copy, so only one fault is present at a time.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = smallFile();
    patch(bytes, c.at, c.value, c.size);
    expectFormatError(bytes, "small.cds", c.fragment);
  }
  // One appended byte must be reported as trailing data, not ignored.
  expectFormatError(smallFile() + '\0', "small.cds", "1 bytes follow the last of the 2 records");
}

TEST(DamagedBinaryTest, ValuesAndLogsThatCannotBe) {
  // Builds a one-column, one-row file with every value flag 0. The callback writes the stored
  // value, which keeps each case down to the bytes under test.
  auto oneColumn = [](std::uint32_t typeWord, auto&& value) {
    BinaryBuilder b;
    b.header(1, 1).column("V", typeWord).noParameters().recordsStart().record(0, {0});
    value(b);
    return b.bytes();
  };
  expectFormatError(oneColumn(0x00060004, [](BinaryBuilder& b) { b.u32(0); }), "v.cds",
                    "day number 0 is not a date");
  // 86400000 ms is exactly 24 hours, one past the last time a day can hold.
  expectFormatError(oneColumn(0x00070004, [](BinaryBuilder& b) { b.u32(86400000); }), "v.cds",
                    "time of 86400000 ms is not within a day");
  // A NaN timestamp cannot be ordered, so it and the negative one below are both refused as not a
  // moment.
  expectFormatError(oneColumn(0x00080008, [](BinaryBuilder& b) { b.f64(std::numeric_limits<double>::quiet_NaN()); }),
                    "v.cds", "is not a moment");
  expectFormatError(oneColumn(0x00080008, [](BinaryBuilder& b) { b.f64(-1); }), "v.cds", "is not a moment");
  // Wide text is two bytes per character, so a length of 3 cannot be whole characters.
  expectFormatError(oneColumn(0x004A0002, [](BinaryBuilder& b) { b.u16(3).raw("abc"); }), "v.cds",
                    "odd number of bytes");
  expectFormatError(oneColumn(0x00050004, [](BinaryBuilder& b) { b.raw(std::string("\x03\x00\x1A\x00", 4)); }), "v.cds",
                    "BCD digit 2 is 10");
  expectFormatError(oneColumn(0x00050004, [](BinaryBuilder& b) { b.raw(std::string("\x05\x00\x12\x34", 4)); }), "v.cds",
                    "BCD precision 5");
  // No digits at all, with or without decimals or a sign: "." is no number.
  for (const char* header : {"\x00\x00", "\x00\x02", "\x00\x80"})
    expectFormatError(oneColumn(0x00050004, [&](BinaryBuilder& b) { b.raw(std::string(header, 2) + "\x12\x34"); }),
                      "v.cds", "BCD precision 0");
  // A BCD field declaring more digits than its stored bytes hold (4 digits in 4 bytes).
  auto bcdOfWidth = [](std::uint16_t width) {
    // The 4-byte type word with a declared WIDTH. Only a width the stored bytes can hold is read;
    // 4 is accepted, and 5 and 223 are refused.
    BinaryBuilder b;
    b.header(1, 1).columnWithWidth("V", 0x00050004, width).noParameters().recordsStart().record(0, {0});
    b.raw(std::string("\x02\x00\x12", 3) + '\0');
    return b.bytes();
  };
  expectFormatError(bcdOfWidth(223), "v.cds", "a BCD precision of 223 digits does not fit its 4 bytes");
  expectFormatError(bcdOfWidth(5), "v.cds", "a BCD precision of 5 digits does not fit its 4 bytes");
  EXPECT_EQ(readBytes(bcdOfWidth(4), "v.cds").rows()[0][0], Value::decimal("12"));

  // Row 2 takes its only column from its predecessor (flag 2), so the triples passed in decide
  // whether row 2 is valid.
  auto withLog = [](std::initializer_list<std::uint32_t> log) {
    BinaryBuilder b;
    b.header(1, 2).column("ID", testing::kTypeInt32).changeLog(log).recordsStart();
    b.record(0, {0}).u32(1).record(8, {2});
    return b.bytes();
  };
  // Row 1 naming row 2 points forward and row 2 naming itself forms a loop, so both are refused
  // with one message.
  expectFormatError(withLog({1, 2, 8}), "log.cds", "the predecessor of a modified row must be an earlier row");
  expectFormatError(withLog({2, 2, 8}), "log.cds", "the predecessor of a modified row must be an earlier row");
  expectFormatError(withLog({2, 3, 8}), "log.cds", "names predecessor 3");
  // A log length that is not a multiple of 3 is refused before any triple is used.
  expectFormatError(withLog({2, 1}), "log.cds", "not a whole number of (row, predecessor, action) triples");
  expectFormatError(withLog({0, 0, 4}), "log.cds", "names row 0");
}

// Every truncation of a file is an error, wherever it falls.
TEST(DamagedBinaryTest, EveryTruncationIsAnError) {
  const std::string bytes = smallFile();
  // Every shorter prefix, down to the empty file, is tried; the whole file is not.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE("truncated at " + std::to_string(n));
    expectFormatError(bytes.substr(0, n), "small.cds", "");
  }
}

TEST(DamagedBinaryTest, AnyByteChangedReadsOrFailsCleanly) {
  const std::string bytes = smallFile();
  // Five byte values at each of the 109 offsets, 545 damaged files in all. Some still read as
  // valid, which is allowed; anything other than a FormatError is not.
  for (std::size_t at = 0; at < bytes.size(); ++at)
    for (char v : {'\x00', '\x01', '\x7F', '\x80', '\xFF'}) {
      std::string damaged = bytes;
      damaged[at] = v;
      expectReadOrFormatError(damaged, "small.cds");
    }
}

TEST(DamagedSamplesTest, TruncatedAndChangedRealFiles) {
  fs::path folder;
  CDS_REQUIRE_SAMPLES(folder);
  for (const char* name : {"industry.cds", "Plumbers_dsetOrdersInfo_unicode.cds", "idx3750432999_dsActivity.cds",
                           "industry.xml", "TestTable_utf8.xml"}) {
    SCOPED_TRACE(name);
    const std::string bytes = testing::fileBytes(folder / name);
    // Both loops grow with file size, covering every prefix and every position of each sample. The
    // '<', '"' and '&' replacements aim at XML syntax in the XML samples.
    for (std::size_t n = 0; n < bytes.size(); ++n) expectFormatError(bytes.substr(0, n), name, "");
    for (std::size_t at = 0; at < bytes.size(); ++at)
      for (char v : {'\x00', '\xFF', '<', '"', '&'}) {
        std::string damaged = bytes;
        damaged[at] = v;
        expectReadOrFormatError(damaged, name);
      }
  }
}

constexpr std::string_view kGoodXml =
    "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
    "<FIELD attrname=\"ID\" fieldtype=\"i4\"/><FIELD attrname=\"D\" fieldtype=\"date\"/>"
    "<FIELD attrname=\"M\" fieldtype=\"bin.hex\"/></FIELDS><PARAMS CHANGE_LOG=\"1 0 4\"/></METADATA>"
    "<ROWDATA><ROW RowState=\"4\" ID=\"1\" D=\"20240101\" M=\"QUJD\"/></ROWDATA></DATAPACKET>";

TEST(DamagedXmlTest, GoodDocumentIsValid) {
  const Dataset ds = readBytes(std::string(kGoodXml), "small.xml");
  ASSERT_EQ(ds.rowCount(), 1u);
  EXPECT_EQ(ds.rows()[0][2], Value::bytes("ABC"));
}

TEST(DamagedXmlTest, EachDamageIsNamed) {
  struct Case {
    const char* find;
    const char* replace;
    const char* fragment;
  };
  const Case cases[] = {
      {"<DATAPACKET Version", "<DATAPAKET Version", "expected <DATAPACKET>, found <DATAPAKET>"},
      {"</DATAPACKET>", "", "the file ends before </DATAPACKET>"},
      {"</ROWDATA>", "</ROWDATAX>", "tag mismatch: ROWDATA line 1 and ROWDATAX"},
      {"</FIELDS>", "</METADATA>", "tag mismatch: FIELDS line 1 and METADATA"},
      {"ID=\"1\"", "ID=1", "AttValue: \" or ' expected"},
      {"ID=\"1\"", "ID=\"1", "bad XML"},
      {"ID=\"1\"", "ID\"1\"", "mandates value for attribute ID"},
      {"ID=\"1\"", "ID=\"1\" ID=\"2\"", "Attribute ID redefined"},
      {"ID=\"1\"", "ID=\"x1\"", "row 1, field 1 'ID': expected an integer, found \"x1\""},
      {"D=\"20240101\"", "D=\"20240231\"", "expected a date yyyymmdd, found \"20240231\""},
      {"M=\"QUJD\"", "M=\"Q!JD\"", "expected base64 data"},
      {"M=\"QUJD\"", "M=\"QUJDR\"", "expected base64 data"},
      {"M=\"QUJD\"", "M=\"&bogus;\"", "Entity 'bogus' not defined"},
      {"M=\"QUJD\"", "M=\"&#0;\"", "invalid xmlChar value 0"},
      {"M=\"QUJD\"", "M=\"a & b\"", "xmlParseEntityRef: no name"},
      {"M=\"QUJD\"", "M=\"<\"", "Unescaped '<' not allowed in attributes values"},
      {"fieldtype=\"i4\"", "fieldtype=\"i3\"", "field 1 'ID': unknown fieldtype \"i3\""},
      {"fieldtype=\"i4\"", "fieldtype=\"nested\"", "nested tables are not supported"},
      {"attrname=\"ID\" ", "", "field 1 has no attrname"},
      {"RowState=\"4\"", "RowState=\"x\"", "RowState is \"x\""},
      {"CHANGE_LOG=\"1 0 4\"", "CHANGE_LOG=\"1 0 x\"", "CHANGE_LOG holds \"x\""},
      {"CHANGE_LOG=\"1 0 4\"", "CHANGE_LOG=\"7 0 4\"", "names row 7, but the file has rows 1 to 1"},
      {"<ROWDATA>", "<ROWDATA>junk", "unexpected text \"junk"},
      {"<ROWDATA>", "<ROWDATA><!-- open", "Comment not terminated; the file ends before </ROWDATA>"},
      {"M=\"QUJD\"/></ROWDATA></DATAPACKET>", "M=\"QUJD\"", "the file ends before </ROWDATA>"},
      {"<ROW ", "<ROW/ ", "error parsing attribute name"},
      {"</DATAPACKET>", "</DATAPACKET><X/>", "Extra content at the end of the document"},
      {"standalone", "encoding=\"UTF-16\" standalone", "not supported"},
      {"?>", "", "parsing XML declaration: '?>' expected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.find) + " -> " + c.replace);
    std::string xml(kGoodXml);
    // Only the first occurrence is replaced. The ASSERT stops the case if the text being replaced
    // is gone from kGoodXml.
    const auto at = xml.find(c.find);
    ASSERT_NE(at, std::string::npos);
    xml.replace(at, std::string_view(c.find).size(), c.replace);
    expectFormatError(xml, "small.xml", c.fragment);
  }
  // Element order matters, so ROWDATA before METADATA is refused even though both are present.
  expectFormatError("<DATAPACKET><ROWDATA/><METADATA/></DATAPACKET>", "odd.xml", "<ROWDATA> comes before <METADATA>");
  expectFormatError("<DATAPACKET></DATAPACKET>", "odd.xml", "has no <METADATA>");
  // Entities are never declared to the parser: no expansion, nothing fetched.
  expectFormatError("<?xml version=\"1.0\"?><!DOCTYPE D [<!ENTITY e \"xx\">]><DATAPACKET><METADATA/></DATAPACKET>", "odd.xml",
                    "entity declarations are not supported (e)");
  // A DTD named by address: the reference &e; must show up in the error, and the file must still
  // be refused.
  expectFormatError("<?xml version=\"1.0\"?><!DOCTYPE D SYSTEM \"http://localhost/d.dtd\"><DATAPACKET><METADATA/><ROWDATA>&e;</ROWDATA>"
                    "</DATAPACKET>",
                    "odd.xml", "&e;");
  expectFormatError("<DATAPACKET><METADATA/><ROWDATA><![CDATA[x]]></ROWDATA></DATAPACKET>", "odd.xml",
                    "unexpected text \"x\" between tags");
  expectFormatError("<DATAPACKET/>", "odd.xml", "holds no METADATA");
  // The two leading bytes are the UTF-16 little-endian byte order mark, which is refused outright.
  expectFormatError("\xFF\xFE<\0?\0", "odd.xml", "UTF-16 XML is not supported");
  expectFormatError("", "empty.cds", "found an empty file");
  // Text that is neither the binary magic nor XML is refused, with both expected forms named.
  expectFormatError("  hello", "odd.xml", "expected the binary magic 96 19 E0 BD or XML text");
}

TEST(DamagedXmlTest, EveryTruncationIsAnError) {
  const std::string xml(kGoodXml);
  for (std::size_t n = 0; n < xml.size(); ++n) {
    SCOPED_TRACE("truncated at " + std::to_string(n));
    // As with the binary file, every prefix of the XML must fail, whatever the message.
    expectFormatError(xml.substr(0, n), "small.xml", "");
  }
}

TEST(UnreadableFileTest, NamesTheFileAndTheReason) {
  testing::TemporaryFolder folder;
  const fs::path missing = folder.path() / "nope.100";
  try {
    // A missing path must raise FileError, not FormatError, with both the path and the system's
    // reason in the message.
    readFile(missing);
    ADD_FAILURE() << "a missing file was read";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos) << e.what();
  }
  try {
    // A folder path must also give FileError naming it.
    readFile(folder.path());
    ADD_FAILURE() << "a folder was read";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find(folder.path().string()), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace cds
