/*
 * Checks MemoryTable against an embedded database table P and a one-field accounting dataset. The
 * checks cover key look-up, conversions, NULL handling and the wording of missing-column errors.
 */
#include "run/memory_table.h"

#include <gtest/gtest.h>

#include <functional>

#include "accounting_files/cds_dataset.h"
#include "fb/error.h"
#include "fb/statement.h"
#include "fb/testing/test_database.h"

namespace {

class MemoryTableTest : public ::testing::Test {
 protected:
  // Row 0 and row 2 share the CODIGO '01', and row 1 holds NULLs and the non-numeric HORAS '4A'.
  void SetUp() override {
    conn_ = std::make_unique<db::Connection>(
        db::Connection::create(db::testing::paramsFor(db::testing::Engine::Embedded, folder_.path() / "m.fdb")));
    conn_->execute("create table P (CODIGO char(4), CBO varchar(6), HORAS varchar(3), N integer, V double precision, D date)");
    conn_->execute("insert into P values ('01', '123456', '40', 1, 1.5, '2024-01-31')");
    conn_->execute("insert into P values ('02', null, '4A', null, null, null)");
    conn_->execute("insert into P values ('01', 'second', '30', 3, 0, null)");
  }
  db::testing::TempFolder folder_;
  std::unique_ptr<db::Connection> conn_;
};

// CODIGO is CHAR(4), so its text is "01  " and a search for "01" misses. Row 0 wins the
// single-column key. Adding HORAS "30" picks row 2.
TEST_F(MemoryTableTest, KeepsValuesAndFindsTheFirstRowOfAKey) {
  db::Statement st(*conn_, "select * from P");
  gen::MemoryTable t = gen::MemoryTable::load(st);
  ASSERT_EQ(t.rowCount(), 3u);
  auto row = t.find({"codigo"}, {"01  "});  // CHAR padding is part of the value
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(*row, 0u);
  EXPECT_EQ(t.text(*row, "CBO"), "123456");
  EXPECT_FALSE(t.find({"CODIGO"}, {"01"}).has_value());
  EXPECT_EQ(t.find({"CODIGO", "HORAS"}, {"01  ", "30"}).value(), 2u);

  const int n = t.column("N"), v = t.column("V"), d = t.column("D"), h = t.column("HORAS");
  EXPECT_EQ(t.integer(0, n), 1);
  EXPECT_DOUBLE_EQ(t.number(0, v), 1.5);
  EXPECT_EQ(t.date(0, d)->yyyymmdd(), "20240131");
  EXPECT_TRUE(t.isNull(1, n));
  EXPECT_EQ(t.text(1, n), "");
  EXPECT_EQ(t.integer(1, n), 0);
  EXPECT_FALSE(t.date(1, d).has_value());
  // HORAS is varchar text, and "4A" cannot be parsed as an integer.
  EXPECT_THROW(t.integer(1, h), db::ConversionError);
  EXPECT_EQ(t.columnIndex("missing"), -1);
  EXPECT_THROW(t.find({"missing"}, {"x"}), std::runtime_error);
}

// Whose column is missing: a table read from a file names the file (a well-formed file
// of the wrong kind must be found by its name); a query's table keeps the plain form.
TEST_F(MemoryTableTest, AMissingColumnNamesTheFileItWasReadFrom) {
  // The dataset's name is the path that fromDataset keeps and puts into its messages.
  cds::Dataset ds("/drives/c:/ZANTRO/CE1159.220");
  ds.addField(cds::FieldDef("CLASSIITEM", cds::FieldType::String, 2));
  ds.addRow({cds::Value::text("X")});
  const gen::MemoryTable file = gen::MemoryTable::fromDataset(ds);
  EXPECT_EQ(file.column("classiitem"), 0);
  db::Statement st(*conn_, "select * from P");
  const gen::MemoryTable query = gen::MemoryTable::load(st);
  struct Case {
    std::function<void()> use;
    const char* message;
  } cases[] = {
      {[&] { (void)file.column("CDORGAO"); }, "O arquivo /drives/c:/ZANTRO/CE1159.220 não tem o campo CDORGAO."},
      {[&] { (void)file.find({"CDSECRETA"}, {"1"}); },
       "O arquivo /drives/c:/ZANTRO/CE1159.220 não tem o campo CDSECRETA."},
      {[&] { (void)query.column("CDORGAO"); }, "Field 'CDORGAO' not found"},
  };
  // Each case must throw, and the message is compared whole. A case that does not throw fails with
  // the expected text.
  for (const Case& c : cases) {
    try {
      c.use();
      ADD_FAILURE() << "no error; expected " << c.message;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
