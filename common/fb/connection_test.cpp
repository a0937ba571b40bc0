// The database layer against real databases, embedded and (when a server is
// running for the tests) through the server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "fb/catalogue.h"
#include "fb/connection.h"
#include "paths/environment_for_tests.h"
#include "fb/error.h"
#include "fb/statement.h"
#include "fb/testing/test_database.h"

using db::Connection;
using db::Statement;
using db::testing::Engine;

namespace {

// Each test gets a fresh database in its own temporary folder, holding table T, committed so that
// attach() sees it. Every test runs once per available engine.
class DatabaseTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    file_ = folder_.path() / "body.fdb";
    Connection c = Connection::create(params());
    c.execute("create table T (ID integer not null primary key, NAME varchar(10), CODE char(5), "
              "AMOUNT double precision, WHEN_ date, MONEY numeric(15,2))");
    c.commit();
  }
  db::ConnectParams params() const { return db::testing::paramsFor(GetParam(), file_); }
  Connection attach() const { return Connection::attach(params()); }
  // Counts through the given connection, so the result shows what that connection sees, committed
  // or not.
  static long count(Connection& c, const char* table) {
    Statement st(c, std::string("select count(*) from ") + table);
    st.openFirst();
    return static_cast<long>(st.asInteger(0));
  }

  db::testing::TempFolder folder_;
  std::filesystem::path file_;
};

// In dialect 1, double-quoted text is a string literal, not an identifier.
TEST_P(DatabaseTest, DialectOneReadsDoubleQuotedTextAsLiterals) {
  Connection c = attach();
  EXPECT_EQ(c.dialect(), 1);
  c.execute("insert into T (ID, NAME, CODE) values (1, \"quoted\", \"T\")");
  Statement st(c, "select NAME from T where CODE = \"T\"");
  ASSERT_TRUE(st.openFirst());
  EXPECT_EQ(st.asText("name"), "quoted");
  EXPECT_FALSE(st.next());
}

TEST_P(DatabaseTest, NamedParametersAreCaseInsensitiveAndMayRepeat) {
  Connection c = attach();
  // :Name and :NAME are one parameter, so CODE receives the same "ab" as NAME.
  Statement ins(c, "insert into T (ID, NAME, CODE) values (:Id, :Name, :NAME)");
  ins.setInteger("ID", 7);
  ins.setText("name", "ab");
  EXPECT_EQ(ins.execute(), 1);
  // Each name is listed once, upper-cased, in order of first appearance.
  EXPECT_EQ(ins.parameterNames(), (std::vector<std::string>{"ID", "NAME"}));
  EXPECT_THROW(ins.setText("MISSING", "x"), db::Error);

  Statement sel(c, "select NAME, CODE from T where ID = :ID");
  // The text "7" meets an integer column and the database converts it.
  sel.setText("id", "7");  // text converted by the database, as every SIM value is passed
  ASSERT_TRUE(sel.openFirst());
  EXPECT_EQ(sel.asText(0), "ab");
  // "ab" in CHAR(5) comes back padded to five characters.
  EXPECT_EQ(sel.asText(1), "ab   ");  // CHAR keeps its trailing blanks
}

TEST_P(DatabaseTest, ReusedStatementSendsEachExecutionsOwnValues) {
  // One prepared insert run with values whose kinds and lengths change between
  // executions (the input message is reshaped only when they do).
  Connection c = attach();
  Statement ins(c, "insert into T (ID, NAME, AMOUNT) values (:ID, :NAME, :AMOUNT)");
  EXPECT_TRUE(ins.hasParameter("name"));
  EXPECT_TRUE(ins.hasParameter("NAME"));
  EXPECT_FALSE(ins.hasParameter("NAMES"));
  struct Row {
    long long id;
    const char* name;  // nullptr: NULL
    double amount;
  };
  // Names run from one character up to the column's ten, then NULL and the empty string, so the
  // input message must be reshaped both up and down.
  const Row rows[] = {{1, "a", 1.5}, {2, "abcdefghij", 2.5}, {3, "ab", 3.5}, {4, nullptr, 4.5}, {5, "", 5.5},
                      {6, "xyz", 6.5}};
  for (const Row& r : rows) {
    ins.setInteger("Id", r.id);
    if (r.name) {
      ins.setText("name", r.name);
    } else {
      ins.setNull("NAME");
    }
    // Row 3 switches AMOUNT from double to integer, so the next row's double is a kind change
    // again.
    if (r.id == 3) {
      ins.setInteger("AMOUNT", 3);  // another kind for the same parameter
    } else {
      ins.setDouble("AMOUNT", r.amount);
    }
    ASSERT_EQ(ins.execute(), 1);
  }
  Statement sel(c, "select ID, NAME, AMOUNT from T order by ID");
  sel.open();
  for (const Row& r : rows) {
    ASSERT_TRUE(sel.next());
    EXPECT_EQ(sel.asInteger("id"), r.id);
    EXPECT_EQ(sel.isNull("Name"), r.name == nullptr) << r.id;
    // A NULL name reads as empty text, the same as the row with the empty string.
    EXPECT_EQ(sel.asText(1), r.name ? r.name : "") << r.id;
    EXPECT_DOUBLE_EQ(sel.asNumber("AMOUNT"), r.id == 3 ? 3.0 : r.amount);
  }
  EXPECT_FALSE(sel.next());
  EXPECT_EQ(sel.columnIndex("amount"), 2);
  EXPECT_EQ(sel.columnIndex("MISSING"), -1);
}

TEST_P(DatabaseTest, NullsReadAsTheDatasetsReadThem) {
  Connection c = attach();
  Statement ins(c, "insert into T (ID, NAME, CODE, AMOUNT, WHEN_) values (:ID, :NAME, :CODE, :AMOUNT, :WHEN_)");
  ins.setInteger("ID", 1);
  ins.setText("NAME", "first");
  ins.setText("CODE", "X");
  ins.setDouble("AMOUNT", 12.5);
  ins.setDate("WHEN_", db::DateTime::fromDayFirstText("31/01/2024"));
  ins.execute();
  ins.clearParameters();  // nothing from the row before may leak into the next one
  // After clearParameters only ID is set, so every other column of row 2 must be NULL.
  ins.setInteger("ID", 2);
  ins.execute();

  Statement sel(c, "select NAME, CODE, AMOUNT, WHEN_ from T order by ID");
  ASSERT_TRUE(sel.openFirst());
  EXPECT_EQ(sel.asNumber("AMOUNT"), 12.5);
  ASSERT_TRUE(sel.asDate("WHEN_").has_value());
  EXPECT_EQ(sel.asDate("WHEN_")->yyyymmdd(), "20240131");
  ASSERT_TRUE(sel.next());
  // NULLs read as empty text, zero and no date.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(sel.isNull(i));
  EXPECT_EQ(sel.asText("NAME"), "");
  EXPECT_EQ(sel.asText("CODE"), "");
  EXPECT_EQ(sel.asNumber("AMOUNT"), 0);
  EXPECT_EQ(sel.asInteger("AMOUNT"), 0);
  EXPECT_FALSE(sel.asDate("WHEN_").has_value());
  EXPECT_FALSE(sel.next());
}

TEST_P(DatabaseTest, EightBitTextPassesUnchanged) {
  Connection c = attach();
  // The first ten bytes fit VARCHAR(10). With charset NONE, the bytes come back exactly as stored.
  std::string bytes = "JOS\xC9 CONCEI\xC7\xC3O \x80\xFF";  // Windows-1252 bytes
  Statement ins(c, "insert into T (ID, NAME) values (1, :N)");
  ins.setText("N", bytes.substr(0, 10));
  ins.execute();
  Statement sel(c, "select NAME from T");
  ASSERT_TRUE(sel.openFirst());
  EXPECT_EQ(sel.asText(0), bytes.substr(0, 10));
}

TEST_P(DatabaseTest, TextThatIsNotANumberIsAConversionError) {
  Connection c = attach();
  c.execute("insert into T (ID, NAME, MONEY) values (1, '4A', 1234.5)");
  Statement sel(c, "select NAME, MONEY from T");
  ASSERT_TRUE(sel.openFirst());
  // '4A' cannot be read as a number, as an integer or as a double.
  EXPECT_THROW(sel.asInteger("NAME"), db::ConversionError);
  EXPECT_THROW(sel.asNumber("NAME"), db::ConversionError);
  EXPECT_DOUBLE_EQ(sel.asNumber("MONEY"), 1234.5);
  // NUMERIC(15,2) reads back as "1234.5", without the second decimal zero.
  EXPECT_EQ(sel.asText("MONEY"), "1234.5");
}

TEST_P(DatabaseTest, RefusedRowIsToldApartAndLeavesEarlierRowsIntact) {
  Connection c = attach();
  Statement ins(c, "insert into T (ID, NAME) values (:ID, :NAME)");
  ins.setInteger("ID", 1);
  ins.setText("NAME", "kept");
  ins.execute();
  try {
    // ID is still 1 from the row before, so this is a duplicate key.
    ins.setText("NAME", "again");
    ins.execute();
    FAIL() << "a second row with the same key was accepted";
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.isKeyViolation()) << e.what();
    EXPECT_NE(std::string(e.what()).find("PRIMARY"), std::string::npos) << e.what();
  }
  try {
    ins.setInteger("ID", 2);
    // "much too long for ten" is 21 characters, the count the message must name.
    ins.setText("NAME", "much too long for ten");
    ins.execute();
    FAIL() << "a value longer than its column was accepted";
  } catch (const db::Error& e) {
    EXPECT_FALSE(e.isKeyViolation()) << e.what();
    EXPECT_FALSE(e.codes().empty());
    // The message names the value's own length, not a length of the layer's choosing.
    EXPECT_NE(std::string(e.what()).find("actual 21"), std::string::npos) << e.what();
  }
  ins.setInteger("ID", 3);
  ins.setText("NAME", "after");
  ins.execute();
  // The refused statements undid only themselves: after commit, a second connection sees rows 1
  // and 3.
  c.commit();
  Connection other = attach();
  Statement sel(other, "select NAME from T order by ID");
  std::vector<std::string> names;
  for (sel.open(); sel.next();) names.push_back(sel.asText(0));
  EXPECT_EQ(names, (std::vector<std::string>{"kept", "after"}));
}

// Each kind of refusal that is the row's own fault stays an ordinary error the rules
// may drop: never taken for a failure of the machine.
TEST_P(DatabaseTest, ARowsOwnFaultIsNeverAMachineFailure) {
  Connection c = attach();
  // The constraint is added and committed before the faulty rows, so the check case is enforced.
  c.execute("alter table T add constraint T_POSITIVE check (AMOUNT >= 0)");
  c.commit();
  c.execute("insert into T (ID, NAME) values (1, 'first')");
  const struct {
    const char* fault;
    const char* sql;
  } cases[] = {
      {"repeated key", "insert into T (ID) values (1)"},
      {"value too long", "insert into T (ID, NAME) values (2, 'much too long for ten')"},
      {"conversion", "insert into T (ID, WHEN_) values (3, 'not a date')"},
      {"integer overflow", "insert into T (ID) values (99999999999)"},
      {"null in a key", "insert into T (ID) values (null)"},
      {"check constraint", "insert into T (ID, AMOUNT) values (5, -1)"},
  };
  for (const auto& k : cases) {
    try {
      c.execute(k.sql);
      ADD_FAILURE() << k.fault << ": accepted";
    } catch (const db::MachineFailure& e) {
      ADD_FAILURE() << k.fault << ": taken for a machine failure: " << e.what();
    } catch (const db::Error& e) {
      EXPECT_FALSE(e.isMachineFailure()) << k.fault << ": " << e.what();
      EXPECT_EQ(e.machineFailureKind(), "") << k.fault;
      EXPECT_FALSE(e.codes().empty()) << k.fault;
    }
  }
  // Every refused insert left nothing: only the row with ID 1 remains.
  EXPECT_EQ(count(c, "T"), 1);
}

// Brazilian folder names carry accents: a database path naming one opens whether the
// path came as UTF-8 (as this machine names files) or as Windows-1252 (as the payroll
// program passes its arguments), on either engine.
TEST_P(DatabaseTest, AccentedDatabasePathsOpenAsUtf8OrWindows1252) {
  const std::filesystem::path folder = folder_.path() / "Prefeitura de S\xC3\xA3o Jo\xC3\xA3o";
  std::filesystem::create_directories(folder);
  // The folder and file names hold UTF-8 bytes for accented letters.
  std::filesystem::copy_file(file_, folder / "CORA\xC3\x87\xC3\x83O.FDB");
  const std::string utf8 = (folder / "CORA\xC3\x87\xC3\x83O.FDB").string();
  std::string cp1252 = utf8;
  // Builds the Windows-1252 form of the path by replacing each two-byte UTF-8 sequence with its
  // single Windows-1252 byte.
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"\xC3\xA3", "\xE3"}, {"\xC3\x87", "\xC7"},
                                 {"\xC3\x83", "\xC3"}}) {
    for (std::size_t at; (at = cp1252.find(from)) != std::string::npos;) cp1252.replace(at, from.size(), to);
  }
  for (const std::string& path : {utf8, cp1252}) {
    db::ConnectParams p = db::testing::paramsFor(GetParam(), path);
    Connection c = Connection::attach(p);
    EXPECT_EQ(count(c, "T"), 0) << path;
    c.execute("insert into T (ID) values (1)");
    // Rollback leaves the shared copy empty, so the second path also counts 0.
    c.rollback();
  }
}

TEST_P(DatabaseTest, EveryReadSeesEveryEarlierWriteOfTheOtherConnection) {
  Connection payroll = attach();
  Connection sim = attach();
  Connection::shareVisibility(payroll, sim);
  Connection outsider = attach();  // not in the group: sees only what was committed

  Statement ins(sim, "insert into T (ID, NAME) values (:ID, 'x')");
  ins.setInteger("ID", 1);
  ins.execute();
  // The outsider is asked first: the insert on sim is still uncommitted.
  EXPECT_EQ(count(outsider, "T"), 0) << "writes must be batched, not committed one by one";
  // The count on payroll names T, so prepareToUse commit-retains sim's pending row. Only after
  // that does the outsider see it.
  EXPECT_EQ(count(payroll, "T"), 1);
  EXPECT_EQ(count(outsider, "T"), 1);

  // An update through the other connection of a row just written must not wait on
  // the first connection's lock.
  ins.setInteger("ID", 2);
  ins.execute();
  // The update names T, so sim's row 2 is committed before it and payroll does not wait on sim's
  // lock.
  Statement upd(payroll, "update T set NAME = 'y' where ID = 2");
  EXPECT_EQ(upd.execute(), 1);
  EXPECT_EQ(count(sim, "T"), 2);
}

TEST_P(DatabaseTest, OpenCursorSurvivesTheOtherConnectionsCommit) {
  Connection payroll = attach();
  Connection sim = attach();
  Connection::shareVisibility(payroll, sim);
  for (int id = 1; id <= 3; ++id) payroll.execute("insert into T (ID) values (" + std::to_string(id) + ")");
  // CREATE TABLE runs in its own committed transaction, so sim can read S at once.
  payroll.execute("create table S (ID integer)");

  Statement agents(payroll, "select ID from T order by ID");
  agents.open();
  std::vector<long> seen;
  while (agents.next()) {
    seen.push_back(static_cast<long>(agents.asInteger(0)));
    payroll.execute("insert into S (ID) values (" + std::to_string(seen.back()) + ")");
    // readBack names S, which payroll wrote, so payroll's rows are commit-retained while the
    // agents cursor stays open.
    Statement readBack(sim, "select count(*) from S");  // commits payroll's pending rows
    ASSERT_TRUE(readBack.openFirst());
    EXPECT_EQ(readBack.asInteger(0), static_cast<long>(seen.size()));
  }
  EXPECT_EQ(seen, (std::vector<long>{1, 2, 3}));
}

TEST_P(DatabaseTest, ColumnAddedOnOneConnectionIsUsableOnTheOther) {
  Connection payroll = attach();
  Connection sim = attach();
  Connection::shareVisibility(payroll, sim);
  sim.execute("insert into T (ID) values (1)");
  EXPECT_FALSE(db::columnExists(payroll, "T", "SETOR"));
  // The structure change commits sim's pending row before it runs, and the new column is visible
  // to both connections.
  payroll.execute("ALTER TABLE T ADD SETOR VARCHAR(3)");
  EXPECT_TRUE(db::columnExists(payroll, "T", "SETOR"));
  EXPECT_TRUE(db::columnExists(sim, "T", "SETOR"));
  Statement ins(sim, "insert into T (ID, SETOR) values (2, :S)");
  ins.setText("S", "001");
  ins.execute();
  // Both rows are counted: row 1 committed by the ALTER, and row 2 committed when payroll's count
  // named T.
  EXPECT_EQ(count(payroll, "T"), 2);
  EXPECT_TRUE(db::tableExists(payroll, "T"));
  EXPECT_FALSE(db::tableExists(payroll, "RVQ010AY1"));
}

// A run's two connections as one: each sees the other's writes at once, a column
// added mid-run is usable, and nothing of the rows is durable before commit().
TEST_P(DatabaseTest, SharedHandlesCommitNothingBeforeTheEnd) {
  Connection outsider = attach();
  {
    Connection payroll = attach();
    // One attachment and one transaction for both handles: no commit ever happens between them.
    Connection sim = payroll.share();
    Statement ins(sim, "insert into T (ID, NAME) values (:ID, 'x')");
    ins.setInteger("ID", 1);
    ins.execute();
    EXPECT_EQ(count(payroll, "T"), 1);
    Statement upd(payroll, "update T set NAME = 'y' where ID = 1");
    // The same transaction wrote the row, so the update finds no lock.
    EXPECT_EQ(upd.execute(), 1L) << "no lock between the two";

    payroll.execute("ALTER TABLE T ADD SETOR VARCHAR(3)");
    EXPECT_TRUE(db::columnExists(sim, "T", "SETOR"));
    Statement withColumn(sim, "insert into T (ID, SETOR) values (2, :S)");
    withColumn.setText("S", "001");
    withColumn.execute();
    EXPECT_EQ(count(payroll, "T"), 2);
    // The ALTER ran in its own transaction, so the run's rows stay invisible outside.
    EXPECT_EQ(count(outsider, "T"), 0) << "the column addition committed the run's rows";
    // Ends the outsider's transaction, so its later statements start in a new one.
    outsider.commit();
  }  // both handles gone without commit: the rows go, the column stays
  // The last handle's destructor rolled the rows back; only the committed column addition
  // survives.
  EXPECT_EQ(count(outsider, "T"), 0);
  outsider.commit();
  EXPECT_TRUE(db::columnExists(outsider, "T", "SETOR"));
  {
    Connection payroll = attach();
    Connection sim = payroll.share();
    sim.execute("insert into T (ID, SETOR) values (3, '002')");
    // Committing through payroll also commits sim's insert, since they share one transaction.
    payroll.commit();
  }
  EXPECT_EQ(count(outsider, "T"), 1);
}

TEST_P(DatabaseTest, CommittedWorkStaysAndUncommittedWorkIsRolledBack) {
  {
    Connection c = attach();
    c.execute("insert into T (ID) values (1)");
    // Commits row 1 only. Row 2 is written after it and is never committed.
    c.commit();  // what a run does at a stop
    c.execute("insert into T (ID) values (2)");
  }  // destroyed without commit: the second row is undone
  Connection c = attach();
  EXPECT_EQ(count(c, "T"), 1);
}

TEST_P(DatabaseTest, BadStatementCarriesTheDatabasesMessage) {
  Connection c = attach();
  try {
    // The prepare error surfaces from the Statement constructor, before any execute.
    Statement st(c, "select * from RVQ001NOPE");
    FAIL();
  } catch (const db::Error& e) {
    EXPECT_NE(std::string(e.what()).find("RVQ001NOPE"), std::string::npos) << e.what();
  }
}

// Names each instantiation after its engine.
std::string engineLabel(const ::testing::TestParamInfo<Engine>& param) {
  return db::testing::engineName(param.param);
}

// Only engines present on this machine are instantiated; the server case appears when a test
// server is configured.
INSTANTIATE_TEST_SUITE_P(Engines, DatabaseTest, ::testing::ValuesIn(db::testing::availableEngines()), engineLabel);

TEST(Connect, MissingFileGivesTheDatabasesMessage) {
  db::testing::TempFolder folder;
  for (Engine engine : db::testing::availableEngines()) {
    auto params = db::testing::paramsFor(engine, folder.path() / "missing.fdb");
    try {
      Connection::attach(params);
      FAIL() << "attached to a missing file";
    } catch (const db::Error& e) {
      // The engine's message names the file it could not open.
      EXPECT_NE(std::string(e.what()).find("missing.fdb"), std::string::npos) << e.what();
    }
  }
}

TEST(Connect, NotADatabaseFileIsRefused) {
  db::testing::TempFolder folder;
  auto file = folder.path() / "plain.fdb";
  // A plain file named like a database, holding text instead of a database.
  std::ofstream(file, std::ios::binary) << "this is not a database";
  ASSERT_TRUE(std::filesystem::is_regular_file(file));
  EXPECT_THROW(Connection::attach(db::testing::paramsFor(Engine::Embedded, file)), db::Error);
}

TEST(Connect, WrongPasswordIsRefusedByTheServer) {
  auto engines = db::testing::availableEngines();
  // A single available engine means there is no server, and the password test needs one.
  if (engines.size() < 2) GTEST_SKIP() << "no server for tests (ZANTRO_FB_SERVER unset)";
  db::testing::TempFolder folder;
  auto params = db::testing::paramsFor(Engine::Server, folder.path() / "pw.fdb");
  // Creates and commits the database so the attach below fails only on the password.
  Connection::create(params).commit();
  params.password += "-wrong";
  try {
    Connection::attach(params);
    FAIL() << "wrong password accepted";
  } catch (const db::Error& e) {
    EXPECT_NE(std::string(e.what()).find("password"), std::string::npos) << e.what();
    // The wrong password must not appear in the message.
    EXPECT_EQ(std::string(e.what()).find(params.password), std::string::npos) << "password shown";
  }
}

TEST(Connect, ParameterLinesGiveTheConnection) {
  // Unknown keys such as drivername and "trim char" are ignored; user_name and sqldialect match
  // without regard to case.
  auto p = db::ConnectParams::fromLines({"drivername=FIREBIRD", "Database=host/3055:/x/y.fdb", "password=abc",
                                         "sqldialect=1", "user_name=sysdba", "trim char=False"});
  EXPECT_EQ(p.database, "host/3055:/x/y.fdb");
  EXPECT_EQ(p.password, "abc");
  EXPECT_EQ(p.user, "sysdba");
  EXPECT_EQ(p.dialect, 1);
  auto q = db::ConnectParams::fromLines({"Database="});
  EXPECT_EQ(q.database, "");
  EXPECT_EQ(q.password, db::defaultPassword());
  // An empty Database= parameter is refused before any attach is tried.
  EXPECT_THROW(Connection::attach(q), db::Error);
}

}  // namespace

// The machine's and the connection's failures, told by any code of the status vector
// (the database puts the I/O error first and the system's reason after it).
TEST(ErrorKinds, MachineFailuresAreToldByTheirCodes) {
  const struct {
    std::vector<long> codes;
    const char* kindFragment;  // nullptr: the row's own fault
  } cases[] = {
      {{335544344, 335544737, 335544373}, "disco"},   // I/O error during write: no space left
      {{335544721, 335544726}, "conexão"},            // network error, read error
      {{335544741}, "conexão"},                       // connection lost
      {{335544528}, "desligado"},                     // database shut down
      {{335544856}, "desligado"},                     // connection shut down
      {{335544333}, "interno"},                       // internal error (bug check)
      {{335544336, 335544510}, "bloqueado"},          // deadlock, lock time-out on wait
      {{335544665}, nullptr},                         // unique key
      {{335544321, 335544914}, nullptr},              // string truncation
      {{335544334}, nullptr},                         // conversion
      {{335544347}, nullptr},                         // validation (not null)
      {{}, nullptr},                                  // the layer's own error
  };
  for (const auto& k : cases) {
    // The Error is built from codes alone, with no database involved; only its classification is
    // tested.
    const db::Error e("message", k.codes);
    // The code list may hold several codes; a case is a machine failure when any of them is in the
    // table.
    EXPECT_EQ(e.isMachineFailure(), k.kindFragment != nullptr) << (k.codes.empty() ? 0 : k.codes[0]);
    if (k.kindFragment) {
      EXPECT_NE(e.machineFailureKind().find(k.kindFragment), std::string::npos) << e.machineFailureKind();
    }
  }
}

namespace {

// Through a server, the attachment's wire is compressed exactly when the connection
// asks for it (the server follows the client); the rows read are the same either way.
TEST(WireCompression, TheServerCompressesTheAttachmentThatAsksForIt) {
  const std::vector<Engine> engines = db::testing::availableEngines();
  // Skipped unless the server engine is available.
  if (std::find(engines.begin(), engines.end(), Engine::Server) == engines.end())
    GTEST_SKIP() << "no server for the tests";
  db::testing::TempFolder folder;
  const auto file = folder.path() / "wire.fdb";
  Connection::create(db::testing::paramsFor(Engine::Server, file)).commit();
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "compressed" : "plain");
    db::ConnectParams p = db::testing::paramsFor(Engine::Server, file);
    p.wireCompression = compressed;
    Connection c = Connection::attach(p);
    // The context variable reports whether this attachment's wire is compressed. The CHAR(300)
    // column gives a padded value to carry over the wire.
    Statement st(c, "select rdb$get_context('SYSTEM', 'WIRE_COMPRESSED'), cast('abc' as char(300)) "
                    "from RDB$DATABASE");
    ASSERT_TRUE(st.openFirst());
    EXPECT_EQ(st.asText(0), compressed ? "TRUE" : "FALSE");
    // The value is padded to 300: "abc" followed by 297 blanks.
    EXPECT_EQ(st.asText(1), "abc" + std::string(297, ' '));
  }
}

// The office's setting: on and off in their usual spellings, anything else the default.
TEST(WireCompression, SettingReadsOnOffOrNothing) {
  const char* const name = "ZANTRO_WIRE_COMPRESSION";
  const paths::testing::EnvironmentVariable kept(name, std::nullopt);
  const struct {
    const char* value;
    std::optional<bool> expected;
  } cases[] = {{nullptr, std::nullopt}, {"", std::nullopt}, {"on", true},   {" Yes ", true}, {"1", true},
               {"TRUE", true},          {"off", false},     {"No", false},  {"0", false},    {"false", false},
               {"maybe", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    // A null value unsets the variable; each case sets it before reading the setting.
    paths::testing::setEnvironmentVariable(name, c.value ? std::optional<std::string>(c.value) : std::nullopt);
    EXPECT_EQ(db::wireCompressionSetting(), c.expected);
  }
}

}  // namespace
