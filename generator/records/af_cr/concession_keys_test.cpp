// The set of stored concession keys: what it calls refused by the key must be what the
// database refuses by the key, and anything it cannot judge goes to the database.
#include "records/af_cr/concession_keys.h"

#include <gtest/gtest.h>

#include <optional>

#include "fb/error.h"
#include "run/run_context.h"
#include "fb/statement.h"
#include "run/testing/test_body.h"

using gen::ConcessionKeys;
using gen::ConcessionRow;
using gen::testing::BodyDatabase;
using gen::testing::insertRow;
using gen::testing::RecordingUi;

namespace {

// Builds a layout with run-time columns switched on, matching the SECRETARIA, SETOR and VINCULO
// cells that row() fills.
schema::BodyLayout layout() {
  schema::BodyLayout l;
  l.sim.withRunTimeColumns = true;
  return l;
}

// A concession row of 2024-01 with every column the generator fills.
ConcessionRow row(const std::string& cpf, const std::string& item = "2101", const std::string& am = "202401") {
  return {{"AM", am},          {"TPDOCUMENT", "956"}, {"CDTCMCE", "123"},     {"DTVERORCA", "202400"},
          {"CDORGAO", "01"},   {"CDUNIDADE", "02"},   {"CDCPFAGENT", cpf},    {"FRMINGRESS", "1"},
          {"TIPOVINCUL", "2"}, {"NUEXPENOME", "10"},  {"CDITEMREMU", item},   {"NUEXPECONS", "45"},
          {"TPEXPECONS", "D"}, {"DTEXPECONS", ""},    {"DTPBEXCONS", ""},     {"DTREFDOC", am},
          {"SECRETARIA", "001"}, {"SETOR", "002"},    {"VINCULO", "01"}};
}

// Works on a copy of the row and replaces the value of every cell whose column matches. A column
// the row lacks leaves it unchanged.
ConcessionRow with(ConcessionRow r, const char* column, const std::string& value) {
  for (auto& cell : r)
    if (std::string(cell.first) == column) cell.second = value;
  return r;
}

// Lists the columns in row order, each with a parameter of the same name. For example, cells AM
// and CDORGAO give "INSERT INTO SIMCR (AM, CDORGAO) VALUES (:AM, :CDORGAO)".
std::string insertSql(const ConcessionRow& r) {
  std::string columns, values;
  for (const auto& cell : r) {
    columns += std::string(columns.empty() ? "" : ", ") + cell.first;
    values += std::string(values.empty() ? ":" : ", :") + cell.first;
  }
  return "INSERT INTO SIMCR (" + columns + ") VALUES (" + values + ")";
}

// How the database answers the row: stored, refused by the key, or refused otherwise.
enum class Outcome { Stored, RefusedByKey, RefusedOther };

class ConcessionKeysTest : public ::testing::Test {
 protected:
  ConcessionKeysTest() : body(layout()) {}

  // Commits whatever store() has added, then builds the run context once, on first use. Later
  // calls reuse it, so load() and insert() work through the same context.
  gen::RunContext& context() {
    body.commit();
    if (!ctx) ctx.emplace(body.arguments(), ui, paths::DriveMap(body.drives()));
    return *ctx;
  }

  // Inserts through the run's sim connection, so rows added by the run itself are judged too. A
  // db::Error becomes an Outcome; any other exception propagates.
  Outcome insert(const ConcessionRow& r) {
    db::Statement st(context().sim(), insertSql(r));
    for (const auto& cell : r) st.setText(cell.first, cell.second);
    try {
      st.execute();
    } catch (const db::Error& e) {
      return e.isKeyViolation() ? Outcome::RefusedByKey : Outcome::RefusedOther;
    }
    return Outcome::Stored;
  }

  // Writes through the body's setup connection instead of the run. The next context() call commits
  // these rows so that load() can read them.
  void store(const ConcessionRow& r) {
    db::Statement st(body.setup(), insertSql(r));
    for (const auto& cell : r) st.setText(cell.first, cell.second);
    st.execute();
  }

  BodyDatabase body;
  RecordingUi ui;
  std::optional<gen::RunContext> ctx;
};

// Two of the three stored rows belong to 202401, so size() being 2 shows that load() reads only
// the competence it is given.
TEST_F(ConcessionKeysTest, KnowsExactlyTheRowsTheDatabaseRefusesByTheKey) {
  store(row("111"));
  store(row("222", "2102"));
  store(row("111", "2101", "202312"));  // another month
  ConcessionKeys keys;
  keys.load(context(), "202401");
  ASSERT_TRUE(keys.active());
  EXPECT_EQ(keys.size(), 2u);

  struct Case {
    const char* name;
    ConcessionRow row;
    bool refusedByKey;
  };
  // Trailing blanks do not change the key. Case differences, values too long for their column and
  // non-ASCII values are left to the database, so the set answers false for them.
  const Case cases[] = {
      {"stored key", row("111"), true},
      {"stored key, other columns differ", with(row("222", "2102"), "NUEXPECONS", "99"), true},
      {"stored key with trailing blanks", with(row("111  "), "CDITEMREMU", "2101  "), true},
      {"key of another month only", row("111", "2101", "202402"), false},
      {"new item", row("111", "2103"), false},
      {"key differs by case", with(row("111"), "TIPOVINCUL", "a"), false},
      {"stored key, a value too long for its column", with(row("111"), "NUEXPECONS", "12345678901"), false},
      {"stored key, a value that is not plain ASCII", with(row("111"), "NUEXPECONS", "n\xBA 4"), false},
      {"stored key, a key value too long", with(row("111"), "CDORGAO", "01X"), false},
  };
  // Only cases marked as refused are sent. A false answer promises nothing, since the database may
  // still refuse the row for another reason.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(keys.refusedByKey(c.row), c.refusedByKey);
    // What the set says must be what the database does.
    if (c.refusedByKey) {
      EXPECT_EQ(insert(c.row), Outcome::RefusedByKey);
    }
  }
}

// Starts from an empty table: a row is known only after add(). A change to a column outside the
// key (SETOR) is still refused.
TEST_F(ConcessionKeysTest, KeysAddedDuringTheRunAreKnown) {
  ConcessionKeys keys;
  keys.load(context(), "202401");
  ASSERT_TRUE(keys.active());
  EXPECT_EQ(keys.size(), 0u);
  const ConcessionRow r = row("333");
  EXPECT_FALSE(keys.refusedByKey(r));
  ASSERT_EQ(insert(r), Outcome::Stored);
  keys.add(r);
  EXPECT_TRUE(keys.refusedByKey(r));
  EXPECT_TRUE(keys.refusedByKey(with(r, "SETOR", "009")));
  EXPECT_EQ(insert(r), Outcome::RefusedByKey);
  // Loading again reads the run's own rows (the same transaction).
  ConcessionKeys again;
  again.load(context(), "202401");
  EXPECT_TRUE(again.refusedByKey(r));
}

// Each DDL makes refusals that the key alone cannot predict, so load() leaves the set off. add()
// then records nothing and every row goes to the database.
TEST_F(ConcessionKeysTest, StaysOffForATableItCannotJudge) {
  struct Case {
    const char* name;
    const char* ddl;
  };
  const Case cases[] = {
      {"a trigger", "CREATE TRIGGER SIMCR_BI FOR SIMCR BEFORE INSERT AS BEGIN END"},
      {"a check", "ALTER TABLE SIMCR ADD CONSTRAINT CK_SIMCR_TIPO CHECK (TPEXPECONS <> 'X')"},
      {"a second unique key", "CREATE UNIQUE INDEX UX_SIMCR_ACT ON SIMCR (NUEXPECONS, CDCPFAGENT)"},
      {"a column that is not text", "ALTER TABLE SIMCR ADD EXTRA_NUMBER INTEGER"},
      {"a column the insert leaves out that wants a value", "ALTER TABLE SIMCR ADD EXTRA_TEXT VARCHAR(2) NOT NULL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh body for each case keeps one case's DDL out of the next.
    BodyDatabase other(layout());
    other.setup().execute(c.ddl);
    // The DDL is committed before the context exists, so load() sees the changed table.
    other.commit();
    RecordingUi otherUi;
    gen::RunContext otherCtx(other.arguments(), otherUi, paths::DriveMap(other.drives()));
    ConcessionKeys keys;
    keys.load(otherCtx, "202401");
    keys.add(row("111"));  // recorded only when the set is on
    EXPECT_FALSE(keys.refusedByKey(row("111")));
  }
}

}  // namespace
