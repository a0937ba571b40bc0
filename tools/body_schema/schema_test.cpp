/*
 * Tests the body schema against a real embedded database and against the table lists alone. Before
 * each test, BodySchemaTest creates a new database with the JAN month and three extra suffixes;
 * the database tests then probe it through the catalogue and through inserts. RowWriter fills
 * whole rows of a SIM table, so the key tests can vary one column at a time and read the outcome
 * from db::Error. The remaining tests need no fixture: they check suffix refusal, that a bad
 * layout creates nothing, name lengths and uniqueness, shared column types and ddlOf's own
 * definition checks.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "body_schema/body_schema.h"
#include "fb/catalogue.h"
#include "fb/error.h"
#include "fb/statement.h"
#include "fb/testing/test_database.h"
#include "text/text.h"

namespace {

using db::testing::Engine;
using db::testing::TempFolder;

// Creates a new embedded database file with the given name under the temp folder.
db::Connection newDatabase(const TempFolder& folder, const std::string& name = "body.fdb") {
  return db::Connection::create(db::testing::paramsFor(Engine::Embedded, folder.path() / name), 8192, false);
}

// Looks a table up by exact name. A missing table throws std::logic_error, so the test fails with
// the name rather than going on without a table.
const schema::Table& tableNamed(const std::vector<schema::Table>& tables, const std::string& name) {
  for (const schema::Table& t : tables)
    if (t.name == name) return t;
  throw std::logic_error("no table " + name);
}

class BodySchemaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    layout_.monthTag = "JAN";
    layout_.extraSuffixes = {"AY1", "AZ2", "AC1"};
    // The optional lets the connection be opened here, after folder_ exists and the layout is set.
    // createBody runs in SetUp, so each test starts from a full, committed schema.
    connection_.emplace(newDatabase(folder_));
    schema::createBody(*connection_, layout_);
  }

  db::Connection& connection() { return *connection_; }

  TempFolder folder_;
  schema::BodyLayout layout_;
  std::optional<db::Connection> connection_;
};

TEST_F(BodySchemaTest, DatabaseIsDialectOneWithCharacterSetNone) {
  db::Statement dialect(connection(), "SELECT MON$SQL_DIALECT FROM MON$DATABASE");
  ASSERT_TRUE(dialect.openFirst());
  EXPECT_EQ(dialect.asInteger(0), 1);

  db::Statement charset(connection(), "SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE");
  ASSERT_TRUE(charset.openFirst());
  EXPECT_EQ(text::trim(charset.asText(0)), "NONE");

  // Dialect 1: a double-quoted text is a string literal, as the generators write them.
  db::Statement literal(connection(), "SELECT COUNT(*) FROM RVQ010JAN WHERE STATUS = \"1\"");
  ASSERT_TRUE(literal.openFirst());
  // The tables are new, so the count is 0. What matters is that the statement with the
  // double-quoted value is accepted.
  EXPECT_EQ(literal.asInteger(0), 0);
}

TEST_F(BodySchemaTest, EveryTableAndColumnOfTheLayoutExists) {
  for (const schema::Table& t : schema::bodyTables(layout_)) {
    // ASSERT stops the test at the first missing table, since its columns could not be checked.
    ASSERT_TRUE(db::tableExists(connection(), t.name)) << t.name;
    for (const schema::Column& c : t.columns) EXPECT_TRUE(db::columnExists(connection(), t.name, c.name)) << t.name << "." << c.name;
  }
  // Export-only columns and the extra payroll's own copies of the tables the payroll-item
  // generator reads under its suffix.
  for (auto [table, column] : std::vector<std::pair<const char*, const char*>>{
           {"SIMDS", "ENDEREPENS"}, {"SIMDS", "FONEPENSIO"}, {"SIMBS", "DTREGBENPENSTCM"},
           {"SIMPN", "NUMCPPSEGURADO"}, {"SIMPN", "NUMESEGURADO"}, {"SIMAF", "MATRICULA"},
           {"SIMAF", "VLR_CP_PATR_RPPS"}, {"RVQ001AY1", "HORTRAB"}, {"RVQ006AZ2", "STATUSORC"},
           {"CFG_VINCAC1", "TPINCIDENCIA"}, {"RVQDXX02AC1", "VALOR35"}, {"RVQ010AY1", "PARTEVENT"}})
    EXPECT_TRUE(db::columnExists(connection(), table, column)) << table << "." << column;
  EXPECT_FALSE(db::tableExists(connection(), "RVQ005AY1"));  // extra payrolls have no positions table
}

// The stored types are what the readers assume: CHAR keeps its blanks, DATE is a
// timestamp in dialect 1, NUMERIC(15,2) a double, counts integers.
TEST_F(BodySchemaTest, ColumnsStoreValuesAsTheReadersExpect) {
  db::Statement insert(connection(),
                       "INSERT INTO RVQ001JAN (MATRICULA, HORTRAB, NOME, DTNASC, NUMDEPSF) "
                       "VALUES (:M, :H, :N, :D, :K)");
  insert.setText("M", "000001");
  insert.setText("H", "8");
  insert.setText("N", "ANA  ");
  insert.setDate("D", db::DateTime{1980, 5, 17, 13, 45, 10, 0});
  insert.setInteger("K", 3);
  insert.execute();
  db::Statement insertPay(connection(), "INSERT INTO RVQDXX02JAN (MATRICULA, SALARIO, VALOR1) VALUES ('000001', :S, :V)");
  insertPay.setDouble("S", 1234.5678);
  insertPay.setDouble("V", 10.125);
  insertPay.execute();

  db::Statement read(connection(), "SELECT P.HORTRAB, P.NOME, P.DTNASC, P.NUMDEPSF, F.SALARIO, F.VALOR1 "
                                   "FROM RVQ001JAN P JOIN RVQDXX02JAN F ON F.MATRICULA = P.MATRICULA");
  ASSERT_TRUE(read.openFirst());
  // HORTRAB is CHAR(3), so "8" reads back padded to three characters. NOME is VARCHAR and keeps
  // exactly the blanks it was given.
  EXPECT_EQ(read.asText("HORTRAB"), "8  ");
  EXPECT_EQ(read.asText("NOME"), "ANA  ");
  ASSERT_TRUE(read.asDate("DTNASC").has_value());
  // Hours, minutes and seconds come back unchanged, not only the day.
  EXPECT_EQ(*read.asDate("DTNASC"), (db::DateTime{1980, 5, 17, 13, 45, 10, 0}));
  EXPECT_EQ(read.asInteger("NUMDEPSF"), 3);
  EXPECT_DOUBLE_EQ(read.asNumber("SALARIO"), 1234.5678);  // stored as a double, not cut to cents
  EXPECT_DOUBLE_EQ(read.asNumber("VALOR1"), 10.125);
}

TEST_F(BodySchemaTest, RunTimeColumnsAreLeftToTheGenerator) {
  // The default SimOptions leaves these columns out; the ALTER below shows they can still be added
  // later.
  for (const char* table : {"SIMAF", "SIMCR"})
    for (const char* column : {"SECRETARIA", "SETOR", "VINCULO"})
      EXPECT_FALSE(db::columnExists(connection(), table, column)) << table << "." << column;
  connection().execute("ALTER TABLE SIMAF ADD SECRETARIA VARCHAR(3)");
  EXPECT_TRUE(db::columnExists(connection(), "SIMAF", "SECRETARIA"));
}

TEST(BodySchemaOptionTest, RunTimeColumnsCanBeCreatedForTests) {
  TempFolder folder;
  db::Connection c = newDatabase(folder);
  schema::BodyLayout layout;
  // withRunTimeColumns is the only change from the default layout, so the same columns now exist
  // from the start.
  layout.sim.withRunTimeColumns = true;
  schema::createBody(c, layout);
  for (const char* table : {"SIMAF", "SIMCR"})
    for (const char* column : {"SECRETARIA", "SETOR", "VINCULO"})
      EXPECT_TRUE(db::columnExists(c, table, column)) << table << "." << column;
}

// ---- keys of the SIM tables ------------------------------------------------------

struct KeyCase {
  const char* table;
  std::vector<std::string> key;  // a row differing in one of these is accepted
  const char* nonKeyColumn;      // a row differing only here is refused
};

// Key columns shared by the agent-level SIM tables. SIMDS and SIMPN use the list as is, while
// SIMBS and SIMCR add one column each.
const std::vector<std::string> kAgentKey = {"AM",         "CDTCMCE",    "DTVERORCA",  "CDORGAO",   "CDUNIDADE",
                                            "CDCPFAGENT", "FRMINGRESS", "TIPOVINCUL", "NUEXPENOME"};

// Returns a copy of v with more appended; taking v by value leaves kAgentKey unchanged.
std::vector<std::string> plus(std::vector<std::string> v, std::vector<std::string> more) {
  v.insert(v.end(), more.begin(), more.end());
  return v;
}

// Each key list must hold only text columns. write applies a text override only to text columns,
// so a numeric key column would repeat the first row and be refused.
const std::vector<KeyCase> kKeyCases = {
    {"SIMAP",
     {"AM", "TPDOCUMENT", "CDTCMCE", "DTVERORCA", "CDORGAO", "CDUNIDADE", "CDCPFAGENT", "PISPASEP", "TIPOPISPASEP",
      "FRMINGRESS", "TIPOVINCUL", "NUEXPENOME"},
     "TPEXPENOME"},
    {"SIMDS", kAgentKey, "TPDOCUMENT"},
    {"SIMBS", plus(kAgentKey, {"TIPOBENEFICIARIO"}), "TIPOBENEFICIO"},
    {"SIMPN", kAgentKey, "TIPODEPENDENCIA"},
    {"SIMIR", {"AM", "CDITEMREMU"}, "CDTCMCE"},
    // The agent key plus the item: a concession of another municipality's code or
    // another budget year is another row.
    {"SIMCR", plus(kAgentKey, {"CDITEMREMU"}), "NUEXPECONS"},
    {"SIMAF",
     {"DTVERORCA", "CDORGAO", "CDUNIDADE", "DTCOMPFPAG", "TPFOPAGAME", "DTEMISFPAG", "CDCPFAGENT", "FRMINGRESS",
      "TIPOVINCUL", "NUEXPENOME", "CDITEMREMU"},
     "AM"},
};

// Inserts one row of the table with every column set: text columns to `text` (cut to
// the column's length), numbers to 1; `overrides` replace single columns.
class RowWriter {
 public:
  // Builds one INSERT naming every column with a parameter of the same name, e.g. (A, B) VALUES
  // (:A, :B). The statement is constructed once here, and every write reuses it.
  RowWriter(db::Connection& c, const schema::Table& t) : table_(t) {
    std::string cols, pars;
    for (const schema::Column& col : t.columns) {
      cols += (cols.empty() ? "" : ", ") + col.name;
      pars += (pars.empty() ? ":" : ", :") + col.name;
    }
    insert_.emplace(c, "INSERT INTO " + t.name + " (" + cols + ") VALUES (" + pars + ")");
  }

  // A std::nullopt override sets NULL for any column type, while an override string reaches only
  // text columns. The default "A" and any override are cut to the column's length, so a long value
  // is shortened before it is sent. A column named SEQ takes seq, other integers take 1, and every
  // other non-text column takes 1.0.
  void write(const std::map<std::string, std::optional<std::string>>& overrides, long seq = 1) {
    for (const schema::Column& col : table_.columns) {
      auto it = overrides.find(col.name);
      if (it != overrides.end() && !it->second) {
        insert_->setNull(col.name);
      } else if (col.isText()) {
        std::string v = it != overrides.end() ? *it->second : std::string("A");
        insert_->setText(col.name, v.substr(0, static_cast<std::size_t>(col.length)));
      } else if (col.name == "SEQ") {
        insert_->setInteger(col.name, seq);
      } else if (col.type == schema::Type::Integer) {
        insert_->setInteger(col.name, 1);
      } else {
        insert_->setDouble(col.name, 1.0);
      }
    }
    insert_->execute();
  }

 private:
  // Refers to the caller's table, which must outlive the writer; the tests pass a table from a
  // vector that lives for the whole test.
  const schema::Table& table_;
  std::optional<db::Statement> insert_;
};

TEST_F(BodySchemaTest, SimKeysRefuseARepeatedKeyAndAcceptADifferingOne) {
  const std::vector<schema::Table> sim = schema::simTables();
  for (const KeyCase& kc : kKeyCases) {
    SCOPED_TRACE(kc.table);
    RowWriter w(connection(), tableNamed(sim, kc.table));
    // The first row, with every text column "A", is the reference that every later row is compared
    // with.
    w.write({});
    try {
      w.write({});
      ADD_FAILURE() << "a second row with the same key was stored";
    } catch (const db::Error& e) {
      EXPECT_TRUE(e.isKeyViolation()) << e.what();
    }
    try {
      w.write({{kc.nonKeyColumn, "B"}});
      ADD_FAILURE() << "a row differing only in " << kc.nonKeyColumn << " was stored";
    } catch (const db::Error& e) {
      EXPECT_TRUE(e.isKeyViolation()) << e.what();
    }
    // Each of these rows differs from the first in one key column only, and from the others in
    // which column differs, so all must be stored.
    for (const std::string& column : kc.key) EXPECT_NO_THROW(w.write({{column, "B"}})) << "differing in " << column;
    // Empty text is a value: a key made of it is stored; NULL is refused.
    std::map<std::string, std::optional<std::string>> empty;
    for (const std::string& column : kc.key) empty[column] = std::string();
    // Every key column here differs from the reference "A", so the row counts as new.
    EXPECT_NO_THROW(w.write(empty));
    std::map<std::string, std::optional<std::string>> withNull{{kc.key.front(), std::nullopt}};
    try {
      // NULL in a key column must fail for another reason than a duplicate key, so the error is
      // checked not to be a key violation.
      w.write(withNull);
      ADD_FAILURE() << "a row with NULL in " << kc.key.front() << " was stored";
    } catch (const db::Error& e) {
      EXPECT_FALSE(e.isKeyViolation()) << e.what();
    }
  }
}

TEST_F(BodySchemaTest, PayrollTotalsAreKeyedBySequenceAndByGroup) {
  const std::vector<schema::Table> sim = schema::simTables();
  // The refusals below show two separate keys on SIMFP. One is on SEQ alone; the other is on a
  // group that includes AM, TPFOPAGAME, DTEMISFPAG, CDORGAO and CDUNIDADE.
  RowWriter w(connection(), tableNamed(sim, "SIMFP"));
  w.write({}, 1);
  // Returns true only when the write fails with a key violation; a stored row, or any other error,
  // counts as not refused.
  auto refused = [&](const std::map<std::string, std::optional<std::string>>& o, long seq) {
    try {
      w.write(o, seq);
      return false;
    } catch (const db::Error& e) {
      return e.isKeyViolation();
    }
  };
  EXPECT_TRUE(refused({}, 2)) << "same group, new SEQ";
  EXPECT_TRUE(refused({{"AM", "B"}}, 1)) << "new group, same SEQ";
  EXPECT_TRUE(refused({{"CDTCMCE", "B"}}, 2)) << "differs outside the group key only";
  // The refused writes stored nothing, so SEQ 2 is still free; each accepted row takes the next
  // value, from 2 to 6.
  long seq = 2;
  for (const char* column : {"AM", "TPFOPAGAME", "DTEMISFPAG", "CDORGAO", "CDUNIDADE"})
    EXPECT_NO_THROW(w.write({{column, "B"}}, seq++)) << "differing in " << column;
}

// ---- suffixes and names ----------------------------------------------------------

TEST(SchemaSuffixTest, UnsafeSuffixesAreRefusedBeforeAnyStatementIsBuilt) {
  // The NUL case is built with an explicit length, since a plain literal would end the string at
  // the NUL.
  const std::vector<std::string> bad = {"", "JAN;", "JAN ", " JAN", "A-1", "A'1", "A\"1", "JAN--", "A/1",
                                        "JAN\nDROP", "JAN)", std::string("JA\0N", 4), "\xC9T"};
  for (const std::string& s : bad) {
    SCOPED_TRACE(s);
    // Each entry point must throw std::invalid_argument, with the check made ahead of any DDL
    // text.
    EXPECT_THROW(schema::monthPayrollDdl(s), std::invalid_argument);
    EXPECT_THROW(schema::extraPayrollDdl(s), std::invalid_argument);
    EXPECT_THROW(schema::payrollTable("RVQ001", s), std::invalid_argument);
    schema::BodyLayout layout;
    layout.extraSuffixes = {s};
    EXPECT_THROW(schema::bodyDdl(layout), std::invalid_argument);
  }
  EXPECT_THROW(schema::monthPayrollDdl(std::string(30, 'A')), std::invalid_argument);  // names over 31 characters
  // Lower case passes, so the check does not demand upper-case letters.
  EXPECT_NO_THROW(schema::monthPayrollDdl("jan"));
  EXPECT_NO_THROW(schema::extraPayrollDdl("AY1"));
}

TEST(SchemaSuffixTest, ABadLayoutCreatesNothing) {
  TempFolder folder;
  db::Connection c = newDatabase(folder);
  schema::BodyLayout layout;
  // The first suffix is valid, so the second one must be refused before RVQ001JAN or any AY1 table
  // is created.
  layout.extraSuffixes = {"AY1", "A;Y"};
  EXPECT_THROW(schema::createBody(c, layout), std::invalid_argument);
  EXPECT_FALSE(db::tableExists(c, "RVQ001JAN"));
  layout.extraSuffixes = {"AY1", "AY1"};
  EXPECT_THROW(schema::createBody(c, layout), std::invalid_argument);
  // The default monthTag is JAN, so an extra JAN clashes with the month's own suffix.
  layout.extraSuffixes = {"JAN"};
  EXPECT_THROW(schema::createBody(c, layout), std::invalid_argument);
  EXPECT_THROW(schema::payrollTable("RVQ999", "JAN"), std::invalid_argument);
}

TEST(SchemaNamesTest, ConstraintAndIndexNamesAreShortAndUniqueAcrossSuffixes) {
  schema::BodyLayout layout;
  layout.monthTag = "DEZ";
  // Twenty-seven extra suffixes plus the month give many tables sharing each base, so any
  // generated name that ignored the suffix would repeat.
  for (const char* type : {"Y", "Z", "C"})
    for (int i = 1; i <= 9; ++i) layout.extraSuffixes.push_back(std::string("L") + type + std::to_string(i));
  std::set<std::string> names;
  for (const schema::Table& t : schema::bodyTables(layout)) {
    EXPECT_LE(t.name.size(), schema::kMaxNameLength) << t.name;
    std::vector<schema::Key> keys = t.indexes;
    keys.insert(keys.end(), t.uniques.begin(), t.uniques.end());
    if (!t.primaryKey.columns.empty()) keys.push_back(t.primaryKey);
    // The table name goes into the same set as a key without columns, so a table and an index
    // sharing one name are caught too.
    keys.push_back(schema::Key{t.name, {}});  // tables and indexes share one name space
    for (const schema::Key& k : keys) {
      EXPECT_LE(k.name.size(), schema::kMaxNameLength) << k.name;
      EXPECT_TRUE(names.insert(k.name).second) << "name used twice: " << k.name;
    }
  }
}

// Values that the rules compare as read, across tables, must have one type: CHAR(6)
// against CHAR(8) would read "1     " against "1       ".
TEST(SchemaTypesTest, ColumnsComparedAsReadShareOneType) {
  schema::BodyLayout layout;
  layout.extraSuffixes = {"AY1"};
  const std::vector<schema::Table> all = schema::bodyTables(layout);
  const std::vector<std::vector<std::pair<std::string, std::string>>> groups = {
      {{"RVQ001JAN", "MATRICULA"}, {"RVQDXX02JAN", "MATRICULA"}, {"RVQ017", "MATRICULA"},
       {"RVQD9912", "MATRICULA"}, {"RVQW9927", "MATRICULA"}, {"TB_GESTANTE", "MATRICULA"},
       {"BENEFICIO", "MATRICULA"}, {"RVQ001AY1", "MATRICULA"}, {"RVQDXX02AY1", "MATRICULA"}},
      {{"RVQ001JAN", "SISTEMA"}, {"CFG_VINCJAN", "ID_VINCULO"}, {"CFG_VINCAY1", "ID_VINCULO"}},
      {{"RVQ001JAN", "FUNCAO"}, {"RVQ005JAN", "CODIGO"}, {"RVQW9937JAN", "CODCARGO"}},
      {{"RVQ001JAN", "CLASSE"}, {"RVQW9937JAN", "CODCLASSE"}},
      {{"RVQ001JAN", "NIVEL"}, {"RVQW9937JAN", "CODNIVEL"}},
      {{"RVQ001JAN", "CDSECRETA"}, {"RVQ006JAN", "CDSECRETA"}},
      {{"RVQ001JAN", "CDSETOR"}, {"RVQ006JAN", "CDSETOR"}},
      {{"RVQ010JAN", "CODIGO"}, {"RVQDXX02JAN", "COD1"}, {"RVQDXX02JAN", "COD35"}, {"RVQ010AY1", "CODIGO"},
       {"RVQDXX02AY1", "COD11"}, {"TB_GESTANTE", "EVENTO"}},
      {{"RVQ017", "CODFOL"}, {"AFASTFOLHA", "CODIGO"}},
      {{"RVQW9927", "CDORGAOSEC"}, {"RVQW9927", "CDORGAOSET"}},
  };
  for (const auto& group : groups) {
    // Every column of a group is compared with the group's first by the text typeText gives, so
    // CHAR(6) against VARCHAR(6), or CHAR(6) against CHAR(8), fails.
    const schema::Column* first = tableNamed(all, group.front().first).find(group.front().second);
    ASSERT_NE(first, nullptr) << group.front().first << "." << group.front().second;
    for (const auto& [table, column] : group) {
      const schema::Column* c = tableNamed(all, table).find(column);
      ASSERT_NE(c, nullptr) << table << "." << column;
      EXPECT_EQ(schema::typeText(*c), schema::typeText(*first)) << table << "." << column;
    }
  }
}

TEST(SchemaDdlTest, DefinitionErrorsAreReportedNotSentToTheDatabase) {
  // Each step below leaves exactly one error in the definition, so each throw can be tied to that
  // error.
  schema::Table t{"T1", {{"A", schema::Type::Varchar, 3, false}}, {"PK_T1", {"A"}}, {}, {}};
  EXPECT_THROW(schema::ddlOf(t), std::invalid_argument);  // key column not NOT NULL
  t.columns[0].notNull = true;
  t.primaryKey.columns = {"B"};
  EXPECT_THROW(schema::ddlOf(t), std::invalid_argument);  // key column missing
  t.primaryKey.columns = {"A"};
  t.primaryKey.name = std::string(32, 'K');
  EXPECT_THROW(schema::ddlOf(t), std::invalid_argument);  // name too long
  t.primaryKey.name = "PK_T1";
  t.columns.push_back({"B", schema::Type::Char, 0, false});
  EXPECT_THROW(schema::ddlOf(t), std::invalid_argument);  // text without a length
}

}  // namespace
