// The XML form read from small documents: types, encodings, entities, row states.
#include <gtest/gtest.h>

#include "accounting_files/cds_error.h"
#include "accounting_files/cds_reader.h"
#include "accounting_files/cds_test_support.h"

namespace cds {
namespace {

// Wraps the given FIELD elements, PARAMS attributes and ROW elements in a full DATAPACKET. The
// declaration is put in front as given, so "" gives a document without one.
std::string packet(std::string_view declaration, std::string_view fields, std::string_view params,
                   std::string_view rows) {
  return std::string(declaration) + "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" + std::string(fields) +
         "</FIELDS><PARAMS " + std::string(params) + "/></METADATA><ROWDATA>" + std::string(rows) +
         "</ROWDATA></DATAPACKET>";
}

// No encoding is named, so the document is read as 8-bit; the blanks after the declaration come
// before the root.
constexpr std::string_view kPlain = "<?xml version=\"1.0\" standalone=\"yes\"?>  ";
constexpr std::string_view kUtf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";

TEST(XmlReaderTest, ReadsEveryFieldType) {
  const std::string xml = packet(
      kPlain,
      "<FIELD attrname=\"I2\" fieldtype=\"i2\"/><FIELD attrname=\"I4\" fieldtype=\"i4\" SUBTYPE=\"Autoinc\"/>"
      "<FIELD attrname=\"I8\" fieldtype=\"i8\"/><FIELD attrname=\"U2\" fieldtype=\"ui2\"/>"
      "<FIELD attrname=\"R\" fieldtype=\"r8\" SUBTYPE=\"Money\" required=\"true\"/>"
      "<FIELD attrname=\"B\" fieldtype=\"boolean\"/><FIELD attrname=\"D\" fieldtype=\"date\"/>"
      "<FIELD attrname=\"T\" fieldtype=\"time\"/><FIELD attrname=\"DT\" fieldtype=\"dateTime\"/>"
      "<FIELD attrname=\"S\" fieldtype=\"string\" WIDTH=\"30\"/><FIELD attrname=\"W\" fieldtype=\"string.uni\" "
      "WIDTH=\"20\"/><FIELD attrname=\"M\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>"
      "<FIELD attrname=\"X\" fieldtype=\"fixed\" WIDTH=\"10\" DECIMALS=\"2\"/>",
      "LCID=\"1033\"",
      "<ROW I2=\"-7\" I4=\"123456\" I8=\"-9000000000\" U2=\"65535\" R=\"33292.9375\" B=\"TRUE\" D=\"20240229\" "
      "T=\"13:45:30250\" DT=\"19880503T12:00:00000\" S=\"A &amp; B &lt;&gt; &quot;q&quot; &apos;s&apos;&#013;&#010;\" "
      "W=\"caf&#233;\" M=\"TGluZTEKTGluZTI=\" X=\"-12.50\"/>"
      "<ROW B=\"FALSE\" DT=\"19881228\" S=\"\"/>");
  const Dataset ds = readBytes(xml, "types.xml");
  ASSERT_EQ(ds.fields().size(), 13u);
  // i4 takes its size, 4, from the type without any WIDTH.
  EXPECT_EQ(ds.fields()[1], FieldDef("I4", FieldType::Int32, 4, 0, "Autoinc"));
  // required="true" sets kAttrRequired; r8 is 8 bytes.
  EXPECT_EQ(ds.fields()[4], FieldDef("R", FieldType::Double, 8, 0, "Money", kAttrRequired));
  EXPECT_EQ(ds.fields()[9], FieldDef("S", FieldType::String, 30));
  EXPECT_EQ(ds.fields()[10], FieldDef("W", FieldType::WString, 20));
  // bin.hex has no size of its own and no WIDTH here, so its size is 0.
  EXPECT_EQ(ds.fields()[11], FieldDef("M", FieldType::Bytes, 0, 0, "Text"));
  EXPECT_EQ(ds.fields()[12], FieldDef("X", FieldType::Bcd, 10, 2));

  ASSERT_EQ(ds.rowCount(), 2u);
  const Row& r = ds.rows()[0];
  EXPECT_EQ(r[0], Value::integer(-7));
  EXPECT_EQ(r[1], Value::integer(123456));
  // -9000000000 needs more than 32 bits, which the 64-bit parse holds.
  EXPECT_EQ(r[2], Value::integer(-9000000000));
  EXPECT_EQ(r[3], Value::unsignedInteger(65535));
  EXPECT_EQ(r[4], Value::number(33292.9375));
  EXPECT_EQ(r[5], Value::boolean(true));
  EXPECT_EQ(r[6], Value::date(Date::fromYmd(2024, 2, 29)));
  EXPECT_EQ(r[7], Value::time(Time::fromHms(13, 45, 30, 250)));
  // The date-time is compared as text, which prints the day first.
  EXPECT_EQ(ds.textOf(r, "DT"), "03/05/1988 12:00:00");
  // Entities are decoded, and the references &#013;&#010; survive as CR LF, where literal line
  // breaks in an attribute would be normalized to blanks.
  EXPECT_EQ(r[9], Value::text("A & B <> \"q\" 's'\r\n"));
  EXPECT_EQ(r[10], Value::wideText(u"caf\u00E9"));
  // "TGluZTEKTGluZTI=" is 15 symbols plus one '=', which gives 11 bytes.
  EXPECT_EQ(r[11], Value::bytes("Line1\nLine2"));
  // "-12.50" compares equal to the decimal -12.5.
  EXPECT_EQ(r[12], Value::decimal("-12.5"));
  // Absent attributes are NULL; an empty attribute is empty text.
  const Row& second = ds.rows()[1];
  EXPECT_TRUE(second[0].isNull());
  EXPECT_EQ(second[5], Value::boolean(false));
  // A date alone in a dateTime field prints without a time.
  EXPECT_EQ(ds.textOf(second, "DT"), "28/12/1988");
  EXPECT_EQ(second[9], Value::text(""));
}

TEST(XmlReaderTest, TextReadsTheSameInEitherEncoding) {
  const std::string fields = "<FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"20\"/>";
  // 8-bit documents keep their bytes; a character reference up to 255 is that byte.
  const Dataset plain = readBytes(packet(kPlain, fields, "", "<ROW NOME=\"Jo\xE3o\"/><ROW NOME=\"Jo&#227;o &#x80;\"/>"),
                                  "plain.xml");
  // UTF-8 documents are converted to Windows-1252 bytes (U+20AC is byte 0x80).
  const Dataset utf8 = readBytes(
      packet(kUtf8, fields, "", "<ROW NOME=\"Jo\xC3\xA3o\"/><ROW NOME=\"Jo&#227;o &#x20AC;\"/>"), "utf8.xml");
  // A UTF-8 byte-order mark and leading blanks, without a declaration, mean UTF-8 too.
  const Dataset bom = readBytes(
      "\xEF\xBB\xBF \r\n" + packet("", fields, "", "<ROW NOME=\"Jo\xC3\xA3o\"/><ROW NOME=\"Jo\xC3\xA3o \xE2\x82\xAC\"/>"),
      "bom.xml");
  // All three documents must give identical Windows-1252 bytes.
  for (const Dataset* ds : {&plain, &utf8, &bom}) {
    ASSERT_EQ(ds->rowCount(), 2u) << ds->name();
    EXPECT_EQ(ds->rows()[0][0], Value::text("Jo\xE3o")) << ds->name();
    // In the plain document &#x80; is byte 0x80 itself; in the UTF-8 ones U+20AC is converted to
    // 0x80.
    EXPECT_EQ(ds->rows()[1][0], Value::text("Jo\xE3o \x80")) << ds->name();
  }
}

// Five ROW elements go in and three current rows come out: "old" is gone, "new" stands second and
// the row with RowState 6 is absent.
TEST(XmlReaderTest, RowStatesAndChangeLogDecideTheCurrentRows) {
  const std::string xml = packet(
      kPlain, "<FIELD attrname=\"ID\" fieldtype=\"i4\"/><FIELD attrname=\"N\" fieldtype=\"string\" WIDTH=\"9\"/>",
      "CHANGE_LOG=\"3 1 8 4 0 4 5 0 4 5 0 2\"",
      "<ROW RowState=\"1\" ID=\"1\" N=\"old\"/><ROW ID=\"2\" N=\"kept\"/>"
      "<ROW RowState=\"8\" ID=\"1\" N=\"new\"/><ROW RowState=\"4\" ID=\"4\"/>"
      "<ROW RowState=\"6\" ID=\"5\" N=\"gone\"/>");
  const Dataset ds = readBytes(xml, "log.xml");
  ASSERT_EQ(ds.rowCount(), 3u);
  EXPECT_EQ(ds.textOf(ds.rows()[0], "N"), "kept");
  EXPECT_EQ(ds.textOf(ds.rows()[1], "N"), "new");
  EXPECT_EQ(ds.textOf(ds.rows()[2], "ID"), "4");
  // The row with ID 4 has no N attribute, so its N is NULL.
  EXPECT_TRUE(ds.rows()[2][1].isNull());
}

TEST(XmlReaderTest, PrefersTheOriginalNameAndSkipsUnknownParts) {
  // attrname replaces characters XML does not allow; fieldname, when present, is the
  // original name. Comments, unknown elements and attributes are passed over.
  const std::string xml =
      "<DATAPACKET Version=\"2.0\"><!-- made by hand --><METADATA><FIELDS>"
      "<FIELD attrname=\"Species_No\" fieldname=\"Species No\" fieldtype=\"r8\"><PARAM Name=\"x\"/></FIELD>"
      "</FIELDS><EXTRA><A/></EXTRA><PARAMS/></METADATA>"
      "<ROWDATA><ROW Species_No=\"90020\" Other=\"1\"/></ROWDATA></DATAPACKET>\n";
  const Dataset ds = readBytes(xml, "fish.xml");
  // The field is named by fieldname, "Species No", rather than attrname; the PARAM inside FIELD
  // and the EXTRA subtree leave no trace.
  EXPECT_EQ(ds.fieldIndex("Species No"), 0);
  ASSERT_EQ(ds.rowCount(), 1u);
  // The value is matched through attrname Species_No; the unknown attribute Other and the newline
  // after the root are passed over.
  EXPECT_EQ(ds.textOf(ds.rows()[0], 0), "90020");
}

}  // namespace
}  // namespace cds
