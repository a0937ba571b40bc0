/*
 * Exercises generateItems and EventUsage against a fixture database: rows are inserted through the
 * body's setup connection, then CatalogueRun commits, connects a RunContext and files the January
 * 2024 catalogue into SIMIR, which the helpers read back. Fixture rows must be added before a
 * CatalogueRun or RunContext is built, because only then is the body committed and connected. The
 * EventUsage tests build the context by hand and ask notUsed directly, so the one-pass reads and
 * their per-code fallbacks can be checked apart from the insert loop.
 */
#include "records/ir/generate_items.h"

#include <gtest/gtest.h>

#include <optional>

#include "fb/error.h"
#include "records/ir/event_usage.h"
#include "run/run_context.h"
#include "fb/statement.h"
#include "run/testing/test_body.h"

using gen::testing::BodyDatabase;
using gen::testing::FixtureRow;
using gen::testing::insertRow;
using gen::testing::RecordingUi;

namespace {

// Wraps a literal so each text value enters a FixtureRow as std::string rather than as a character
// pointer.
std::string s(const char* v) { return v; }

// An active event with the given code and extra columns.
void addEvent(BodyDatabase& body, const std::string& table, const std::string& code, FixtureRow extra = {}) {
  // STATUS "1" is what the event query selects on; DESCRICAO is the text the item takes whenever
  // DESCTOTAL is left blank. Extra columns are appended after these defaults.
  FixtureRow row = {{"CODIGO", code}, {"STATUS", s("1")}, {"DESCRICAO", "EVENTO " + code}};
  row.insert(row.end(), extra.begin(), extra.end());
  insertRow(body.setup(), table, row);
}

void addPayrollRow(BodyDatabase& body, const std::string& table, const std::string& registration, FixtureRow extra) {
  // The extra pairs carry the summary columns and COD slots that EventUsage sums or compares.
  FixtureRow row = {{"MATRICULA", registration}, {"ATIVO", s("T")}};
  row.insert(row.end(), extra.begin(), extra.end());
  insertRow(body.setup(), table, row);
}

// Constructing this commits the body and connects, so every fixture row must be inserted first.
struct CatalogueRun {
  explicit CatalogueRun(BodyDatabase& body, const std::map<int, std::string>& args = {})
      : ctx(body.arguments(args), ui, paths::DriveMap(body.drives())) {
    body.commit();
    ctx.connect();
  }
  // The competence is always 2024/01, so every filed row has AM "202401", which column() filters
  // on.
  void items(const std::string& suffix) { gen::generateItems(ctx, "2024", "01", suffix); }

  // A SIMIR column of the month's item, std::nullopt when NULL; throws when there is no row.
  std::optional<std::string> column(const std::string& item, const std::string& name) {
    // Only column() filters by month; has() and rows() count SIMIR rows of any month.
    db::Statement st(ctx.sim(), "select * from SIMIR where AM = '202401' and CDITEMREMU = :ITEM");
    st.setText("ITEM", item);
    if (!st.openFirst()) throw std::runtime_error("no SIMIR row for " + item);
    if (st.isNull(name)) return std::nullopt;
    return st.asText(name);
  }
  bool has(const std::string& item) {
    db::Statement st(ctx.sim(), "select count(*) from SIMIR where CDITEMREMU = :ITEM");
    st.setText("ITEM", item);
    st.openFirst();
    return st.asInteger(0) > 0;
  }
  long rows() {
    db::Statement st(ctx.sim(), "select count(*) from SIMIR");
    st.openFirst();
    return static_cast<long>(st.asInteger(0));
  }

  RecordingUi ui;
  gen::RunContext ctx;
};

// Item codes begin with "2", the organ type the default arguments give, and CDTCMCE is "123",
// their TCM code. The gauge is started with the count of active events and advanced once per event
// read, so it ends at (12, 12).
TEST(GenerateItems, ItemCodeKindAndClassPerEvent) {
  BodyDatabase body;
  // SALARIO 1000 makes the K1 total above 0; the other codes are not summary or slot codes, so all
  // twelve are used.
  addPayrollRow(body, "RVQDXX02JAN", "1", {{"SALARIO", 1000.0}});
  struct Case {
    const char *code, *codTcm, *flags, *natureza, *item, *kind, *itemClass;
  } cases[] = {
      {"A1", "", "1 ", "", "2101", "R", "O"},   {"M5", "", "2X", "", "2215", "D", ""},
      {"Z0", "", "", "P", "2320", "R", "O"},    {"15", "", "1E", "", "2015", "R", "E"},
      {"KI", "", "", "D", "2909", "D", ""},     {"KR", "", "", "", "2908", "", ""},
      {"WI", "", "1O", "", "2907", "R", "O"},   {"K1", "", "1 ", "", "2901", "R", "O"},
      {"ABC", "", "1 ", "", "210B", "R", "O"},  {"B1", "5", "1 ", "", "2005", "R", "O"},
      {"B2", "1234", "1 ", "", "2234", "R", "O"}, {"B3", "x", "1 ", "", "2113", "R", "O"},
  };
  for (const auto& c : cases)
    addEvent(body, "RVQ010JAN", c.code, {{"CODTCM", s(c.codTcm)}, {"FLAGS", s(c.flags)}, {"NATUREZA", s(c.natureza)}});
  CatalogueRun run(body);
  run.items("JAN");
  EXPECT_EQ(run.rows(), static_cast<long>(std::size(cases)));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(run.column(c.item, "TPITEMREMU"), c.kind);
    EXPECT_EQ(run.column(c.item, "CLASSIITEM"), c.itemClass);
    EXPECT_EQ(run.column(c.item, "TPDOCUMENT"), "954");
    EXPECT_EQ(run.column(c.item, "CDTCMCE"), "123");
    EXPECT_EQ(run.column(c.item, "DTREFDOC"), "202401");
    EXPECT_EQ(run.column(c.item, "DEITEMREMU"), std::string("EVENTO ") + c.code);
  }
  EXPECT_EQ(run.ctx.organType(), "2");
  EXPECT_EQ(run.ui.gauges[gen::GaugeId::IR], std::make_pair(static_cast<int>(std::size(cases)), static_cast<int>(std::size(cases))));
}

// Each case has a fresh body. With no payroll row the table is empty, so every SUM is NULL and
// reads as 0, as in "Y3 of an empty month" and "W5 without SALFAM".
TEST(GenerateItems, UsageOfTheMonth) {
  struct Case {
    const char* name;
    const char* code;
    FixtureRow payroll;  // one payroll row
    bool filed;
  } cases[] = {
      {"K3 with only VALEXTRA1", "K3", {{"VALEXTRAS", 0.0}, {"VALEXTRA1", 20.0}}, true},
      {"K3 with only VALEXTRAS", "K3", {{"VALEXTRAS", 5.0}}, true},
      {"K3 with neither", "K3", {{"VALEXTRAS", 0.0}, {"VALEXTRA1", 0.0}}, false},
      {"Y2 with INSS13 0", "Y2", {{"INSS13", 0.0}}, false},
      {"Y2 with INSS13 above 0", "Y2", {{"INSS13", 12.5}}, true},
      {"K1 negative total", "K1", {{"SALARIO", -10.0}}, false},
      {"K6 by ADIANTA", "K6", {{"ADIANTA", 3.0}}, true},
      {"W5 without SALFAM", "W5", {}, false},
      {"Y7 only in COD10", "Y7", {{"COD10", s("Y7")}}, false},
      {"Y7 in COD11", "Y7", {{"COD11", s("Y7")}}, true},
      {"Y7 in COD1", "Y7", {{"COD1", s("Y7")}}, true},
      {"Y7 in COD35", "Y7", {{"COD35", s("Y7")}}, true},
      {"Y0 lower case in a slot", "Y0", {{"COD2", s("y0")}}, false},
      {"Y9 nowhere", "Y9", {{"COD2", s("Y8")}}, false},
      {"W2 always", "W2", {{"ISS", 0.0}}, true},
      {"KI always", "KI", {}, true},
      {"Y3 of an empty month", "Y3", {}, false},
  };
  // "y0" is not filed because the slot comparison is exact, and COD10 alone never marks a code as
  // carried.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BodyDatabase body;
    addEvent(body, "RVQ010JAN", c.code, {{"FLAGS", s("1 ")}});
    if (!c.payroll.empty()) addPayrollRow(body, "RVQDXX02JAN", "1", c.payroll);
    CatalogueRun run(body);
    run.items("JAN");
    EXPECT_EQ(run.rows(), c.filed ? 1 : 0);
  }
}

// Dropping ADIANTA makes the single SUM statement fail, so the summary codes fall back to their
// own statements. The slot codes still come from one read of COD1..COD35.
TEST(GenerateItems, UsageOfEveryCodeFromOnePassAndAFailureOnlyForTheCodeAsked) {
  // Codes asked together are answered as each alone; a column the payroll table lacks
  // fails only its own code (the database's error), not the others'.
  BodyDatabase body;
  // Across both rows SALARIO totals 10 + -4 = 6, above 0, so K1 is used. VALEXTRA1 1 keeps K3, and
  // INSS13 2 keeps Y2.
  addPayrollRow(body, "RVQDXX02JAN", "1", {{"SALARIO", 10.0}, {"VALEXTRA1", 1.0}, {"COD3", s("Y6")}});
  // "Y9 " with a trailing blank still counts as Y9, because trailing blanks are dropped before
  // comparing.
  addPayrollRow(body, "RVQDXX02JAN", "2", {{"SALARIO", -4.0}, {"INSS13", 2.0}, {"COD20", s("Y9 ")}});
  body.commit();
  body.setup().execute("alter table RVQDXX02JAN drop ADIANTA");
  body.commit();
  RecordingUi ui;
  gen::RunContext ctx(body.arguments(), ui, paths::DriveMap(body.drives()));
  ctx.connect();
  gen::EventUsage usage(ctx, "JAN");
  const std::pair<const char*, bool> expected[] = {{"K1", false}, {"K3", false}, {"Y2", false}, {"Y3", true},
                                                   {"W5", true},  {"Y6", false}, {"Y9", false}, {"Y0", true},
                                                   {"Y7", true},  {"W2", false}};
  for (const auto& [code, notUsed] : expected) EXPECT_EQ(usage.notUsed(code), notUsed) << code;
  // Only K6 reads ADIANTA, so only its own statement raises the database's error, after the other
  // codes were answered.
  EXPECT_THROW(usage.notUsed("K6"), db::Error);
}

// COD5 is redefined to change how the slots are read. A WIN1252 column is not plain text, so the
// database's MAX(IIF(...)) pass answers instead. An integer slot makes that pass fail too, and the
// per-code statement then raises the error.
TEST(GenerateItems, SlotCodesOfATableWithAnotherCharacterSetAreComparedByTheDatabase) {
  struct Case {
    const char* name;
    const char* newSlot;  // COD5 as the body has it
    bool answered;        // false: the database's error when a slot code is asked
  } cases[] = {
      {"plain text", "varchar(2)", true},
      {"another character set", "varchar(2) character set WIN1252", true},
      {"a number", "integer", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BodyDatabase body;
    body.setup().execute("alter table RVQDXX02JAN drop COD5");
    body.commit();
    body.setup().execute(std::string("alter table RVQDXX02JAN add COD5 ") + c.newSlot);
    body.commit();
    FixtureRow row = {{"COD7", s("Y6 ")}};
    // An integer column cannot hold "Y8", so that case leaves COD5 empty.
    if (std::string(c.newSlot) != "integer") row.emplace_back("COD5", s("Y8"));
    addPayrollRow(body, "RVQDXX02JAN", "1", row);
    body.commit();
    RecordingUi ui;
    gen::RunContext ctx(body.arguments(), ui, paths::DriveMap(body.drives()));
    ctx.connect();
    gen::EventUsage usage(ctx, "JAN");
    if (!c.answered) {
      EXPECT_THROW(usage.notUsed("Y8"), db::Error);
      // Slot failures leave the totals pass untouched, so K1 is still answered.
      EXPECT_NO_THROW(usage.notUsed("K1"));  // summary codes are still answered
      continue;
    }
    EXPECT_FALSE(usage.notUsed("Y8"));
    // COD7 holds "Y6 "; its trailing blank is dropped on either path, so Y6 counts as carried.
    EXPECT_FALSE(usage.notUsed("Y6"));
    EXPECT_TRUE(usage.notUsed("Y7"));
  }
}

// With no payroll row, K1's NULL total reads as 0 and its item 2901 is left out. W2 is always
// used, so 2912 is filed.
TEST(GenerateItems, EmptyPayrollTableCountsAsZeroTotals) {
  BodyDatabase body;
  addEvent(body, "RVQ010JAN", "K1");
  addEvent(body, "RVQ010JAN", "W2");
  CatalogueRun run(body);
  run.items("JAN");
  EXPECT_FALSE(run.has("2901"));
  EXPECT_TRUE(run.has("2912"));
}

TEST(GenerateItems, LegalBasisAndDecreeColumnsAreNullWhenTheEventHasNone) {
  BodyDatabase body;
  const db::DateTime date = db::DateTime::fromDayFirstText("05/03/2021");
  const db::DateTime published = db::DateTime::fromDayFirstText("07/03/2021");
  // TIPAMPARO "2" picks "E" from "MEFJGC" and TIPDECRETO "C" becomes "P". " 12 34 " loses its
  // blanks and is zero-padded to ten characters: "0000001234".
  addEvent(body, "RVQ010JAN", "A1",
           {{"TIPAMPARO", s("2")}, {"NUMAMPARO", s(" 12 34 ")}, {"DATAMPARO", date}, {"PUBAMPARO", published},
            {"TIPDECRETO", s("C")}, {"NUMDECRETO", s("77")}, {"DATDECRETO", date}, {"PUBDECRETO", published},
            {"DESCTOTAL", s("SALARIO COMPLETO")}});
  // Blank types and numbers and absent dates all leave their columns NULL. The blank DESCTOTAL
  // falls back to DESCRICAO, "EVENTO A2".
  addEvent(body, "RVQ010JAN", "A2", {{"TIPAMPARO", s(" ")}, {"NUMAMPARO", s("   ")}, {"DESCTOTAL", s("  ")}});
  CatalogueRun run(body);
  run.items("JAN");
  EXPECT_EQ(run.column("2101", "TIPOAMPARO"), "E");
  EXPECT_EQ(run.column("2101", "NUMEAMPARO"), "0000001234");
  EXPECT_EQ(run.column("2101", "DATAAMPARO"), "20210305");
  EXPECT_EQ(run.column("2101", "DTPBAMPARO"), "20210307");
  EXPECT_EQ(run.column("2101", "TIPODECRETO"), "P");
  EXPECT_EQ(run.column("2101", "NUDECRETO"), "0000000077");
  EXPECT_EQ(run.column("2101", "DTDECRETO"), "20210305");
  EXPECT_EQ(run.column("2101", "DTPBDECRET"), "20210307");
  EXPECT_EQ(run.column("2101", "DEITEMREMU"), "SALARIO COMPLETO");
  for (const char* column : {"TIPOAMPARO", "NUMEAMPARO", "DATAAMPARO", "DTPBAMPARO", "TIPODECRETO", "NUDECRETO",
                             "DTDECRETO", "DTPBDECRET"})
    EXPECT_EQ(run.column("2102", column), std::nullopt) << column;
  EXPECT_EQ(run.column("2102", "DEITEMREMU"), "EVENTO A2");
}

TEST(GenerateItems, SkippedAndRefusedEvents) {
  BodyDatabase body;
  // The inactive event is excluded by the query itself, so the gauge counts five events: the blank
  // code is counted, then skipped.
  insertRow(body.setup(), "RVQ010JAN", {{"CODIGO", s("A3")}, {"STATUS", s("0")}});  // inactive: not read
  addEvent(body, "RVQ010JAN", "  ");                                                   // blank code: skipped
  addEvent(body, "RVQ010JAN", "A4", {{"NUMAMPARO", s("123456789012")}});               // too long for the column
  addEvent(body, "RVQ010JAN", "A5", {{"TIPAMPARO", s("a")}});                           // not a type number
  addEvent(body, "RVQ010JAN", "A6", {{"CODTCM", s("105")}});                            // item 2105
  addEvent(body, "RVQ010JAN", "A7", {{"CODTCM", s("105")}});                            // same item code as A6
  CatalogueRun run(body);
  run.items("JAN");
  // A4 is refused by the database when the held rows are sent. A5 fails while its values are set,
  // and A7 repeats A6's item code. Only A6 is written.
  EXPECT_EQ(run.rows(), 1);
  EXPECT_TRUE(run.has("2105"));
  EXPECT_TRUE(run.ui.messages.empty());
  EXPECT_TRUE(run.ui.errors.empty());
  const auto& counts = run.ctx.report().counts().at("SIMIR");
  EXPECT_EQ(counts.written, 1);
  EXPECT_EQ(counts.refusedByKey, 1);
  // The key refusal of A7 is counted but not listed; the two listed refusals are A4 and A5, in
  // that order, and nothing reaches the UI.
  EXPECT_EQ(counts.refusedOther, 2);
  ASSERT_EQ(run.ctx.report().refusals().size(), 2u);
  EXPECT_NE(run.ctx.report().refusals()[0].subject.find("A4"), std::string::npos);
  EXPECT_NE(run.ctx.report().refusals()[1].subject.find("A5"), std::string::npos);
  EXPECT_EQ(run.ui.gauges[gen::GaugeId::IR], std::make_pair(5, 5));
}

// A1 of the extra table gets the same item code as the month's A1, so its row is refused by key.
// The month's description stays, and only A2 is added.
TEST(GenerateItems, ExtraEventTableMeetsTheMonthsItems) {
  schema::BodyLayout layout;
  layout.extraSuffixes = {"AY1"};
  BodyDatabase body(layout);
  addEvent(body, "RVQ010JAN", "A1", {{"DESCTOTAL", s("DA FOLHA DO MES")}});
  addEvent(body, "RVQ010AY1", "A1", {{"DESCTOTAL", s("DA FOLHA EXTRA")}});
  addEvent(body, "RVQ010AY1", "A2");
  CatalogueRun run(body);
  run.items("JAN");
  run.items("AY1");
  EXPECT_EQ(run.rows(), 2);
  EXPECT_EQ(run.column("2101", "DEITEMREMU"), "DA FOLHA DO MES");
  EXPECT_TRUE(run.has("2102"));
  EXPECT_EQ(run.ui.gauges[gen::GaugeId::IR], std::make_pair(2, 2));  // restarted by the second call
}

// The empty event table counts 0, so the gauge is started and ends at (0, 0).
TEST(GenerateItems, EmptyEventTableAndMissingPayrollTable) {
  {
    BodyDatabase body;
    CatalogueRun run(body);
    run.items("JAN");
    EXPECT_EQ(run.rows(), 0);
    EXPECT_EQ(run.ui.gauges[gen::GaugeId::IR], std::make_pair(0, 0));
  }
  {
    BodyDatabase body;
    // RVQ010AY3 is created by hand with no RVQDXX02AY3. K1's totals pass fails, and its own SUM
    // statement then raises the database's error.
    body.setup().execute("create table RVQ010AY3 (CODIGO varchar(4), STATUS char(1), CODTCM char(4), FLAGS char(2), "
                         "NATUREZA char(1), DESCTOTAL varchar(150), DESCRICAO varchar(30), TIPAMPARO char(1), "
                         "NUMAMPARO varchar(12), DATAMPARO date, PUBAMPARO date, TIPDECRETO char(1), "
                         "NUMDECRETO varchar(12), DATDECRETO date, PUBDECRETO date)");
    body.commit();
    addEvent(body, "RVQ010AY3", "K1");
    CatalogueRun run(body);
    EXPECT_THROW(run.items("AY3"), db::Error);  // the usage check needs RVQDXX02AY3
    // The quote makes the suffix unsafe, so std::invalid_argument comes before any statement is
    // built.
    EXPECT_THROW(run.items("AY3'"), std::invalid_argument);
  }
}

}  // namespace

// An event table of an older layout may lack a column. A legal-basis or decree column
// is read while the insert's values are set: each event is dropped (and reported) and
// the catalogue goes on; a column read before (the kind's flags) stops the call with
// the message naming it.
TEST(GenerateItems, AMissingColumnFailsWhereTheRuleReadsIt) {
  // Every column position is looked up at the start, but a missing column fails only when
  // required() reads it. FLAGS is read before the guard, so the error leaves generateItems. The
  // legal-basis and decree dates are read inside the guard, so each event is dropped and reported.
  struct Case {
    const char* column;
    bool stops;
  } cases[] = {{"PUBAMPARO", false}, {"PUBDECRETO", false}, {"FLAGS", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    BodyDatabase body;
    addPayrollRow(body, "RVQDXX02JAN", "1", {{"SALARIO", 1000.0}});
    // K1 is used because of SALARIO 1000, and W2 is always used, so both events reach the insert
    // guard.
    addEvent(body, "RVQ010JAN", "K1", {{"FLAGS", s("1O")}});
    addEvent(body, "RVQ010JAN", "W2", {{"FLAGS", s("2 ")}});
    body.setup().execute(std::string("alter table RVQ010JAN drop ") + c.column);
    CatalogueRun run(body);
    if (c.stops) {
      try {
        run.items("JAN");
        ADD_FAILURE() << "the call went on";
      } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(c.column), std::string::npos) << e.what();
      }
      continue;
    }
    EXPECT_NO_THROW(run.items("JAN"));
    EXPECT_EQ(run.rows(), 0);
    ASSERT_EQ(run.ctx.report().refusals().size(), 2u) << "each event dropped is reported";
    // The second refusal is W2's, and its reason names the dropped column.
    EXPECT_NE(run.ctx.report().refusals()[1].reason.find(c.column), std::string::npos);
  }
}
