// The catalogue reader against a real database: which tables and columns exist, what
// each column's kind and length is, and which unique keys a table has.
#include "fb/catalogue.h"

#include <gtest/gtest.h>

#include "fb/connection.h"
#include "fb/error.h"
#include "fb/testing/test_database.h"

namespace {

class CatalogueTest : public ::testing::Test {
 protected:
  // Creates one database for the whole suite on the first available engine, holding KINDS (primary
  // key, two-column unique constraint, computed column) and LOOSE. The schema is committed before
  // any test attaches.
  static void SetUpTestSuite() {
    folder_ = new db::testing::TempFolder;
    params_ = db::testing::paramsFor(db::testing::availableEngines().front(), folder_->path() / "catalogue.fdb");
    db::Connection c = db::Connection::create(params_);
    c.execute(
        "create table KINDS (ID integer not null primary key, CODE char(5) not null, NAME varchar(40), "
        "UNICODE_NAME varchar(10) character set UTF8, AMOUNT numeric(9,2), SMALL smallint, "
        "RATE double precision, DAY_ date, SAME_CODE computed by (CODE), "
        "constraint KINDS_CODE unique (CODE, NAME))");
    // A unique index with no constraint behind it.
    c.execute("create unique index KINDS_LONE on KINDS (SMALL)");
    c.execute("create table LOOSE (A varchar(3))");
    c.commit();
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  // Each test opens its own connection to the shared database.
  static db::Connection attach() { return db::Connection::attach(params_); }

  static db::testing::TempFolder* folder_;
  static db::ConnectParams params_;
};

db::testing::TempFolder* CatalogueTest::folder_ = nullptr;
db::ConnectParams CatalogueTest::params_;

// Names match only as stored: lower case finds nothing, and a name containing quotes is bound as a
// value, so it matches no table.
TEST_F(CatalogueTest, TablesAndColumnsExistByTheirStoredNames) {
  db::Connection c = attach();
  struct Case {
    const char* table;
    const char* column;  // nullptr: the table alone
    bool exists;
  } cases[] = {
      {"KINDS", nullptr, true},   {"LOOSE", nullptr, true},     {"MISSING", nullptr, false},
      {"kinds", nullptr, false},  {"KINDS' OR ''='", nullptr, false},
      {"KINDS", "CODE", true},    {"KINDS", "SAME_CODE", true},   {"KINDS", "A", false},
      {"LOOSE", "A", true},       {"KINDS", "code", false},     {"MISSING", "CODE", false},
  };
  for (const Case& k : cases) {
    const bool found = k.column ? db::columnExists(c, k.table, k.column) : db::tableExists(c, k.table);
    EXPECT_EQ(found, k.exists) << k.table << "." << (k.column ? k.column : "");
  }
}

// AMOUNT numeric(9,2) is stored as an integer with precision 9 and scale -2. UNICODE_NAME has a
// character set, so it is not plain text, and SAME_CODE is computed from CODE and takes its type.
TEST_F(CatalogueTest, ColumnsComeInOrderWithTheirKindsAndLengths) {
  db::Connection c = attach();
  const std::vector<db::CatalogueColumn> columns = db::readColumns(c, "KINDS");
  struct Case {
    const char* name;
    int type, length, precision, scale;
    bool plainText, nullable, computed;
  } cases[] = {
      {"ID", db::kIntegerType, 4, 0, 0, false, false, false},
      {"CODE", db::kCharType, 5, 0, 0, true, false, false},
      {"NAME", db::kVarcharType, 40, 0, 0, true, true, false},
      {"UNICODE_NAME", db::kVarcharType, 10, 0, 0, false, true, false},
      {"AMOUNT", db::kIntegerType, 4, 9, -2, false, true, false},
      {"SMALL", db::kSmallintType, 2, 0, 0, false, true, false},
      {"RATE", db::kDoubleType, 8, 0, 0, false, true, false},
      {"DAY_", db::kTimestampType, 8, 0, 0, false, true, false},  // a date of dialect 1 keeps the time
      {"SAME_CODE", db::kCharType, 5, 0, 0, true, true, true},
  };
  // Checking the count first keeps the indexed loop within cases.
  ASSERT_EQ(columns.size(), std::size(cases));
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const Case& k = cases[i];
    const db::CatalogueColumn& col = columns[i];
    SCOPED_TRACE(k.name);
    EXPECT_EQ(col.name, k.name);
    EXPECT_EQ(col.type, k.type);
    EXPECT_EQ(col.length, k.length);
    EXPECT_EQ(col.precision, k.precision);
    EXPECT_EQ(col.scale, k.scale);
    EXPECT_EQ(col.isPlainText(), k.plainText);
    EXPECT_EQ(col.nullable, k.nullable);
    EXPECT_EQ(col.computed, k.computed);
    // No column here has a domain check.
    EXPECT_FALSE(col.checked);
  }
  // An unknown table gives no columns rather than an error.
  EXPECT_TRUE(db::readColumns(c, "MISSING").empty());
}

TEST_F(CatalogueTest, UniqueKeysWithTheirConstraintsAndColumns) {
  db::Connection c = attach();
  std::vector<db::UniqueKey> keys = db::readUniqueKeys(c, "KINDS");
  // Primary key and unique constraint by their constraint, the index alone by its name.
  ASSERT_EQ(keys.size(), 3u);
  const db::UniqueKey* primary = nullptr;
  const db::UniqueKey* unique = nullptr;
  const db::UniqueKey* lone = nullptr;
  for (const db::UniqueKey& k : keys) {
    EXPECT_TRUE(k.active) << k.index;
    // The primary key's constraint name is not chosen in the schema, so it is found as the
    // remaining key with a constraint.
    if (k.constraint == "KINDS_CODE") unique = &k;
    else if (k.index == "KINDS_LONE") lone = &k;
    else if (!k.constraint.empty()) primary = &k;
  }
  ASSERT_TRUE(primary && unique && lone);
  EXPECT_EQ(primary->columns, (std::vector<std::string>{"ID"}));
  // The unique constraint's index carries the constraint's name.
  EXPECT_EQ(unique->index, "KINDS_CODE");
  EXPECT_EQ(unique->columns, (std::vector<std::string>{"CODE", "NAME"}));
  EXPECT_EQ(lone->constraint, "");
  EXPECT_EQ(lone->columns, (std::vector<std::string>{"SMALL"}));
  // Keys come sorted by index name.
  for (std::size_t i = 1; i < keys.size(); ++i) EXPECT_LT(keys[i - 1].index, keys[i].index);

  // An inactive index stays in the list with active false; it is made active again afterwards.
  c.execute("alter index KINDS_LONE inactive");
  keys = db::readUniqueKeys(c, "KINDS");
  ASSERT_EQ(keys.size(), 3u);
  for (const db::UniqueKey& k : keys) EXPECT_EQ(k.active, k.index != "KINDS_LONE") << k.index;
  c.execute("alter index KINDS_LONE active");
  // LOOSE has no unique key at all.
  EXPECT_TRUE(db::readUniqueKeys(c, "LOOSE").empty());
}

// Table changes are durable at once: each case changes a table of its own.
TEST_F(CatalogueTest, TriggersAndForeignKeysAreOtherRules) {
  db::Connection c = attach();
  // Checked before any table refers to KINDS.
  EXPECT_FALSE(db::hasTriggersOrForeignKeys(c, "KINDS"));
  c.execute("create table REFERRING (A varchar(3), ID integer references KINDS (ID))");
  c.execute("create table CHECKED (A varchar(3) check (A <> 'x'))");
  c.execute("create table PLAIN (A varchar(3))");
  EXPECT_TRUE(db::hasTriggersOrForeignKeys(c, "REFERRING"));
  // A column check makes CHECKED count, just as the foreign key does for REFERRING.
  EXPECT_TRUE(db::hasTriggersOrForeignKeys(c, "CHECKED"));
  EXPECT_FALSE(db::hasTriggersOrForeignKeys(c, "PLAIN"));
  EXPECT_FALSE(db::hasTriggersOrForeignKeys(c, "KINDS"));  // referred to, not referring
}

}  // namespace
