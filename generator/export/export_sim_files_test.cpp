/*
 * Tests exportSimFiles against a scratch database from BodyDatabase. Helpers insert rows into each
 * SIM table, and the SimExport fixture commits them and runs the export with a RecordingUi. The
 * files are then read back byte for byte and compared with expected lines spelled out as
 * constants. Other tests check the FP filter and the year-dependent tail, old files replaced or
 * removed through the drive map, and error handling: on an error, finished files and old files
 * stay, one error is shown and the final message is not.
 */
#include "export/export_sim_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

#include "run/run_context.h"
#include "run/testing/test_body.h"

namespace fs = std::filesystem;
using namespace std::string_literals;
using gen::testing::BodyDatabase;
using gen::testing::FixtureRow;
using gen::testing::insertRow;
using gen::testing::RecordingUi;

namespace {

// Reads in binary mode so CR LF and 8-bit bytes are compared exactly as written.
std::string contentOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Plants a file in binary mode; the temporary stream closes, and so flushes, at the end of the
// statement.
void put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// Sorted because directory_iterator order is unspecified; tests compare it against sorted name
// lists.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The first columns of an agent record (DS, CR, BS, PN) for one agent.
FixtureRow agentHead(const std::string& tpdocument, const std::string& cpf = "12345678901",
                     const std::string& am = "202401") {
  // DTVERORCA is the competence year followed by "00": am "202401" gives "202400", which every
  // expected line carries.
  return {{"AM", am},           {"TPDOCUMENT", tpdocument}, {"CDTCMCE", "123"s},   {"DTVERORCA", am.substr(0, 4) + "00"},
          {"CDORGAO", "01"s},   {"CDUNIDADE", "02"s},       {"CDCPFAGENT", cpf},   {"FRMINGRESS", "2"s},
          {"TIPOVINCUL", "3"s}, {"NUEXPENOME", "N-77"s}};
}

// Appends b after a, so a table's own columns follow the shared agent head in the inserted row.
FixtureRow operator+(FixtureRow a, const FixtureRow& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The default name holds a byte above 0x7F, so kApLine checks that such bytes reach the file
// unchanged.
void addAp(db::Connection& c, const std::string& am = "202401", const std::string& nome = "JOS\xC9 DA SILVA") {
  insertRow(c, "SIMAP",
            {{"AM", am},
             {"TPDOCUMENT", "951"s},
             {"CDTCMCE", "123"s},
             {"DTVERORCA", am.substr(0, 4) + "00"},
             {"CDORGAO", "01"s},
             {"CDUNIDADE", "002"s},  // the agents table holds 3; the file takes 2
             {"CDCPFAGENT", "12345678901"s},
             {"PISPASEP", "98765432100"s},
             {"TIPOPISPASEP", "1"s},
             {"FRMINGRESS", "2"s},
             {"TIPOVINCUL", "3"s},
             {"NUEXPENOME", "N-77"s},
             {"TPEXPENOME", "4"s},
             {"DTEXPENOME", "20200102"s},
             {"TIPOAMPARO", "5"s},
             {"NUMEAMPARO", "A-1"s},
             {"DATAAMPARO", "20200103"s},
             {"DTPBAMPARO", "20200104"s},
             {"DTPOSSE", "20200105"s},
             {"MATRMUNICI", "000123"s},
             {"SITUAFUNCI", "A"s},
             {"REGIMEJURI", "E"s},
             {"REGIMEPREV", "P"s},
             {"CODCBO", "123456"s},
             {"CDCARGAGEN", "07"s},
             {"CARHORSEMA", "40"s},
             {"NUIDENTAGE", "1234567"s},
             {"SGORGEXAGE", "SSP"s},
             {"TITELEIAGE", "0011"s},
             {"STCIVILAGE", "C"s},
             {"GRINSTRAGE", "5"s},
             {"SEXOAGENTE", "F"s},
             {"NOMEAGENTE", nome},
             {"NOMEMAE", ""s},  // NOMEPAI stays NULL
             {"ENDEREAGEN", "RUA A, 10"s},
             {"FONEAGENTE", "8533334444"s},
             {"DTNASCAGEN", "19800101"s},
             {"NUMDEP", "3"s},
             {"DTREFDOC", am},
             {"NOMECARGO", "X"s}});
}

void addDs(db::Connection& c) {
  insertRow(c, "SIMDS",
            agentHead("952") + FixtureRow{{"NUEXPEDESL", "D-1"s},
                                          {"TPDESLIGA", "1"s},
                                          {"TPEXPEDESL", "2"s},
                                          {"DTEXPEDESL", "20240115"s},
                                          {"DTPBEXDESL", "20240116"s},
                                          {"DTREFDOC", "202401"s}});
}

// The default description is 200 bytes: 150 'A' then 50 'B'. kIrLine holds only the 150 'A', so
// the 150-byte field cuts it.
void addIr(db::Connection& c, const std::string& item = "2101",
           const std::string& description = std::string(150, 'A') + std::string(50, 'B')) {
  insertRow(c, "SIMIR",
            {{"AM", "202401"s},       {"TPDOCUMENT", "954"s},     {"CDTCMCE", "123"s},       {"CDITEMREMU", item},
             {"TPITEMREMU", "1"s},    {"DEITEMREMU", description}, {"TIPOAMPARO", "1"s},     {"NUMEAMPARO", "L-5"s},
             {"DATAAMPARO", "20230101"s}, {"DTPBAMPARO", "20230102"s}, {"TIPODECRETO", "9"s}, {"NUDECRETO", "123"s},
             {"DTDECRETO", "20230103"s}, {"DTPBDECRET", "20230104"s}, {"CLASSIITEM", "O"s},   {"DTREFDOC", "202401"s}});
}

void addCr(db::Connection& c) {
  insertRow(c, "SIMCR",
            agentHead("956") + FixtureRow{{"CDITEMREMU", "2101"s},
                                          {"NUEXPECONS", "C-9"s},
                                          {"TPEXPECONS", "1"s},
                                          {"DTEXPECONS", "20230105"s},
                                          {"DTPBEXCONS", "20230106"s},
                                          {"DTREFDOC", "202401"s}});
}

// Defaults chosen to show number formatting in kFpLine2024: 0.01 pads to 0000000000.01, 7 gains
// ".00", 0.125 appears as 0000000000.12 and 0.375 as 0000000000.38.
struct Fp {
  long long seq;
  std::string am = "202401", type = "FN";
  double prov = 1234.56, ded = 0.01, extr = 7, base = 1000.5, consig = 0.125, patr = 0.375, benef = 11, percPatr = 14.5;
};

void addFp(db::Connection& c, const Fp& f) {
  insertRow(c, "SIMFP",
            {{"SEQ", f.seq},
             {"AM", f.am},
             {"TPDOCUMENT", "958"s},
             {"CDTCMCE", "123"s},
             {"DTVERORCA", f.am.substr(0, 4) + "00"},
             {"DTCOMPFPAG", f.am},
             {"TPFOPAGAME", f.type},
             {"DTEMISFPAG", f.am + "05"},
             {"CDORGAO", "01"s},
             {"CDUNIDADE", "02"s},
             {"TTPROVORCA", f.prov},
             {"TTDEDUCOES", f.ded},
             {"TTPROVEXTR", f.extr},
             {"VLR_BASE_CP_RPPS", f.base},
             {"VLR_CONSIG_RPPS", f.consig},
             {"VLR_CP_PATR_RPPS", f.patr},
             {"PERC_CP_BENEF_RPPS", f.benef},
             {"PERC_CP_PATR_RPPS", f.percPatr},
             {"VLRTETOREMUNMUNICIPAL", 20000.0}});
}

void addAf(db::Connection& c, const std::string& item, double value, const std::string& itemClass) {
  insertRow(c, "SIMAF",
            {{"AM", "202401"s},         {"TPDOCUMENT", "959"s},       {"CDTCMCE", "123"s},     {"DTVERORCA", "202400"s},
             {"CDORGAO", "01"s},        {"CDUNIDADE", "02"s},         {"DTCOMPFPAG", "202401"s}, {"TPFOPAGAME", "FN"s},
             {"DTEMISFPAG", "20240105"s}, {"CDCPFAGENT", "12345678901"s}, {"FRMINGRESS", "2"s},  {"TIPOVINCUL", "3"s},
             {"NUEXPENOME", "N-77"s},   {"CDITEMREMU", item},         {"VLITEMREMU", value},   {"CLASSIITEM", itemClass},
             {"JUNCAO", "0102FN"s},     {"DTREFDOC", "202401"s},      {"MATRICULA", "M1"s}});
}

// With dtRegPens unset, DTREGBENPENSTCM is not inserted and stays NULL.
void addBs(db::Connection& c, const std::string& cpf = "12345678901", std::optional<std::string> dtRegPens = {}) {
  FixtureRow row = agentHead("973", cpf) + FixtureRow{{"TIPOBENEFICIARIO", "1"s},
                                                      {"TIPOBENEFICIO", "2"s},
                                                      {"DTCONCESSAO", "20230101"s},
                                                      {"MOTIVOCESSACAO", ""s},
                                                      {"NUMACDREG", "AC-1"s},
                                                      {"DTREGBENAPOS", "20230201"s},
                                                      {"NUMPROCTCM", "P-1"s},
                                                      {"DTREFDOC", "202401"s}};
  if (dtRegPens) row.emplace_back("DTREGBENPENSTCM", *dtRegPens);
  insertRow(c, "SIMBS", row);
}

struct Pn {
  std::string cpf = "12345678901";
  std::optional<std::string> cpp = std::nullopt;      // NUMCPPSEGURADO: NULL when unset
  std::optional<std::string> nomeSeg = std::nullopt;  // NUMESEGURADO: NULL when unset
};

// Optional columns of p that are unset are not inserted, so they stay NULL.
void addPn(db::Connection& c, const Pn& p) {
  FixtureRow row = agentHead("974", p.cpf) + FixtureRow{{"TIPODEPENDENCIA", "7"s},
                                                        {"NUMCPFSEGURADO", "98765432100"s},
                                                        {"NOMESEGURADO", "MARIA"s},
                                                        {"DOCCOMPDEPECO", "1"s},
                                                        {"DTREGBENAPOS", "20230301"s},
                                                        {"DTCONCESSAO", "20230302"s},
                                                        {"NUMACDREG", "AC-2"s},
                                                        {"DTREGBENPENSTCM", "20230303"s},
                                                        {"NUMPROCTCM", "P-2"s},
                                                        {"DTREFDOC", "202401"s}};
  if (p.cpp) row.emplace_back("NUMCPPSEGURADO", *p.cpp);
  if (p.nomeSeg) row.emplace_back("NUMESEGURADO", *p.nomeSeg);
  insertRow(c, "SIMPN", row);
}

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// The lines of the rows above, written out by hand from the court's layouts.
const std::string kApLine =
    R"("951","123",202400,"01","00","12345678901","2","3","N-77      ","4",20200102,"5","A-1       ",)"
    R"(20200103,20200104,20200105,"000123         ","A","E","P","123456","07",40,1,"98765432100",)"
    R"("1234567      ","SSP       ","0011           ","C","5","F","JOS)" "\xC9" R"( DA SILVA)" + blanks(27) +
    R"(",")" + blanks(40) + R"(",")" + blanks(40) + R"(","RUA A, 10)" + blanks(246) +
    R"(","8533334444 ",19800101,03,202401)" "\r\n";
// Text fields are quoted and padded with blanks to their width; the runs of 11, 40, 255 and 11
// blanks are such fields with nothing in them.
const std::string kDsLine = R"("952","123",202400,"01","02","12345678901","2","3","N-77      ","D-1       ","1","2",)"
                            R"(20240115,20240116,")" + blanks(11) + R"(",")" + blanks(40) + R"(",")" + blanks(255) +
                            R"(",")" + blanks(11) + R"(",202401)" "\r\n";
// Only the first 150 bytes of the 200-byte default description appear, so text longer than its
// field is cut.
const std::string kIrLine = R"("954","123",2101,"1",")" + std::string(150, 'A') +
                            R"(","1","L-5       ",20230101,20230102,"123       ",20230103,20230104,"O",202401)" "\r\n";
const std::string kCrLine =
    R"("956","123",202400,"01","02","12345678901","2","3","N-77      ",2101,"C-9       ","1",20230105,20230106,202401)"
    "\r\n";
// A 2024 line ends with the five RPPS values; PayrollTotalsFilterAndRppsTailByYear shows the blank
// tail written for 2014.
const std::string kFpLine2024 =
    R"("958","123",202400,"01","02",202401,"FN",20240105,202401,0000001234.56,0000000000.01,0000000007.00,)"
    R"(0000001000.50,0000000000.12,0000000000.38,011.00,014.50)" "\r\n";
// VLITEMREMU 1234.5 becomes 0000001234.50: ten integer digits, a point and two decimals.
const std::string kAfLine =
    R"("959","123",202400,"01","02",202401,"FN",20240105,"12345678901","2","3","N-77      ",2101,0000001234.50,"O",202401)"
    "\r\n";
// A date with no value is written as eight unquoted blanks, and empty text as a quoted run of
// blanks of its field's width.
const std::string kBsLine = R"("973","123",202400,"02","01","12345678901","2","3","N-77      ","1","2",20230101,)" +
                            blanks(8) + R"(,")" + blanks(252) + R"(","AC-1      ",20230201,"P-1        ",202401)" "\r\n";
// TIPODEPENDENCIA "7" appears as "07", padded with a leading zero to two characters, much as
// NUMDEP 3 appears as 03 in kApLine.
const std::string kPnLine = R"("974","123",202400,"02","01","12345678901","2","3","N-77      ","07","98765432100",)"
                            R"("MARIA)" + blanks(55) + R"(","1",20230301,20230302,)" + blanks(8) + R"(,")" +
                            blanks(252) + R"(","AC-2      ",20230303,"P-2        ",202401)" "\r\n";

class SimExport : public ::testing::Test {
 protected:
  // The layout adds the run-time SIM columns. out lies inside the body's own folder, so each test
  // starts with an empty output directory.
  SimExport() : body(layout()), out(body.folder() / "out") { fs::create_directory(out); }

  static schema::BodyLayout layout() {
    schema::BodyLayout l;
    l.sim.withRunTimeColumns = true;
    return l;
  }

  // Exports into folder (default: the native "out/" folder) with a fresh front end.
  gen::ExportResult exportMonth(const std::string& year = "2024", std::optional<std::string> folder = {}) {
    // Commits the rows added through setup() before the export reads them.
    body.commit();
    // A fresh RecordingUi for each export, so messages and errors of an earlier export in the same
    // test are not counted.
    ui = RecordingUi{};
    gen::RunContext ctx(body.arguments(), ui, paths::DriveMap(body.drives()));
    // The month is always "01"; the default folder text ends in '/' because the export appends
    // file names to it as they are.
    return gen::exportSimFiles(ctx, "01", year, folder.value_or(out.string() + "/"));
  }

  // True only when exactly one message was shown and it is the completion notice with that caption
  // and the information icon.
  bool finalMessageShown() const {
    return ui.messages.size() == 1 && ui.messages[0].text == "Importação Concluída" &&
           ui.messages[0].caption == "Aviso" && ui.messages[0].icon == gen::Icon::Information;
  }

  BodyDatabase body;
  fs::path out;
  RecordingUi ui;
};

// One row in every table: the eight files must be reported in the fixed table order, each path
// being the folder text plus the name, each with one line equal to its constant.
TEST_F(SimExport, EachRecordLineByteForByteInFileOrder) {
  addAp(body.setup());
  addDs(body.setup());
  addIr(body.setup());
  addCr(body.setup());
  addFp(body.setup(), {.seq = 1});
  addAf(body.setup(), "2101", 1234.5, "O");
  addBs(body.setup());  // DTREGBENPENSTCM NULL: the registration date of DTREGBENAPOS
  addPn(body.setup(), {.nomeSeg = ""});  // the insured's CPF and name from the columns the generators write
  gen::ExportResult r = exportMonth();
  EXPECT_TRUE(r.completed);
  EXPECT_TRUE(ui.errors.empty()) << ui.errors[0];
  EXPECT_TRUE(finalMessageShown());

  struct Expected {
    const char* name;
    const std::string& content;
  } expected[] = {{"AP202401.CPF", kApLine}, {"DS202401.CPF", kDsLine}, {"IR202401.CPF", kIrLine},
                  {"CR202401.CPF", kCrLine}, {"FP202401.CPF", kFpLine2024}, {"AF202401.CPF", kAfLine},
                  {"BS202401.RPP", kBsLine}, {"PN202401.RPP", kPnLine}};
  ASSERT_EQ(r.files.size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) {
    const Expected& e = expected[i];
    EXPECT_EQ(r.files[i].path, out.string() + "/" + e.name);
    EXPECT_EQ(r.files[i].nativePath, out / e.name);
    EXPECT_EQ(r.files[i].lines, 1);
    EXPECT_EQ(contentOf(out / e.name), e.content) << e.name;
  }
  // Exactly eight names in the folder shows no temporary file is left beside the results.
  EXPECT_EQ(namesIn(out).size(), 8u) << "no temporary file is left";
}

TEST_F(SimExport, LinesEndInCrLfWithoutByteOrderMarkAndEightBitBytesPassUnchanged) {
  std::string high;
  // All 128 bytes from 0x80 to 0xFF in one description; the check below expects them padded by 22
  // blanks to the 150-byte field.
  for (int b = 0x80; b <= 0xFF; ++b) high += static_cast<char>(b);
  addIr(body.setup(), "2101", high);
  addIr(body.setup(), "2102", "SAL\xC1RIO \"BASE\", ANU\xCAN\xC9IO");  // a quote breaks the quoting: not escaped
  addAf(body.setup(), "2101", 1234.5, "O");
  // An empty class and a single-blank class both come out as a quoted blank, and 0.125 as
  // 0000000000.12.
  addAf(body.setup(), "2102", 7, "");
  addAf(body.setup(), "2103", 0.125, " ");
  exportMonth();

  const std::string ir = contentOf(out / "IR202401.CPF");
  EXPECT_NE(ir.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(ir.find("\"" + high + blanks(22) + "\""), std::string::npos) << "bytes 0x80-0xFF as stored";
  EXPECT_NE(ir.find(",\"SAL\xC1RIO \"BASE\", ANU\xCAN\xC9IO   "), std::string::npos);

  const std::string af = contentOf(out / "AF202401.CPF");
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Splits on CR LF only. start reaches the file size only when the last line also ends in CR LF.
  for (std::size_t end; (end = af.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(af.substr(start, end - start));
  EXPECT_EQ(start, af.size()) << "the last line ends with CR LF too";
  ASSERT_EQ(lines.size(), 3u);
  // The lines agree up to the item code, so sorting puts them in item order 2101, 2102, 2103 for
  // the checks below.
  std::sort(lines.begin(), lines.end());  // database order: not asserted
  for (const std::string& l : lines) {
    EXPECT_EQ(l.find('\n'), std::string::npos);
    EXPECT_EQ(l.find('\r'), std::string::npos);
  }
  EXPECT_NE(lines[0].find(",2101,0000001234.50,\"O\","), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find(",2102,0000000007.00,\" \","), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find(",2103,0000000000.12,\" \","), std::string::npos) << lines[2];
}

TEST_F(SimExport, PayrollTotalsFilterAndRppsTailByYear) {
  // Three FP rows per year, with TTPROVORCA 0, 0.01 and -5. Only the 0.01 row, type F2, is above 0
  // and is written.
  for (const char* am : {"201401", "201501"}) {
    addFp(body.setup(), {.seq = std::stoll(am) * 10 + 1, .am = am, .type = "F1", .prov = 0});
    addFp(body.setup(), {.seq = std::stoll(am) * 10 + 2, .am = am, .type = "F2", .prov = 0.01});
    addFp(body.setup(), {.seq = std::stoll(am) * 10 + 3, .am = am, .type = "F3", .prov = -5});
  }
  // The 2013 table has a row of the month but none is wanted, so a file is still written, empty
  // and with 0 lines.
  addFp(body.setup(), {.seq = 9, .am = "201301", .prov = 0});  // only rows left out: an empty file

  // TTPROVORCA 0.01 appears as 0000000000.01, followed by TTDEDUCOES 0.01 and TTPROVEXTR 7.
  const std::string head2014 = R"("958","123",201400,"01","02",201401,"F2",20140105,201401,0000000000.01,)"
                               R"(0000000000.01,0000000007.00)";
  const std::string head2015 = R"("958","123",201500,"01","02",201501,"F2",20150105,201501,0000000000.01,)"
                               R"(0000000000.01,0000000007.00)";
  gen::ExportResult r = exportMonth("2015");
  ASSERT_EQ(r.files.size(), 1u);
  EXPECT_EQ(r.files[0].lines, 1);
  EXPECT_EQ(contentOf(out / "FP201501.CPF"),
            head2015 + ",0000001000.50,0000000000.12,0000000000.38,011.00,014.50\r\n");

  // Up to 2014 the RPPS columns are not read: the tail is the five fields' width in blanks.
  body.setup().execute("alter table SIMFP drop PERC_CP_PATR_RPPS");
  r = exportMonth("2014");
  EXPECT_TRUE(r.completed);
  // The 56 blanks equal the 2015 tail with its commas: three fields of 1+13 plus two of 1+6.
  EXPECT_EQ(contentOf(out / "FP201401.CPF"), head2014 + blanks(56) + "\r\n");

  r = exportMonth("2013");
  ASSERT_EQ(r.files.size(), 1u);
  EXPECT_EQ(r.files[0].lines, 0);
  EXPECT_EQ(contentOf(out / "FP201301.CPF"), "");
}

TEST_F(SimExport, UnwrittenColumnsTakeTheValuesTheGeneratorsWrite) {
  // NULL and all-blank DTREGBENPENSTCM must both give the DTREGBENAPOS date 20230201; a filled
  // value must be kept.
  addBs(body.setup(), "11111111111", std::nullopt);      // NULL: DTREGBENAPOS
  addBs(body.setup(), "22222222222", "20239999"s);       // filled: kept
  addBs(body.setup(), "33333333333", "        "s);       // blank: DTREGBENAPOS
  addPn(body.setup(), {.cpf = "11111111111"});                                        // both NULL
  addPn(body.setup(), {.cpf = "22222222222", .cpp = "44455566677", .nomeSeg = "JOANA"});  // both filled: kept
  addPn(body.setup(), {.cpf = "33333333333", .cpp = "", .nomeSeg = "   "});          // empty and blank
  exportMonth();
  const std::string bs = contentOf(out / "BS202401.RPP");
  const std::string pn = contentOf(out / "PN202401.RPP");
  // Finds the line holding the quoted CPF by looking back to the previous CR LF, or the file
  // start, and ahead to the next one.
  auto lineOf = [](const std::string& file, const std::string& cpf) {
    std::size_t at = file.find("\"" + cpf + "\"");
    EXPECT_NE(at, std::string::npos) << cpf;
    std::size_t begin = file.rfind("\r\n", at);
    begin = begin == std::string::npos ? 0 : begin + 2;
    return file.substr(begin, file.find("\r\n", at) - begin);
  };
  EXPECT_NE(lineOf(bs, "11111111111").find(",20230201,\"P-1"), std::string::npos);
  EXPECT_NE(lineOf(bs, "22222222222").find(",20239999,\"P-1"), std::string::npos);
  EXPECT_NE(lineOf(bs, "33333333333").find(",20230201,\"P-1"), std::string::npos);
  // With both optional PN columns NULL, empty or blank, the insured's CPF and name come from
  // NUMCPFSEGURADO and NOMESEGURADO, the name padded to 60 bytes (5 + 55).
  const std::string mended = R"("07","98765432100","MARIA)" + blanks(55) + "\"";
  EXPECT_NE(lineOf(pn, "11111111111").find(mended), std::string::npos);
  EXPECT_NE(lineOf(pn, "22222222222").find(R"("07","44455566677","JOANA)" + blanks(55) + "\""), std::string::npos);
  EXPECT_NE(lineOf(pn, "33333333333").find(mended), std::string::npos);
}

TEST_F(SimExport, OldFilesAreReplacedThroughTheDriveMap) {
  // L:\Sim\ is the folder "sim" of drive L; the old file's name differs in case.
  const fs::path folder = body.drives() / "l:" / "sim";
  fs::create_directories(folder);
  // The old file is 5000 bytes long, so a result that only overwrote its start would still differ
  // from kApLine.
  put(folder / "ap202401.cpf", std::string(5000, 'x'));
  put(folder / "DS202401.CPF", "old DS of an earlier export: no DS rows this month\r\n");
  put(folder / "DS202312.CPF", "another month's file stays\r\n");
  addAp(body.setup());
  // The export gets a Windows path with another case; the drive map must resolve it to the
  // existing lowercase file.
  gen::ExportResult r = exportMonth("2024", "L:\\Sim\\");
  ASSERT_TRUE(r.completed);
  ASSERT_EQ(r.files.size(), 1u);
  EXPECT_EQ(r.files[0].path, "L:\\Sim\\AP202401.CPF");
  // nativePath is the old file's own lowercase name, so it is replaced in place and no second file
  // with the upper-case name appears.
  EXPECT_EQ(r.files[0].nativePath, folder / "ap202401.cpf");
  EXPECT_EQ(contentOf(folder / "ap202401.cpf"), kApLine);
  // The month's DS file of an earlier export would be uploaded stale: it is removed, and said so.
  ASSERT_EQ(r.removed.size(), 1u);
  EXPECT_EQ(r.removed[0].path, "L:\\Sim\\DS202401.CPF");
  // Only the other month's DS file and the replaced AP file remain.
  EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"DS202312.CPF", "ap202401.cpf"}));
}

// A value that cannot be written stops the export with the table, the row, the column
// and the value; the file is not left behind.
TEST_F(SimExport, AValueThatCannotBeWrittenIsNamed) {
  addAf(body.setup(), "2101", 10.0, "O");
  // 1e300 has far more than ten integer digits, so row 2 fails; the expected text holds the start
  // of its fixed-point digits.
  addAf(body.setup(), "2102", 1e300, "O");
  gen::ExportResult r = exportMonth();
  EXPECT_FALSE(r.completed);
  ASSERT_EQ(ui.errors.size(), 1u);
  for (const char* part : {"SIMAF", "registro 2", "coluna VLITEMREMU", "o valor 1000000"})
    EXPECT_NE(ui.errors[0].find(part), std::string::npos) << part << ": " << ui.errors[0];
  // Row 1 was fine, yet no AF file is left: the failed file is not kept in part.
  EXPECT_TRUE(namesIn(out).empty());
}

TEST_F(SimExport, MonthWithoutRowsWritesNoFileAndStillShowsTheMessage) {
  // Rows exist only for 202312, so no table has rows of 202401: no file, no error, and still the
  // final message.
  addAp(body.setup(), "202312");
  addFp(body.setup(), {.seq = 1, .am = "202312"});
  gen::ExportResult r = exportMonth();
  EXPECT_TRUE(r.completed);
  EXPECT_TRUE(r.files.empty());
  EXPECT_TRUE(namesIn(out).empty());
  EXPECT_TRUE(finalMessageShown());
  EXPECT_TRUE(ui.errors.empty());
}

// A value that cannot be written in its field (past a number field's digits, or not
// a number at all) ends the export with a message naming the table, row and column.
TEST_F(SimExport, AValuePastItsFieldEndsTheExportNamingItAndLeavesNoFile) {
  // Each case gets its own database and an old AF file. It checks which files were finished before
  // the failing table, the error text, and that the old AF stays.
  struct Case {
    const char* name;
    double afValue;
    double benefRate;
    std::vector<std::string> errorHas;
    std::vector<std::string> written;
    const char* plant = nullptr;  // run on the rows before the export
  } cases[] = {
      {"letters in an integer field", 7, 11, {"SIMAP", "registro 1", "NUMDEP", "AB", "inteiro"}, {},
       "update SIMAP set NUMDEP = 'AB'"},
      {"amount of ten billion", 12345678901.23, 11,
       {"SIMAF", "registro 2", "CDCPFAGENT 12345678901", "CDITEMREMU 2102", "VLITEMREMU", "12345678901.23",
        "9999999999.99"},
       {"AP202401.CPF", "FP202401.CPF"}},
      {"amount below minus one billion", -1000000000, 11,
       {"SIMAF", "registro 2", "VLITEMREMU", "-1000000000"}, {"AP202401.CPF", "FP202401.CPF"}},
      {"rate of one thousand", 7, 1000,
       {"SIMFP", "registro 1", "SEQ 1", "PERC_CP_BENEF_RPPS", "1000", "999.99"}, {"AP202401.CPF"}},
  };
  for (const Case& c : cases) {
    BodyDatabase b(layout());
    addAp(b.setup());
    addFp(b.setup(), {.seq = 1, .benef = c.benefRate});
    addAf(b.setup(), "2101", 1, "O");
    addAf(b.setup(), "2102", c.afValue, "O");
    // The plant runs after all inserts and before the commit, replacing a valid value with one the
    // export cannot write.
    if (c.plant) b.setup().execute(c.plant);
    b.commit();
    const fs::path folder = b.folder() / "out";
    fs::create_directory(folder);
    put(folder / "AF202401.CPF", "old AF\r\n");
    RecordingUi rui;
    gen::RunContext ctx(b.arguments(), rui, paths::DriveMap(b.drives()));
    gen::ExportResult r = gen::exportSimFiles(ctx, "01", "2024", folder.string() + "/");

    EXPECT_FALSE(r.completed) << c.name;
    std::vector<std::string> written;
    for (const auto& f : r.files) written.push_back(fs::path(f.path).filename().string());
    EXPECT_EQ(written, c.written) << c.name;
    ASSERT_EQ(rui.errors.size(), 1u) << c.name;
    for (const std::string& part : c.errorHas)
      EXPECT_NE(rui.errors[0].find(part), std::string::npos) << c.name << ": " << part << " in " << rui.errors[0];
    EXPECT_TRUE(rui.messages.empty()) << c.name;
    // The file of the failed table keeps its old content; no half file beside it.
    EXPECT_EQ(contentOf(folder / "AF202401.CPF"), "old AF\r\n") << c.name;
    // Expected names: the finished files plus the untouched old AF file.
    std::vector<std::string> names = c.written;
    names.push_back("AF202401.CPF");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(namesIn(folder), names) << c.name;
  }
}

// Each case fails at a different table: AP for the missing folder, IR for the missing column, CR
// for the missing table. The last case shows that a dropped column of a table with no rows of the
// month is never read, so that export completes.
TEST_F(SimExport, AnErrorIsShownAndEndsTheExportThere) {
  struct Case {
    const char* name;
    const char* ddl;             // run before the export (may be empty)
    bool missingFolder;
    std::vector<std::string> written;  // files written, in order
    std::string errorHas;              // empty: no error
  } cases[] = {
      {"missing folder", "", true, {}, "nowhere"},
      {"missing column", "alter table SIMIR drop CLASSIITEM", false, {"AP202401.CPF", "DS202401.CPF"}, "classiitem"},
      {"missing table", "drop table SIMCR", false, {"AP202401.CPF", "DS202401.CPF", "IR202401.CPF"}, "SIMCR"},
      {"missing column of a table without rows of the month", "alter table SIMBS drop NUMPROCTCM", false,
       {"AP202401.CPF", "DS202401.CPF", "IR202401.CPF", "CR202401.CPF", "PN202401.RPP"}, ""},
  };
  for (const Case& c : cases) {
    BodyDatabase b(layout());
    addAp(b.setup());
    addDs(b.setup());
    addIr(b.setup());
    // The drop-table case inserts no CR row; every case inserts no BS, FP or AF row, so those
    // tables write no file.
    if (std::string(c.ddl) != "drop table SIMCR") addCr(b.setup());
    addPn(b.setup(), {});
    b.commit();
    // The rows are committed before the DDL runs, and the DDL is committed on its own before the
    // export.
    if (*c.ddl) b.setup().execute(c.ddl);
    b.commit();
    const fs::path folder = b.folder() / "out";
    fs::create_directory(folder);
    // Old IR and PN files: PN is never reached in a failing case, and IR keeps its content when
    // the export stops before or at it.
    put(folder / "IR202401.CPF", "old IR\r\n");
    put(folder / "PN202401.RPP", "old PN\r\n");
    RecordingUi rui;
    gen::RunContext ctx(b.arguments(), rui, paths::DriveMap(b.drives()));
    // "nowhere" is never created, so writing the first file, AP, fails and the error names that
    // folder.
    const std::string target = c.missingFolder ? (b.folder() / "nowhere").string() + "/" : folder.string() + "/";
    gen::ExportResult r = gen::exportSimFiles(ctx, "01", "2024", target);

    std::vector<std::string> written;
    for (const auto& f : r.files) written.push_back(fs::path(f.path).filename().string());
    EXPECT_EQ(written, c.written) << c.name;
    const bool fails = !c.errorHas.empty();
    EXPECT_EQ(r.completed, !fails) << c.name;
    if (fails) {
      ASSERT_EQ(rui.errors.size(), 1u) << c.name;
      EXPECT_NE(rui.errors[0].find(c.errorHas), std::string::npos) << c.name << ": " << rui.errors[0];
      EXPECT_TRUE(rui.messages.empty()) << c.name << ": the final message is not shown";
      // A file not reached keeps its old content; so does the one that failed.
      EXPECT_EQ(contentOf(folder / "PN202401.RPP"), "old PN\r\n") << c.name;
      // IR was overwritten only in cases whose written list includes it.
      if (std::find(c.written.begin(), c.written.end(), "IR202401.CPF") == c.written.end()) {
        EXPECT_EQ(contentOf(folder / "IR202401.CPF"), "old IR\r\n") << c.name;
      }
    } else {
      EXPECT_TRUE(rui.errors.empty()) << c.name << ": " << rui.errors[0];
      ASSERT_EQ(rui.messages.size(), 1u) << c.name;
      EXPECT_EQ(rui.messages[0].text, "Importação Concluída");
    }
    // Only finished files and the old ones: nothing half-written.
    std::vector<std::string> expectedNames = c.written;
    // The folder must hold the finished files plus whichever old files were not rewritten.
    for (const char* old : {"IR202401.CPF", "PN202401.RPP"})
      if (std::find(expectedNames.begin(), expectedNames.end(), old) == expectedNames.end()) expectedNames.push_back(old);
    std::sort(expectedNames.begin(), expectedNames.end());
    EXPECT_EQ(namesIn(folder), expectedNames) << c.name;
  }
}

}  // namespace
