// The real files written by the original platform (outside the project; see
// cds_test_support.h for where they are looked for).
#include <gtest/gtest.h>

#include "accounting_files/cds_reader.h"
#include "accounting_files/cds_test_support.h"

namespace cds {
namespace {

namespace fs = std::filesystem;

struct SampleShape {
  const char* file;
  std::size_t fields;
  std::size_t rows;
};

// Row counts: the header's record count minus the versions the change log supersedes.
const SampleShape kSamples[] = {
    {"country.cds", 5, 18},    {"country.xml", 5, 18},     {"customer.cds", 13, 55},
    {"customer.xml", 13, 55},  {"employee.cds", 6, 42},    {"employee.xml", 6, 42},
    {"orders.cds", 21, 205},   {"orders.xml", 21, 205},    {"industry.cds", 3, 7},
    {"industry.xml", 3, 7},    {"customer_colinj_pipeline.cds", 13, 55},
    {"Plumbers_dsetOrdersInfo_unicode.cds", 1, 1},         {"idx3750432999_dsActivity.cds", 2, 10},
    {"TestTable_utf8.xml", 10, 3},
};

TEST(SamplesTest, EveryRealFileReads) {
  fs::path folder;
  CDS_REQUIRE_SAMPLES(folder);
  std::size_t seen = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const auto ext = entry.path().extension();
    if (ext != ".cds" && ext != ".xml") continue;
    ++seen;
    EXPECT_NO_THROW(readFile(entry.path())) << entry.path();
  }
  EXPECT_GE(seen, std::size(kSamples));
  for (const SampleShape& s : kSamples) {
    const Dataset ds = readFile(folder / s.file);
    EXPECT_EQ(ds.fields().size(), s.fields) << s.file;
    EXPECT_EQ(ds.rowCount(), s.rows) << s.file;
  }
}

TEST(SamplesTest, BinaryFilesAgreeWithTheirXmlTwins) {
  fs::path folder;
  CDS_REQUIRE_SAMPLES(folder);
  for (const char* name : {"country", "customer", "employee", "orders", "industry"}) {
    SCOPED_TRACE(name);
    const Dataset binary = readFile(folder / (std::string(name) + ".cds"));
    const Dataset xml = readFile(folder / (std::string(name) + ".xml"));
    // The XML form writes doubles with about 16 significant digits.
    testing::expectSameContent(binary, xml, 1e-14);
  }
}

TEST(SamplesTest, KnownValuesReadAsText) {
  fs::path folder;
  CDS_REQUIRE_SAMPLES(folder);
  const Dataset industry = readFile(folder / "industry.cds");
  EXPECT_EQ(industry.fields()[0], FieldDef("IND_CODE", FieldType::Int16, 2));
  const Row* auto_ = industry.findFirst({"ind_code"}, {"3710"});
  ASSERT_NE(auto_, nullptr);
  EXPECT_EQ(industry.textOf(*auto_, "LONG_NAME"), "Auto & Truck");

  const Dataset customer = readFile(folder / "customer.cds");
  const Row& first = customer.rows()[0];
  EXPECT_EQ(customer.textOf(first, "CustNo"), "1221");
  EXPECT_EQ(customer.textOf(first, "TaxRate"), "8.5");
  // 62927370303000 ms = day 728326 (1995-02-02) + 3,903,000 ms (01:05:03).
  EXPECT_EQ(customer.textOf(first, "LastInvoiceDate"), "02/02/1995 01:05:03");
  EXPECT_EQ(customer.textOf(customer.rows()[1], "Addr2"), "");  // NULL

  const Dataset employee = readFile(folder / "employee.xml");
  EXPECT_EQ(employee.textOf(employee.rows()[0], "HireDate"), "28/12/1988");  // midnight: date alone

  const Dataset orders = readFile(folder / "orders.cds");
  EXPECT_EQ(orders.textOf(orders.rows()[0], "ShipDate"), "03/05/1988 12:00:00");
  EXPECT_EQ(orders.fields()[1].attributes, kAttrRequired);  // CustNo
  EXPECT_EQ(orders.fields()[17].subtype, "Money");           // ItemsTotal
}

TEST(SamplesTest, ChangeLogFileGivesTheCurrentRows) {
  fs::path folder;
  CDS_REQUIRE_SAMPLES(folder);
  // customer_colinj_pipeline.cds is customer.cds (55 records) plus four versions of
  // customer 1231 (record 2): CHANGE_LOG (56 2 8)(57 56 8)(58 57 8)(59 58 8), so records
  // 2, 56, 57 and 58 carry status 0x01 and record 59 (status 0x08) is the current one,
  // its Company "Unisco - this some extra few w" (length byte 30 at offset 0x1EF6).
  const Dataset edited = readFile(folder / "customer_colinj_pipeline.cds");
  const Dataset original = readFile(folder / "customer.cds");
  ASSERT_EQ(edited.rowCount(), 55u);
  const Row& last = edited.rows().back();
  EXPECT_EQ(edited.textOf(last, "CustNo"), "1231");
  EXPECT_EQ(edited.textOf(last, "Company"), "Unisco - this some extra few w");
  EXPECT_EQ(edited.textOf(last, "Addr1"), "PO Box Z-547");
  EXPECT_TRUE(last[3].isNull());  // Addr2
  EXPECT_EQ(edited.textOf(last, "LastInvoiceDate"), "17/11/1994 14:10:33");
  for (const char* superseded : {"Unisco", "Unisco demo", "Unisco 34982734982734982349823"})
    EXPECT_EQ(edited.findFirst({"Company"}, {superseded}), nullptr) << superseded;
  const Row* only = edited.findFirst({"CustNo"}, {"1231"});
  EXPECT_EQ(only, &last);
  // Every other row is the original's, in the original order.
  std::vector<Row> expected = original.rows();
  expected.erase(expected.begin() + 1);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(edited.rows()[i], expected[i]) << "row " << i + 1;
}

TEST(SamplesTest, WideAndOtherCodePageText) {
  fs::path folder;
  CDS_REQUIRE_SAMPLES(folder);
  const Dataset unicode = readFile(folder / "Plumbers_dsetOrdersInfo_unicode.cds");
  EXPECT_EQ(unicode.fields()[0], FieldDef("error", FieldType::WString, 510));
  EXPECT_EQ(unicode.rows()[0][0], Value::wideText(u"Invalid login or password"));
  EXPECT_EQ(unicode.textOf(unicode.rows()[0], 0), "Invalid login or password");

  // Code page 1251 bytes are kept as stored: record 1 is ID 24, "Обсуждение".
  const Dataset cyrillic = readFile(folder / "idx3750432999_dsActivity.cds");
  EXPECT_EQ(cyrillic.textOf(cyrillic.rows()[0], "ID"), "24");
  EXPECT_EQ(cyrillic.rows()[0][1], Value::text("\xCE\xE1\xF1\xF3\xE6\xE4\xE5\xED\xE8\xE5"));
}

TEST(SamplesTest, Utf8XmlWithChangeLog) {
  fs::path folder;
  CDS_REQUIRE_SAMPLES(folder);
  // Three inserted rows (CHANGE_LOG "1 0 4 2 0 4 3 0 4"); the Japanese text has no
  // Windows-1252 form, so each character reads as '?', as in the binary form.
  const Dataset ds = readFile(folder / "TestTable_utf8.xml");
  ASSERT_EQ(ds.rowCount(), 3u);
  EXPECT_EQ(ds.fields()[0].name, "??");
  EXPECT_EQ(ds.fields()[9], FieldDef("Field9", FieldType::String, 20));
  for (std::size_t r = 0; r < 3; ++r) EXPECT_EQ(ds.textOf(ds.rows()[r], 0), std::to_string(r + 1));
  EXPECT_EQ(ds.textOf(ds.rows()[0], "Field1"), "????");    // テスト１
  EXPECT_EQ(ds.textOf(ds.rows()[1], "Field9"), "?");       // ９
  EXPECT_EQ(ds.textOf(ds.rows()[2], "Field5"), "??????");  // フィールド５
}

}  // namespace
}  // namespace cds
