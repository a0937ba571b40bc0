/*
 * Tests each shared routine against tables of inputs and expected outputs. pickCodeChar,
 * tableName, removeCharZeroPad, lastDayOfMonth, stripChars, monthLetter and accountingFolder need
 * no database, and bondAttribute runs over a bond table built in memory. organCodeOf and the
 * catalogue tests run against a BodyDatabase whose rows are inserted and committed before a
 * RunContext connects. RecordingUi stores each message shown, so tests can check its text, caption
 * and icon.
 */
#include "run/routines.h"

#include <gtest/gtest.h>

#include "accounting_files/cds_dataset.h"
#include "fb/error.h"
#include "run/run_context.h"
#include "run/startup.h"
#include "run/testing/test_body.h"
#include "text/text.h"

using gen::testing::RecordingUi;
using gen::testing::BodyDatabase;

TEST(Routines, PickCodeChar) {
  struct Case {
    const char* codes;
    const char* value;
    const char* expected;
  } cases[] = {
      {"ADPC", "2", "D"},   {"ADPC", "1", "A"},   {"ADPC", "4", "C"},  {"MEFJGC", "C", "F"},
      {"MEFJGC", "F", "C"}, {"ADPC", "   ", ""},  {"ADPC", "", ""},    {"ADPC", "12", "A"},
      {"ADPC", "2 ", "D"},  {"ADPC", "0", ""},    {"ADPC", "9", ""},   {"ADPC", "E", ""},
  };
  // "E" is position 5, past the four codes of "ADPC", and "0" is position 0, so both give empty
  // text; "12" and "2 " show that only the first character counts.
  for (const auto& c : cases) EXPECT_EQ(gen::pickCodeChar(c.codes, c.value), c.expected) << c.codes << " " << c.value;
  // A leading blank, a lowercase letter, a minus sign and a byte outside ASCII are neither a
  // capital nor a digit, so each one throws.
  for (const char* bad : {" 2", "a", "-1", "\xC9"}) EXPECT_THROW(gen::pickCodeChar("ADPC", bad), db::ConversionError) << bad;
}

// A suffix of letters and digits makes a table name; any other is refused, quoted in the
// message in UTF-8 (the payroll program passes Windows-1252 bytes).
TEST(Routines, TableNameTakesOnlyLettersAndDigits) {
  EXPECT_EQ(gen::tableName("rvq005", "JAN"), "rvq005JAN");
  EXPECT_EQ(gen::tableName("RVQ010", "aY1"), "RVQ010aY1");
  // An empty suffix yields the prefix alone.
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
  // Each refused suffix must throw; ADD_FAILURE records any that is accepted.
  for (const Case& c : refused) {
    try {
      (void)gen::tableName("RVQ010", c.suffix);
      ADD_FAILURE() << "accepted " << c.suffix;
    } catch (const std::invalid_argument& e) {
      const std::string message = e.what();
      // rfind at position 0 checks that the message starts with the quoted suffix and the hint,
      // whatever follows.
      EXPECT_EQ(message.rfind(std::string("Sufixo de tabela inválido: ") + c.shown + " (use apenas letras e dígitos)", 0),
                0u)
          << message;
      // The message must be valid UTF-8 even when the suffix bytes are not.
      EXPECT_TRUE(text::isValidUtf8(message)) << message;
    }
  }
}

TEST(Routines, RemoveCharZeroPad) {
  // The blanks go, leaving 10 digits, and one "0" is added in front.
  EXPECT_EQ(gen::removeCharZeroPad(" 85 3333 4444", ' ', 11), "08533334444");
  EXPECT_EQ(gen::removeCharZeroPad("85  3333 4444", ' ', 11), "08533334444");
  // Twelve characters exceed the length of 11 and are left uncut.
  EXPECT_EQ(gen::removeCharZeroPad("123456789012", ' ', 11), "123456789012");
  // Empty input is padded to all zeros.
  EXPECT_EQ(gen::removeCharZeroPad("", ' ', 3), "000");
  EXPECT_EQ(gen::removeCharZeroPad("1 2", ' ', 10), "0000000012");
}

TEST(Routines, LastDayOfMonth) {
  struct Case {
    const char *date, *expected;
  } cases[] = {{"15/02/2024", "20240229"}, {"31/01/2023", "20230131"}, {"01/12/2024", "20241231"},
               {"01/02/2023", "20230228"}, {"30/04/2024", "20240430"}, {"01/02/2100", "21000228"}};
  // 31/01/2023 and 30/04/2024 are already last days and come back unchanged, 01/12/2024 stays in
  // December, and 01/02/2100 gives the 28th because 2100 is not a leap year.
  for (const auto& c : cases)
    EXPECT_EQ(gen::lastDayOfMonth(db::DateTime::fromDayFirstText(c.date)).yyyymmdd(), c.expected) << c.date;
  db::DateTime withTime = db::DateTime::fromDayFirstText("10/06/2024");
  // A non-zero hour checks that the time of day is carried over.
  withTime.hour = 9;
  EXPECT_EQ(gen::lastDayOfMonth(withTime).hour, 9);
}

TEST(Routines, StripCharsRemovesEveryOccurrence) {
  EXPECT_EQ(gen::stripChars("A..,B", ".,;:"), "AB");
  EXPECT_EQ(gen::stripChars("SILVA.. JOSE;", ".,;:"), "SILVA JOSE");
  // Only the listed characters go; the blank after "(85)" stays.
  EXPECT_EQ(gen::stripChars("(85) 3333-4444", "()-"), "85 33334444");
}

TEST(Routines, MonthLetter) {
  const char* tags[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(gen::monthLetter(tags[i]), 'A' + i) << tags[i];
  // "mar" fails because the search is case-sensitive, "AN_" and "N_F" occur in the month list but
  // not at a tag's start, and "JANEIRO" is not found.
  for (const char* bad : {"mar", "", "XYZ", "AN_", "N_F", "JANEIRO"})
    EXPECT_THROW(gen::monthLetter(bad), db::ConversionError) << bad;
}

// Mode "0" keeps the path up to its last separator and drops any "host:" prefix. Mode "1" puts the
// part from the second folder on under "L:\". A bare file name gives "" in mode "0" and "L:\" in
// mode "1".
TEST(Routines, AccountingFolderByPathMode) {
  struct Case {
    const char *path, *mode, *expected;
  } cases[] = {
      {"C:\\ZANTRO\\RVQ\\CE1159\\PM01\\2024\\11590124.FDB", "0", "C:\\ZANTRO\\RVQ\\CE1159\\PM01\\2024\\"},
      {"server:C:\\ZANTRO\\RVQ\\CE1159\\PM01\\2024\\11590124.FDB", "0", "C:\\ZANTRO\\RVQ\\CE1159\\PM01\\2024\\"},
      {"C:\\ZANTRO\\RVQ\\CE1159\\PM01\\2024\\11590124.FDB", "1", "L:\\RVQ\\CE1159\\PM01\\2024\\"},
      {"server:C:\\ZANTRO\\RVQ\\CE1159\\PM01\\2024\\11590124.FDB", "1", "L:\\RVQ\\CE1159\\PM01\\2024\\"},
      {"file.fdb", "0", ""},
      {"file.fdb", "1", "L:\\"},
      {"D:\\BASES\\X.FDB", "0", "D:\\BASES\\"},
      {"localhost:/srv/bodies/x.fdb", "0", "/srv/bodies/"},
      {"/srv/bodies/x.fdb", "0", "/srv/bodies/"},
  };
  for (const auto& c : cases) EXPECT_EQ(gen::accountingFolder(c.path, c.mode), c.expected) << c.path << " " << c.mode;
}

namespace {

// A run context over a bond set built in memory (no database needed).
struct BondFixture {
  // The context gets default arguments and a drive map that the bond tests never read; only
  // ctx.lookups().caracter is filled, from four rows.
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

TEST(Routines, BondAttribute) {
  BondFixture f;
  struct Case {
    const char* bond;
    int kind;
    const char* expected;
  } cases[] = {{"01", 0, "2"}, {"01", 6, "I"}, {"02", 6, "A"}, {"03", 6, ""},  {"04", 6, "P"},
               {"01", 5, "N"}, {"02", 1, "2"}, {"02", 2, "B"}, {"03", 3, "2"}, {"04", 4, "2"},
               {"01", 7, ""},  {"01", -1, ""}, {"99", 1, ""},  {"1", 0, ""}};
  // Bond "1" matches nothing, because ID_VINCULO is compared as the text "01"; kinds 7 and -1 fall
  // outside the columns.
  for (const auto& c : cases) EXPECT_EQ(gen::bondAttribute(f.ctx, c.bond, c.kind), c.expected) << c.bond << "/" << c.kind;
}

// Seeds two departments in RVQ006JAN and commits them before the context connects.
TEST(Routines, OrganCodeOfAndItsStop) {
  BodyDatabase body;
  gen::testing::insertRow(body.setup(), "RVQ006JAN", {{"CDSECRETA", std::string("001")}, {"CDSETOR", std::string("000")},
                                                      {"CODORGAO", std::string("05XYZ")}});
  gen::testing::insertRow(body.setup(), "RVQ006JAN", {{"CDSECRETA", std::string("001")}, {"CDSETOR", std::string("002")},
                                                      {"CODORGAO", std::string("7")}});
  body.commit();
  RecordingUi ui;
  gen::RunContext ctx(body.arguments(), ui, paths::DriveMap(body.drives()));
  ctx.connect();
  // "05XYZ" is cut to its first two characters.
  EXPECT_EQ(gen::organCodeOf(ctx, "JAN", "001", "000"), "05");
  EXPECT_EQ(gen::organCodeOf(ctx, "JAN", "001", "002"), "7");
  // No matching row gives empty text and no message.
  EXPECT_EQ(gen::organCodeOf(ctx, "JAN", "009", "000"), "");
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_THROW(gen::organCodeOf(ctx, "FEV", "001", "000"), gen::RunStopped);  // no RVQ006FEV
  // The failed look-up shows exactly one message before it stops the run.
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Geração interrompida. Não foi possível retornar o orgão.");
  EXPECT_EQ(ui.messages[0].caption, "Aviso");
  EXPECT_EQ(ui.messages[0].icon, gen::Icon::Information);
  // A suffix that tableName refuses also stops the run, through the same handler.
  EXPECT_THROW(gen::organCodeOf(ctx, "JAN'--", "001", "000"), gen::RunStopped);  // never reaches the database
}

// tableExists compares names exactly as stored; fieldExists takes the column first and needs the
// catalogue to list both the table and the column.
TEST(Routines, CatalogueTests) {
  BodyDatabase body;
  RecordingUi ui;
  gen::RunContext ctx(body.arguments(), ui, paths::DriveMap(body.drives()));
  ctx.connect();
  EXPECT_TRUE(gen::tableExists(ctx, "RVQ010JAN"));
  EXPECT_FALSE(gen::tableExists(ctx, "RVQ010AY1"));
  EXPECT_FALSE(gen::tableExists(ctx, "rvq010jan"));  // names as the catalogue stores them
  // A name containing quotes matches no table, so the answer is false.
  EXPECT_FALSE(gen::tableExists(ctx, "X' OR '1'='1"));
  EXPECT_TRUE(gen::fieldExists(ctx, "CLASSIITEM", "SIMAF"));
  EXPECT_FALSE(gen::fieldExists(ctx, "SETOR", "SIMAF"));
  EXPECT_FALSE(gen::fieldExists(ctx, "CLASSIITEM", "SIMAP"));
}
