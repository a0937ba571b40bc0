/*
 * Tests the payroll look-ups and the helpers they use: tableName's check of suffixes,
 * bondAttribute over a bond table built in memory, organCodeOf against a test database with its
 * stop on failure, and the catalogue tests db::tableExists and db::columnExists. The bond fixture
 * needs no database. The other tests write rows through BodyDatabase and commit them, then connect
 * a RunContext before calling.
 */
#include "run/payroll_lookups.h"

#include <gtest/gtest.h>

#include "accounting_files/cds_dataset.h"
#include "fb/catalogue.h"
#include "run/run_context.h"
#include "run/testing/test_body.h"
#include "text/text.h"

using gen::testing::RecordingUi;
using gen::testing::BodyDatabase;

// A suffix of letters and digits makes a table name; any other is refused, quoted in the
// message in UTF-8 (the payroll program passes Windows-1252 bytes).
TEST(PayrollLookups, TableNameTakesOnlyLettersAndDigits) {
  EXPECT_EQ(gen::tableName("rvq005", "JAN"), "rvq005JAN");
  EXPECT_EQ(gen::tableName("RVQ010", "aY1"), "RVQ010aY1");
  // An empty suffix is accepted and yields the prefix alone.
  EXPECT_EQ(gen::tableName("RVQ010", ""), "RVQ010");
  struct Case {
    const char* suffix;
    const char* shown;
  } refused[] = {
      {"MAR' --", "\"MAR' --\""},
      {"JAN\xC7", "\"JAN\xC3\x87\""},           // Ç
      {"\xE7\xE3o", "\"\xC3\xA7\xC3\xA3o\""},  // ção
      {"A B", "\"A B\""},
  };
  // Each refused suffix must throw std::invalid_argument; reaching ADD_FAILURE means it was
  // accepted.
  for (const Case& c : refused) {
    try {
      (void)gen::tableName("RVQ010", c.suffix);
      ADD_FAILURE() << "accepted " << c.suffix;
    } catch (const std::invalid_argument& e) {
      const std::string message = e.what();
      // rfind at position 0 matches only at the start, so this checks that the message begins with
      // the quoted suffix and the hint.
      EXPECT_EQ(message.rfind(std::string("Sufixo de tabela inválido: ") + c.shown + " (use apenas letras e dígitos)", 0),
                0u)
          << message;
      EXPECT_TRUE(text::isValidUtf8(message)) << message;
    }
  }
}

namespace {

// A run context over a bond set built in memory (no database needed).
struct BondFixture {
  // The context gets default arguments and a drive map that no bond test reads; only
  // ctx.lookups().caracter is filled.
  BondFixture() : ctx(gen::Arguments(), ui, paths::DriveMap("/nonexistent")) {
    cds::Dataset bonds;
    for (const char* name : {"ID_VINCULO", "SITFUNC", "FORM_INGRE", "REL_SERV_PUB", "REG_JURI", "REG_PREV", "TRIBUNAL"})
      bonds.addField({name, cds::FieldType::String, 10});
    auto row = [&](std::vector<const char*> v) {
      std::vector<cds::Value> values;
      for (const char* s : v) values.push_back(cds::Value::text(s));
      bonds.addRow(std::move(values));
    };
    // Row 01 pads SITFUNC and TRIBUNAL with blanks to exercise trimming; row 03's SITFUNC "4" has
    // no kind 6 mapping.
    row({"01", " 2 ", "1", "A", "1", "2", " N "});
    row({"02", "9", "2", "B", "1", "1", "F"});
    row({"03", "4", "3", "C", "2", "1", "X"});
    row({"04", "3", "4", "D", "2", "2", "P"});
    ctx.lookups().caracter = gen::MemoryTable::fromDataset(bonds);
  }
  RecordingUi ui;
  gen::RunContext ctx;
};

}  // namespace

TEST(PayrollLookups, BondAttribute) {
  BondFixture f;
  struct Case {
    const char* bond;
    int kind;
    const char* expected;
  } cases[] = {{"01", 0, "2"}, {"01", 6, "I"}, {"02", 6, "A"}, {"03", 6, ""},  {"04", 6, "P"},
               {"01", 5, "N"}, {"02", 1, "2"}, {"02", 2, "B"}, {"03", 3, "2"}, {"04", 4, "2"},
               {"01", 7, ""},  {"01", -1, ""}, {"99", 1, ""},  {"1", 0, ""}};
  // Bond "1" finds no row, because ID_VINCULO is matched as the text "01"; kinds 7 and -1 fall
  // outside 0 to 6.
  for (const auto& c : cases) EXPECT_EQ(gen::bondAttribute(f.ctx, c.bond, c.kind), c.expected) << c.bond << "/" << c.kind;
}

// Seeds two departments of RVQ006JAN: CODORGAO "05XYZ" is cut to "05", while "7", shorter than two
// characters, comes back whole.
TEST(PayrollLookups, OrganCodeOfAndItsStop) {
  BodyDatabase body;
  gen::testing::insertRow(body.setup(), "RVQ006JAN", {{"CDSECRETA", std::string("001")}, {"CDSETOR", std::string("000")},
                                                      {"CODORGAO", std::string("05XYZ")}});
  gen::testing::insertRow(body.setup(), "RVQ006JAN", {{"CDSECRETA", std::string("001")}, {"CDSETOR", std::string("002")},
                                                      {"CODORGAO", std::string("7")}});
  body.commit();
  RecordingUi ui;
  gen::RunContext ctx(body.arguments(), ui, paths::DriveMap(body.drives()));
  ctx.connect();
  EXPECT_EQ(gen::organCodeOf(ctx, "JAN", "001", "000"), "05");
  EXPECT_EQ(gen::organCodeOf(ctx, "JAN", "001", "002"), "7");
  // No row for 009/000 gives empty text and, like the found rows, no message.
  EXPECT_EQ(gen::organCodeOf(ctx, "JAN", "009", "000"), "");
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_THROW(gen::organCodeOf(ctx, "FEV", "001", "000"), gen::RunStopped);  // no RVQ006FEV
  // The failed FEV look-up shows exactly one message before it stops the run.
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Geração interrompida. Não foi possível retornar o orgão.");
  EXPECT_EQ(ui.messages[0].caption, "Aviso");
  EXPECT_EQ(ui.messages[0].icon, gen::Icon::Information);
  // A suffix that tableName refuses also ends in RunStopped, through the same handler.
  EXPECT_THROW(gen::organCodeOf(ctx, "JAN'--", "001", "000"), gen::RunStopped);  // never reaches the database
}

// db::tableExists and db::columnExists take the table before the column, and names match only as
// the catalogue stores them.
TEST(PayrollLookups, CatalogueTests) {
  BodyDatabase body;
  RecordingUi ui;
  gen::RunContext ctx(body.arguments(), ui, paths::DriveMap(body.drives()));
  ctx.connect();
  EXPECT_TRUE(db::tableExists(ctx.payroll(), "RVQ010JAN"));
  EXPECT_FALSE(db::tableExists(ctx.payroll(), "RVQ010AY1"));
  EXPECT_FALSE(db::tableExists(ctx.payroll(), "rvq010jan"));  // names as the catalogue stores them
  EXPECT_FALSE(db::tableExists(ctx.payroll(), "X' OR '1'='1"));
  EXPECT_TRUE(db::columnExists(ctx.payroll(), "SIMAF", "CLASSIITEM"));
  EXPECT_FALSE(db::columnExists(ctx.payroll(), "SIMAF", "SETOR"));
  EXPECT_FALSE(db::columnExists(ctx.payroll(), "SIMAP", "CLASSIITEM"));
}
