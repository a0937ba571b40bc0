/*
 * Tests for the sample-body builder. A suite-wide fixture builds one body once: 90 agents, extra
 * suffixes AY1 and AC1, seed 7. Each read-only test then attaches its own connection to that
 * database and checks row counts, trait showcase agents, the filing filter, a list of SQL feature
 * probes, text bytes, the accounting files and the generator arguments. The remaining tests build
 * their own bodies in temporary folders to check determinism by seed, option validation and
 * hand-made fixtures. On non-Windows builds a last test runs the command-line tool through popen
 * and a POSIX shell.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sample_body/accounting_files.h"
#include "sample_body/body.h"
#include "fb/catalogue.h"
#include "fb/error.h"
#include "sample_body/population.h"
#include "sample_body/sample_body.h"
#include "fb/statement.h"
#include "fb/testing/test_database.h"
#include "text/text.h"

namespace {

namespace fs = std::filesystem;
using db::testing::TempFolder;
using sample::Trait;

// Opens the test's own connection with the same embedded-engine parameters that testConnection
// hands to the builder, so the test reads what the builder wrote.
db::Connection attach(const fs::path& file) {
  return db::Connection::attach(db::testing::paramsFor(db::testing::Engine::Embedded, file));
}

// The test's own engine reaches the bodies (on Windows, the test server).
db::ConnectParams testConnection(const fs::path& file) {
  return db::testing::paramsFor(db::testing::Engine::Embedded, file);
}

// Returns the first column of the first row, or 0 when the query yields no row. A probe ending in
// a HAVING clause that rejects its only aggregate row therefore counts as 0.
long countOf(db::Connection& c, const std::string& sql) {
  db::Statement st(c, sql);
  return st.openFirst() ? static_cast<long>(st.asInteger(0)) : 0;
}

// Zero-pads to six characters: 7 gives "000007" and 90 gives "000090". This assumes n has at most
// six digits.
std::string registration(int n) {
  std::string s = std::to_string(n);
  return std::string(6 - s.size(), '0') + s;
}

// The registration of the showcase agent of a trait (agent k has trait k).
std::string showcase(Trait trait) {
  // k counts the rules from 1 in traitRules order, so the first rule's showcase agent is "000001"
  // and the fifth rule's is "000005".
  int k = 0;
  for (const sample::TraitRule& r : sample::traitRules()) {
    ++k;
    if (r.trait == trait) return registration(k);
  }
  // Reached only when no rule in traitRules names the trait.
  throw std::logic_error("trait without a rule");
}

// Wraps a value with text::quoted so a registration or CPF can be spliced into the SQL strings
// below as a literal.
std::string q(const std::string& s) { return text::quoted(s); }

// One sample body shared by the tests that only read it.
class SampleBodyTest : public ::testing::Test {
 protected:
  // Several checks depend on these values: the 90-row counts, registrations 1 to 90, the AY1 and
  // AC1 tables, and buildPopulation(options()) later rebuilding the same population from seed 7.
  static sample::PopulationOptions options() {
    sample::PopulationOptions o;
    o.agents = 90;
    o.extraSuffixes = {"AY1", "AC1"};
    o.seed = 7;
    return o;
  }
  // Runs once for the whole suite, so the static pointers hold the folder and result across tests.
  // The builder receives testConnection as the function that turns a database path into connect
  // parameters.
  static void SetUpTestSuite() {
    folder_ = new TempFolder();
    sample::SampleRequest r;
    r.outDir = folder_->path() / "out";
    r.population = options();
    r.connection = testConnection;
    // createSample writes the database and the accounting files under outDir. Its manifest, file
    // list and arguments are what the tests compare against.
    result_ = new sample::SampleResult(sample::createSample(r));
  }
  // The result is released before the folder, and the folder goes last.
  static void TearDownTestSuite() {
    delete result_;
    delete folder_;
  }
  // Each test gets a fresh connection held in the optional. It closes when the fixture instance is
  // destroyed after the test.
  void SetUp() override { connection_.emplace(attach(result_->database)); }

  db::Connection& c() { return *connection_; }

  static TempFolder* folder_;
  static sample::SampleResult* result_;
  std::optional<db::Connection> connection_;
};

TempFolder* SampleBodyTest::folder_ = nullptr;
sample::SampleResult* SampleBodyTest::result_ = nullptr;

// First checks that every table in the manifest really holds the count the manifest claims. It
// then pins the expected sizes: one row per agent, or one row per rule for the reference tables.
TEST_F(SampleBodyTest, TablesHoldTheRowsTheManifestCounts) {
  ASSERT_FALSE(result_->manifest.rowsPerTable.empty());
  for (const auto& [table, rows] : result_->manifest.rowsPerTable)
    EXPECT_EQ(countOf(c(), "SELECT COUNT(*) FROM " + table), rows) << table;
  const auto& rows = result_->manifest.rowsPerTable;
  EXPECT_EQ(rows.at("RVQ001JAN"), 90);
  EXPECT_EQ(rows.at("RVQDXX02JAN"), 90);
  EXPECT_EQ(rows.at("RVQ001AY1"), 90);
  EXPECT_EQ(rows.at("RVQ006JAN"), static_cast<long>(sample::departmentRules().size()));
  EXPECT_EQ(rows.at("RVQ006AC1"), static_cast<long>(sample::departmentRules().size()));
  EXPECT_EQ(rows.at("CFG_VINCJAN"), static_cast<long>(sample::bondRules().size()));
  EXPECT_EQ(rows.at("RVQ005JAN"), static_cast<long>(sample::positionRules().size()));
  EXPECT_EQ(rows.at("RVQ010JAN"), static_cast<long>(sample::eventRules().size()));
  EXPECT_EQ(rows.at("RVQ003"), 1);
  // These tables must appear in the manifest with at least one row. at() throws when the manifest
  // lacks a name, which fails the test.
  for (const char* table : {"RVQDXX02AY1", "RVQDXX02AC1", "RVQ017", "RVQD9912", "BENEFICIO", "RVQW9927", "TB_GESTANTE",
                            "SIM_CONCESSOES", "RVQD9930JAN", "RVQW9937JAN"})
    EXPECT_GT(rows.at(table), 0) << table;
  for (const char* table : {"SIMAP", "SIMDS", "SIMIR", "SIMCR", "SIMFP", "SIMAF", "SIMBS", "SIMPN"})
    EXPECT_EQ(rows.at(table), 0) << table;  // the generator fills them
}

// For every trait rule, the manifest must list agents under the rule's name and must include the
// showcase agent numbered after the rule's position. ASSERT stops at the first rule that has no
// entry.
TEST_F(SampleBodyTest, EveryTraitHasItsShowcaseAgent) {
  for (const sample::TraitRule& r : sample::traitRules()) {
    auto it = result_->manifest.agentsByTrait.find(r.name);
    ASSERT_NE(it, result_->manifest.agentsByTrait.end()) << r.name;
    const std::vector<std::string>& agents = it->second;
    EXPECT_NE(std::find(agents.begin(), agents.end(), showcase(r.trait)), agents.end()) << r.name;
  }
}

// The generator's filing filter selects exactly the agents that no trait takes out.
TEST_F(SampleBodyTest, FilingFilterLeavesOutOnlyTheExcludingTraits) {
  // Gathers the agents of the four excluding traits. The set drops an agent listed under more than
  // one of them.
  std::set<std::string> out;
  for (const char* trait : {"not-filed-tcm", "inactive-in-payroll", "excluded-department", "bond-not-filed"})
    for (const std::string& m : result_->manifest.agentsByTrait.at(trait)) out.insert(m);
  // The four WHERE conditions match the four traits collected above: ATIVO 'T', TCM 'F', a
  // department with NAOENVTRIB 'F', and a bond with STATUS_SIM 'S'. The inner join on RVQ005JAN
  // also drops any agent whose FUNCAO has no position row.
  db::Statement st(c(),
                   "SELECT P.MATRICULA FROM RVQ001JAN P INNER JOIN RVQDXX02JAN F ON (P.MATRICULA = F.MATRICULA) "
                   "INNER JOIN RVQ005JAN C ON (C.CODIGO = P.FUNCAO) WHERE (F.ATIVO = 'T') AND (P.TCM = 'F') "
                   "AND (CDSECRETA||CDSETOR IN (SELECT CDSECRETA || CDSETOR FROM RVQ006JAN WHERE NAOENVTRIB = 'F')) "
                   "AND (SISTEMA IN (SELECT ID_VINCULO FROM CFG_VINCJAN WHERE STATUS_SIM = 'S')) ORDER BY P.MATRICULA");
  st.open();
  std::set<std::string> filed;
  while (st.next()) filed.insert(st.asText(0));
  EXPECT_FALSE(filed.empty());
  // Checks the equivalence in both directions for each registration 1 to 90. An agent is filed
  // exactly when it is not in out, so a bond-not-filed agent must be missing and an ordinary one
  // present.
  for (int n = 1; n <= 90; ++n) {
    const std::string m = registration(n);
    EXPECT_EQ(filed.count(m) == 1, out.count(m) == 0) << "agent " << m;
  }
}

// A named SQL probe; the feature test runs each one and prints the name with the SQL when it
// fails.
struct Feature {
  std::string what;
  std::string sql;  // a COUNT(*) that must be above 0
};

std::vector<Feature> features() {
  // A period overlaps January 2024 when it starts by the 31st and ends on or after the 1st; the
  // literals are in month/day/year order.
  const std::string monthFilter = "DTINICIO <= '01/31/2024' AND DTFIM >= '01/01/2024'";
  // Probes that name a showcase agent tie the feature to that agent. Probes ending in HAVING
  // demand an exact or minimum count of rows or distinct values, since countOf turns a rejected
  // group into 0.
  std::vector<Feature> f = {
      {"foreigner", "SELECT COUNT(*) FROM RVQ001JAN WHERE ESTRANGEIRO = 'T' AND MATRICULA = " + q(showcase(Trait::Foreigner))},
      {"lower-case foreigner", "SELECT COUNT(*) FROM RVQ001JAN WHERE ESTRANGEIRO = 't'"},
      {"court PIS", "SELECT COUNT(*) FROM RVQ001JAN WHERE TRIBUNAL = 'S'"},
      {"TCM T", "SELECT COUNT(*) FROM RVQ001JAN WHERE TCM = 'T'"},
      {"inactive in the payroll", "SELECT COUNT(*) FROM RVQDXX02JAN WHERE ATIVO = 'F'"},
      {"agent of a NAOENVTRIB T department",
       "SELECT COUNT(*) FROM RVQ001JAN P JOIN RVQ006JAN D ON D.CDSECRETA = P.CDSECRETA AND D.CDSETOR = P.CDSETOR "
       "WHERE D.NAOENVTRIB = 'T'"},
      {"agent of a bond not filed",
       "SELECT COUNT(*) FROM RVQ001JAN P JOIN CFG_VINCJAN V ON V.ID_VINCULO = P.SISTEMA WHERE V.STATUS_SIM = 'N'"},
      {"name with punctuation", "SELECT COUNT(*) FROM RVQ001JAN WHERE NOME LIKE '%.%' AND NOME LIKE '%;%'"},
      {"mother's name over 40", "SELECT COUNT(*) FROM RVQ001JAN WHERE CHAR_LENGTH(NOMEMAE) > 40"},
      {"blank district", "SELECT COUNT(*) FROM RVQ001JAN WHERE TRIM(BAIRRO) = '' AND ENDERECO <> '' AND CEP <> ''"},
      {"complete address", "SELECT COUNT(*) FROM RVQ001JAN WHERE TRIM(BAIRRO) <> '' AND TRIM(CIDADE) <> ''"},
      {"phone with brackets and dash", "SELECT COUNT(*) FROM RVQ001JAN WHERE FONE LIKE '(%)%-%'"},
      {"empty phone", "SELECT COUNT(*) FROM RVQ001JAN WHERE FONE = ''"},
      {"blank hours", "SELECT COUNT(*) FROM RVQ001JAN WHERE HORTRAB IS NULL OR TRIM(HORTRAB) = ''"},
      {"decree number with a leading blank", "SELECT COUNT(*) FROM RVQ001JAN WHERE NUMDECRETO STARTING WITH ' '"},
      {"null decree date", "SELECT COUNT(*) FROM RVQ001JAN WHERE DTDECRETO IS NULL"},
      {"null posse date, admission filled", "SELECT COUNT(*) FROM RVQ001JAN WHERE DTPOSSE IS NULL AND DTADMISSAO IS NOT NULL"},
      {"no dates", "SELECT COUNT(*) FROM RVQ001JAN WHERE DTPOSSE IS NULL AND DTADMISSAO IS NULL AND DTNASC IS NULL"},
      {"blank voter card", "SELECT COUNT(*) FROM RVQ001JAN WHERE TRIM(TITELEITOR) = ''"},
      {"education letter", "SELECT COUNT(*) FROM RVQ001JAN WHERE GRINSTR IN ('A', 'B', 'C')"},
      {"civil status 6 or 7", "SELECT COUNT(*) FROM RVQ001JAN WHERE ESTCIVIL IN ('6', '7')"},
      {"termination in the month", "SELECT COUNT(*) FROM RVQ017 WHERE CODFOL = '22' AND ANOREF = '2024' AND MESREF = '01'"},
      {"termination with a pensioner",
       "SELECT COUNT(*) FROM RVQ017 M JOIN RVQD9912 D ON D.MATRICULA = M.MATRICULA WHERE M.CODFOL = '22' "
       "AND TRIM(M.CPFPENSION) <> '' AND D.OBS <> ''"},
      {"two terminations in the month",
       "SELECT COUNT(*) FROM (SELECT MATRICULA FROM RVQ017 WHERE CODFOL = '22' AND ANOREF = '2024' AND MESREF = '01' "
       "GROUP BY MATRICULA HAVING COUNT(*) > 1)"},
      {"termination of an earlier year", "SELECT COUNT(*) FROM RVQ017 WHERE CODFOL = '22' AND ANOREF < '2024'"},
      {"leave 14 over the month with gestante amounts",
       "SELECT COUNT(*) FROM RVQ017 M JOIN TB_GESTANTE G ON G.MATRICULA = M.MATRICULA WHERE M.CODFOL = '14' AND " +
           monthFilter + " AND G.ANO = 2024 AND G.TPFOLHA = 'JAN' AND G.EVENTO = 'F1'"},
      {"gestante amounts of an extra payroll", "SELECT COUNT(*) FROM TB_GESTANTE WHERE TPFOLHA = 'AY1'"},
      {"other leave over the month", "SELECT COUNT(*) FROM RVQ017 WHERE CODFOL = '10' AND " + monthFilter},
      {"leave 14 before the month", "SELECT COUNT(*) FROM RVQ017 WHERE CODFOL = '14' AND DTFIM < '01/01/2024'"},
      {"leave kinds", "SELECT COUNT(*) FROM AFASTFOLHA WHERE CODIGO = '14'"},
      {"dependant with a NULL note", "SELECT COUNT(*) FROM RVQD9912 WHERE OBS IS NULL"},
      {"dependant with an empty note", "SELECT COUNT(*) FROM RVQD9912 WHERE OBS = ''"},
      {"per diem charged to another organ",
       "SELECT COUNT(*) FROM RVQW9927 W JOIN RVQ001JAN P ON P.MATRICULA = W.MATRICULA "
       "JOIN RVQ006JAN D ON D.CDSECRETA = P.CDSECRETA AND D.CDSETOR = '000' WHERE W.ANODIARIAS = '2024' AND "
       "W.MESDIARIAS = '01' AND W.CDORGAOSEC <> SUBSTRING(D.CODORGAO FROM 1 FOR 2) AND W.MATRICULA = " +
           q(showcase(Trait::PerDiemOtherOrgan))},
      {"per diem charged to the agent's own organ",
       "SELECT COUNT(*) FROM RVQW9927 W JOIN RVQ001JAN P ON P.MATRICULA = W.MATRICULA "
       "JOIN RVQ006JAN D ON D.CDSECRETA = P.CDSECRETA AND D.CDSETOR = '000' "
       "JOIN RVQ006JAN U ON U.CDSECRETA = P.CDSECRETA AND U.CDSETOR = P.CDSETOR "
       "WHERE W.CDORGAOSEC = SUBSTRING(D.CODORGAO FROM 1 FOR 2) AND W.CDORGAOSET = SUBSTRING(U.CODORGAO FROM 1 FOR 2)"},
      {"per diem of the month before", "SELECT COUNT(*) FROM RVQW9927 WHERE ANODIARIAS = '2023' AND MESDIARIAS = '12'"},
      {"individual concessions", "SELECT COUNT(*) FROM SIM_CONCESSOES WHERE MES = '01' AND ANO = '2024' AND ITEMSIM = '2901'"},
      {"configuration", "SELECT COUNT(*) FROM CONFIGSISTEMA WHERE CONCESSAO_IND = 'T'"},
      {"client", "SELECT COUNT(*) FROM RVQ003 WHERE CONSORCIO = 'F' AND MES_INICIO_RPPS = '1'"},
      {"only COD10", "SELECT COUNT(*) FROM RVQDXX02JAN WHERE COD1 IS NULL AND COD10 IS NOT NULL"},
      {"blank COD1 before filled slots", "SELECT COUNT(*) FROM RVQDXX02JAN WHERE TRIM(COD1) = '' AND COD2 IS NOT NULL"},
      {"slot amount 0", "SELECT COUNT(*) FROM RVQDXX02JAN WHERE VALOR1 = 0 AND COD2 IS NOT NULL"},
      {"an event in two slots", "SELECT COUNT(*) FROM RVQDXX02JAN WHERE MATRICULA = " + q(showcase(Trait::RepeatedEvent)) +
                                    " AND ((COD1 = 'A1' AND COD2 = 'A1') OR (COD2 = 'A1' AND COD3 = 'A1') OR "
                                    "(COD3 = 'A1' AND COD4 = 'A1') OR (COD4 = 'A1' AND COD5 = 'A1') OR "
                                    "(COD5 = 'A1' AND COD6 = 'A1') OR (COD6 = 'A1' AND COD7 = 'A1'))"},
      {"all 35 slots", "SELECT COUNT(*) FROM RVQDXX02JAN WHERE COD35 IS NOT NULL AND COD10 IS NOT NULL"},
      {"termination amounts", "SELECT COUNT(*) FROM RVQDXX02JAN WHERE SAL13PROP > 0 AND FERIASPROP > 0"},
      {"own-regime contribution", "SELECT COUNT(*) FROM RVQDXX02JAN WHERE IMPOSTO > 0 AND PATRONALVALOR > 0"},
      {"family allowance", "SELECT COUNT(*) FROM RVQDXX02JAN WHERE SALFAM > 0"},
      {"extra payroll Y", "SELECT COUNT(*) FROM RVQDXX02AY1 WHERE ATIVO = 'T' AND COD1 = 'M5'"},
      {"extra payroll C", "SELECT COUNT(*) FROM RVQDXX02AC1 WHERE ATIVO = 'T' AND COD1 = 'Y0'"},
      {"extra event table with its own flags", "SELECT COUNT(*) FROM RVQ010AY1 WHERE CODIGO = 'Q1' AND FLAGS = '1E'"},
      {"main event table flags", "SELECT COUNT(*) FROM RVQ010JAN WHERE CODIGO = 'Q1' AND FLAGS = '1O'"},
      {"event not sent", "SELECT COUNT(*) FROM RVQ010JAN WHERE NAO_ENVIAR = 'T'"},
      {"gestante event", "SELECT COUNT(*) FROM RVQ010JAN WHERE PARTEVENT = 'G' AND STATUS = '1'"},
      {"part S event", "SELECT COUNT(*) FROM RVQ010JAN WHERE PARTEVENT = 'S'"},
      {"CODTCM fixed by hand", "SELECT COUNT(*) FROM RVQ010JAN WHERE TRIM(CODTCM) = '5'"},
      {"CODTCM not a number", "SELECT COUNT(*) FROM RVQ010JAN WHERE TRIM(CODTCM) = 'x'"},
      {"inactive event", "SELECT COUNT(*) FROM RVQ010JAN WHERE STATUS = '0'"},
      {"events KI KR WI", "SELECT COUNT(*) FROM RVQ010JAN WHERE CODIGO IN ('KI', 'KR', 'WI') HAVING COUNT(*) = 3"},
      {"digit codes", "SELECT COUNT(*) FROM RVQ010JAN WHERE CODIGO IN ('15', '20') HAVING COUNT(*) = 2"},
      {"deduction natures", "SELECT COUNT(*) FROM RVQ010JAN WHERE NATUREZA = 'D' AND FLAGS = '2 '"},
      {"flags blank, nature P", "SELECT COUNT(*) FROM RVQ010JAN WHERE TRIM(FLAGS) = '' AND NATUREZA = 'P'"},
      {"legal basis and decree", "SELECT COUNT(*) FROM RVQ010JAN WHERE TIPAMPARO IS NOT NULL AND DATDECRETO IS NOT NULL"},
      {"bonds SITFUNC 1 2 3 9", "SELECT COUNT(*) FROM CFG_VINCJAN WHERE SITFUNC IN ('1', '2', '3', '9') HAVING "
                                "COUNT(DISTINCT SITFUNC) = 4"},
      {"bond SITFUNC with blanks", "SELECT COUNT(*) FROM CFG_VINCJAN WHERE SITFUNC = ' 2 '"},
      {"bond incidences", "SELECT COUNT(*) FROM CFG_VINCJAN HAVING COUNT(DISTINCT TPINCIDENCIA) = 2"},
      {"bond kinds A to E", "SELECT COUNT(*) FROM CFG_VINCJAN HAVING COUNT(DISTINCT REL_SERV_PUB) = 5"},
      {"bond family allowance extra", "SELECT COUNT(*) FROM CFG_VINCJAN WHERE SALFAMILIA_EXTRA = 'T'"},
      {"payroll letters", "SELECT COUNT(*) FROM CFG_VINCJAN HAVING COUNT(DISTINCT TRIBUNAL) >= 3"},
      {"secretariat rows with organ codes", "SELECT COUNT(*) FROM RVQ006JAN WHERE CDSETOR = '000' AND CODORGAO <> ''"},
      {"position groups", "SELECT COUNT(*) FROM (SELECT DISTINCT SUBSTRING(TCMDADOS FROM 4 FOR 1) AS GRP FROM RVQ005JAN "
                          "WHERE CHAR_LENGTH(TCMDADOS) >= 4) HAVING COUNT(*) >= 20"},
      {"ceiling positions", "SELECT COUNT(*) FROM RVQ005JAN WHERE TRIM(TCMDADOS) IN ('A', 'C') AND SALARIO > 0"},
      {"odd hours in the level table", "SELECT COUNT(*) FROM RVQW9937JAN WHERE HORATRAB IN ('000', '120', '8', '4A') "
                                       "HAVING COUNT(*) = 4"},
      {"rates", "SELECT COUNT(*) FROM RVQD9930JAN HAVING COUNT(*) = 2"},
  };
  // Benefits: kinds 1 to 4 in the statuses the generators distinguish.
  for (const auto& [kind, start, end] : std::vector<std::tuple<const char*, const char*, const char*>>{
           {"1", "G", nullptr}, {"2", "G", nullptr}, {"3", "T", "G"}, {"2", "T", "T"}, {"4", "G", nullptr}, {"4", "T", "G"}})
    f.push_back({std::string("benefit kind ") + kind + " " + start + (end ? std::string("/") + end : ""),
                 std::string("SELECT COUNT(*) FROM BENEFICIO WHERE TIPO_BENEFICIARIO = '") + kind +
                     "' AND STATUS_TRIB_INICIO = '" + start + "' AND " +
                     (end ? std::string("STATUS_TRIB_FIM = '") + end + "'" : std::string("STATUS_TRIB_FIM IS NULL"))});
  // The loop above turns each triple into one probe. For example {"3", "T", "G"} becomes "benefit
  // kind 3 T/G" with STATUS_TRIB_FIM = 'G', while a null end demands STATUS_TRIB_FIM IS NULL. This
  // probe adds a registration holding more than one BENEFICIO row.
  f.push_back({"two benefits of one registration",
               "SELECT COUNT(*) FROM (SELECT MATRICULA FROM BENEFICIO GROUP BY MATRICULA HAVING COUNT(*) > 1)"});
  return f;
}

TEST_F(SampleBodyTest, HoldsEveryFeatureTheGeneratorsDistinguish) {
  // The failure message carries both the probe's name and its SQL, so the probe can be rerun by
  // hand.
  for (const Feature& f : features()) EXPECT_GT(countOf(c(), f.sql), 0) << f.what << ": " << f.sql;
}

TEST_F(SampleBodyTest, TextIsStoredAsWindows1252BytesAndCharKeepsItsBlanks) {
  // The named parameter :M is bound by setText, then rebound for a second agent, and the same
  // statement is reopened.
  db::Statement st(c(), "SELECT NOME, HORTRAB FROM RVQ001JAN WHERE MATRICULA = :M");
  st.setText("M", showcase(Trait::AccentedName));
  ASSERT_TRUE(st.openFirst());
  // The expected value is raw single-byte text compared byte for byte, so reading it back must not
  // convert its encoding.
  EXPECT_EQ(st.asText("NOME"), "JOS\xC9 CONCEI\xC7\xC3O DE ARA\xDAJO");
  st.setText("M", showcase(Trait::OddHours));
  ASSERT_TRUE(st.openFirst());
  // A CHAR column pads a shorter value with blanks, and the test expects those blanks to survive
  // the read.
  EXPECT_EQ(st.asText("HORTRAB"), "8  ");  // CHAR(3)

  // The client's description must contain the given byte sequence anywhere in the text.
  db::Statement client(c(), "SELECT DESCRICAO FROM RVQ003");
  ASSERT_TRUE(client.openFirst());
  EXPECT_NE(client.asText(0).find("ARAPU\xC1"), std::string::npos);
}

TEST_F(SampleBodyTest, AccountingFilesReadBackWithTheExpectedFields) {
  // Exactly three files are expected; indices 0, 1 and 2 are read below as the 100, 220 and 240
  // datasets.
  ASSERT_EQ(result_->accountingFiles.size(), 3u);
  const cds::Dataset d220 = cds::readFile(result_->accountingFiles[1]);
  EXPECT_EQ(d220.rowCount(), sample::departmentRules().size());
  for (const sample::DepartmentRule& d : sample::departmentRules()) {
    // findFirst matches the key columns against the values in order and returns null when no row
    // matches.
    const cds::Row* row = d220.findFirst({"CDSECRETA", "CDSETOR"}, {d.secretaria, d.setor});
    ASSERT_NE(row, nullptr) << d.secretaria << "/" << d.setor;
    EXPECT_EQ(d220.textOf(*row, "CDORGAO"), sample::organCodeOf(d));
    EXPECT_EQ(d220.textOf(*row, "CDUNIDADE"), sample::unitCodeOf(d));
  }
  // Pins both derivations for department 001/003 to fixed values. The loop above only compares the
  // file against the same functions.
  EXPECT_EQ(sample::organCodeOf(*sample::departmentOf("001", "003")), "02");
  EXPECT_EQ(sample::unitCodeOf(*sample::departmentOf("001", "003")), "03");  // CODORGAO "03.1"

  const cds::Dataset d240 = cds::readFile(result_->accountingFiles[2]);
  // Under secretariat 002, sector 001 and bond 01, each listed remuneration item must have a row
  // with a non-empty CLASSIITEM.
  for (const char* item : {"0901", "0915", "02101", "0B1", "0929"}) {
    const cds::Row* row = d240.findFirst({"CDSECRETA", "CDSETOR", "CDVINCULO", "CDITEMREMU"}, {"002", "001", "01", item});
    ASSERT_NE(row, nullptr) << item;
    EXPECT_FALSE(d240.textOf(*row, "CLASSIITEM").empty());
  }
  EXPECT_EQ(d240.findFirst({"CDSECRETA", "CDITEMREMU"}, {"004", "0901"}), nullptr);  // only secretariats 001-003

  const cds::Dataset d100 = cds::readFile(result_->accountingFiles[0]);
  // The field names are checked with the mixed case given here; a negative index means the field
  // is absent.
  for (const char* field : {"COMPENVIO", "cdorgao", "cdunidade", "cdcpfagen", "frmingress", "tipovincul", "nuexpenome"})
    EXPECT_GE(d100.fieldIndex(field), 0) << field;
  // The manager's CPF is read from the database so that it can be matched against the cdcpfagen
  // column of the 100 file.
  db::Statement cpf(c(), "SELECT CPF FROM RVQ001JAN WHERE MATRICULA = :M");
  cpf.setText("M", showcase(Trait::Manager));
  ASSERT_TRUE(cpf.openFirst());
  const std::string managerCpf = cpf.asText(0);
  // COMPENVIO "012024" is month 01 of 2024, and any other value counts as another month. withBond
  // counts the manager's rows whose frmingress is filled.
  int inMonth = 0, otherMonths = 0, withBond = 0;
  for (const cds::Row& row : d100.rows()) {
    if (d100.textOf(row, "cdcpfagen") != managerCpf) continue;
    (d100.textOf(row, "COMPENVIO") == "012024" ? inMonth : otherMonths)++;
    if (!d100.textOf(row, "frmingress").empty()) ++withBond;
  }
  EXPECT_EQ(inMonth, 4);  // a record, its duplicate, and two with the full key
  EXPECT_EQ(otherMonths, 1);
  EXPECT_EQ(withBond, 2);
  // Rebuilding the population from the same options yields the same unknown CPF. That CPF must
  // appear in the 100 file but in no agent row.
  const std::string unknown = sample::unknownManagerCpf(sample::buildPopulation(options()));
  EXPECT_EQ(countOf(c(), "SELECT COUNT(*) FROM RVQ001JAN WHERE CPF = " + q(unknown)), 0);
  EXPECT_NE(d100.findFirst({"cdcpfagen"}, {unknown}), nullptr);
}

TEST_F(SampleBodyTest, GeneratorArgumentsPointToTheCreatedFiles) {
  const std::vector<std::string>& a = result_->generatorArguments;
  // The arguments are checked by position: a[8] is the database as the connection parameters name
  // it, and a[9] is the base name of the accounting files.
  ASSERT_EQ(a.size(), 16u);
  EXPECT_EQ(a[0], "JAN");
  EXPECT_EQ(a[1], "01");
  EXPECT_EQ(a[2], "2024");
  EXPECT_EQ(a[3], "2");
  EXPECT_EQ(a[7], "0");
  EXPECT_EQ(a[8], testConnection(result_->database).database);
  EXPECT_TRUE(fs::exists(result_->database));
  EXPECT_EQ(a[10], "0");
  EXPECT_EQ(a[12], "1");  // benefits on: the path has no "PM01"
  // pathMode "0" with a POSIX path: the folder of the accounting files is the
  // database's folder (everything up to the last separator).
  const std::string database = result_->database.string();
  // Keeps everything up to and including the last slash or backslash, so "/tmp/f/out/x.fdb" gives
  // "/tmp/f/out/". With no separator, npos + 1 wraps to 0 and the folder is empty.
  const std::string folder = database.substr(0, database.find_last_of("/\\") + 1);
  for (const char* ext : {".100", ".220", ".240"}) EXPECT_TRUE(fs::exists(folder + a[9] + ext)) << ext;
  // Arguments 5, 14, 15 and 16, counted from 1 as the message reports them, must parse as days
  // from 1 to 28.
  for (std::size_t i : {4u, 13u, 14u, 15u}) {
    const int day = std::stoi(a[i]);
    EXPECT_TRUE(day >= 1 && day <= 28) << "argument " << i + 1;  // a valid day in every month
  }
}

// ---- determinism ---------------------------------------------------------------

std::string digest(const fs::path& database) {
  // Joins every column of every row as text, with '|' after each value and a newline after each
  // row. The six tables are read in fixed orders, so two databases give equal digests only when
  // these rows match.
  db::Connection c = attach(database);
  std::string out;
  for (const char* sql : {"SELECT * FROM RVQ001JAN ORDER BY MATRICULA", "SELECT * FROM RVQDXX02JAN ORDER BY MATRICULA",
                          "SELECT * FROM RVQ017 ORDER BY MATRICULA, CODFOL, DTINICIO",
                          "SELECT * FROM BENEFICIO ORDER BY ID", "SELECT * FROM TB_GESTANTE ORDER BY MATRICULA, EVENTO",
                          "SELECT * FROM RVQW9927 ORDER BY MATRICULA, ANODIARIAS, MESDIARIAS"}) {
    db::Statement st(c, sql);
    st.open();
    while (st.next()) {
      for (int i = 0; i < st.columnCount(); ++i) out += st.asText(i) + "|";
      out += "\n";
    }
  }
  return out;
}

std::string fileBytes(const fs::path& p) {
  // Binary mode keeps the bytes unchanged, so the comparison below is exact.
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Builds three samples of 60 agents in separate subfolders: two with seed 11 and one with seed 12.
TEST(SampleDeterminismTest, TheSameSeedGivesTheSameRowsAndFiles) {
  TempFolder folder;
  auto make = [&](const std::string& name, std::uint64_t seed) {
    sample::SampleRequest r;
    r.outDir = folder.path() / name;
    r.population.agents = 60;
    r.population.seed = seed;
    r.connection = testConnection;
    return sample::createSample(r);
  };
  const sample::SampleResult a = make("a", 11);
  const sample::SampleResult b = make("b", 11);
  const sample::SampleResult other = make("c", 12);
  const std::string da = digest(a.database);
  // The size check keeps an empty digest from making the equality below trivial.
  EXPECT_GT(da.size(), 1000u);
  EXPECT_EQ(da, digest(b.database));
  // A different seed must change at least one digested row.
  EXPECT_NE(da, digest(other.database));
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(fileBytes(a.accountingFiles[i]), fileBytes(b.accountingFiles[i]));
  EXPECT_EQ(a.manifest.agentsByTrait, b.manifest.agentsByTrait);
}

// ---- options --------------------------------------------------------------------

TEST(SampleOptionsTest, UnusableOptionsAreRefusedWithTheirName) {
  // Each case makes one change to the default options and names a text the error message must
  // contain, either the option's name or the bad value.
  struct Case {
    const char* what;
    void (*change)(sample::PopulationOptions&);
    const char* inMessage;
  };
  const std::vector<Case> cases = {
      {"month", [](sample::PopulationOptions& o) { o.monthTag = "XYZ"; }, "Month"},
      {"lower-case month", [](sample::PopulationOptions& o) { o.monthTag = "jan"; }, "Month"},
      {"year", [](sample::PopulationOptions& o) { o.year = 20240; }, "Year"},
      {"too few agents", [](sample::PopulationOptions& o) { o.agents = sample::minimumAgents() - 1; }, "Agents"},
      {"extra of another month", [](sample::PopulationOptions& o) { o.extraSuffixes = {"BY1"}; }, "BY1"},
      {"extra of an unknown type", [](sample::PopulationOptions& o) { o.extraSuffixes = {"AX1"}; }, "AX1"},
      {"extra digit 0", [](sample::PopulationOptions& o) { o.extraSuffixes = {"AY0"}; }, "AY0"},
      {"extra with a quote", [](sample::PopulationOptions& o) { o.extraSuffixes = {"A'1"}; }, "A'1"},
      {"extra twice", [](sample::PopulationOptions& o) { o.extraSuffixes = {"AZ2", "AZ2"}; }, "twice"},
  };
  // Every case starts from default options, so the defaults themselves must pass validate. Any
  // exception other than invalid_argument escapes and fails the test.
  for (const Case& c : cases) {
    sample::PopulationOptions o;
    c.change(o);
    try {
      sample::validate(o);
      // Reached only when validate returned without throwing.
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.inMessage), std::string::npos) << c.what << ": " << e.what();
    }
  }
  // The first letter of an extra suffix follows the month: BY1 is refused with the default month
  // and LY1 is accepted with DEZ. Types Y, Z and C are accepted, X is not, and the digit must not
  // be 0.
  sample::PopulationOptions ok;
  ok.monthTag = "DEZ";
  ok.extraSuffixes = {"LY1", "LZ9", "LC1"};
  EXPECT_NO_THROW(sample::validate(ok));
}

// ---- hand-made fixtures -----------------------------------------------------------

TEST(SampleFixtureTest, RowsAreInsertedByColumnName) {
  TempFolder folder;
  // With monthTag MAR, the month tables are named with a MAR suffix, as in RVQ001MAR below.
  schema::BodyLayout layout;
  layout.monthTag = "MAR";
  sample::Body body = sample::Body::create(testConnection(folder.path() / "tiny.fdb"), layout);
  // insertMonth appends the layout's month tag to the base name, so "RVQ001" lands in RVQ001MAR.
  // Text, a date string in day/month/year order, a date value and an integer are all given by
  // column name.
  body.insertMonth("RVQ001", sample::Row{{"MATRICULA", "000010"},
                                         {"NOME", sample::cp1252("JOSÉ")},
                                         {"DTNASC", "17/05/1980"},
                                         {"DTPOSSE", sample::date(2020, 2, 3)},
                                         {"NUMDEPSF", 2},
                                         {"TCM", "F"}});
  body.insertMonth("RVQDXX02", sample::Row{{"MATRICULA", "000010"}, {"SALARIO", 1500.5}, {"COD1", "A1"}, {"VALOR1", 12.25}});
  // RVQ017 has no month suffix. Only two columns are given, and the DTINICIO left unset reads back
  // without a date.
  body.insertPadded("RVQ017", sample::Row{{"MATRICULA", "000010"}, {"CODFOL", "22"}});
  // A column the table lacks is refused with invalid_argument by both insert forms.
  EXPECT_THROW(body.insertMonth("RVQ001", sample::Row{{"NO_SUCH_COLUMN", "x"}}), std::invalid_argument);
  EXPECT_THROW(body.insertPadded("RVQ017", sample::Row{{"NO_SUCH_COLUMN", "x"}}), std::invalid_argument);
  // insert takes the full table name, so a JAN table missing from a MAR layout fails in the
  // database.
  EXPECT_THROW(body.insert("RVQ001JAN", sample::Row{{"MATRICULA", "1"}}), db::Error);  // not in this layout's database
  // The rows are committed before they are counted and read back.
  body.commit();
  EXPECT_EQ(body.count("RVQ001MAR"), 1);
  EXPECT_EQ(body.count("RVQ017"), 1);

  db::Statement st(body.connection(),
                   "SELECT P.NOME, P.DTNASC, P.DTPOSSE, P.NUMDEPSF, P.HORTRAB, F.SALARIO, F.VALOR1, M.DTINICIO "
                   "FROM RVQ001MAR P JOIN RVQDXX02MAR F ON F.MATRICULA = P.MATRICULA "
                   "JOIN RVQ017 M ON M.MATRICULA = P.MATRICULA");
  ASSERT_TRUE(st.openFirst());
  EXPECT_EQ(st.asText("NOME"), "JOS\xC9");
  // The string "17/05/1980" is read back as the date of 17 May 1980.
  EXPECT_EQ(*st.asDate("DTNASC"), sample::date(1980, 5, 17));
  EXPECT_EQ(*st.asDate("DTPOSSE"), sample::date(2020, 2, 3));
  EXPECT_EQ(st.asInteger("NUMDEPSF"), 2);
  // A column not given in the row reads back as null.
  EXPECT_TRUE(st.isNull("HORTRAB"));
  EXPECT_DOUBLE_EQ(st.asNumber("SALARIO"), 1500.5);
  EXPECT_DOUBLE_EQ(st.asNumber("VALOR1"), 12.25);
  EXPECT_FALSE(st.asDate("DTINICIO").has_value());
}

// A fixture of two agents on the reference tables: an ordinary one and one changed by
// the test, as the generators' tests build theirs.
TEST(SampleFixtureTest, OrdinaryAgentsOnTheReferenceTablesAreFiled) {
  TempFolder folder;
  sample::PopulationOptions o;
  o.monthTag = "MAR";
  o.extraSuffixes = {"CZ1"};
  // layoutFor derives the layout from the options, including the tables for the CZ1 extra.
  sample::Body body = sample::Body::create(testConnection(folder.path() / "two.fdb"), sample::layoutFor(o));
  // The reference tables are written before the agents that point into them.
  sample::writeReferenceTables(body, o);
  // ordinaryAgent builds agent n deterministically; numbers 1 and 2 become registrations "000001"
  // and "000002".
  sample::AgentRecord kept = sample::ordinaryAgent(o, 1);
  sample::AgentRecord out = sample::ordinaryAgent(o, 2);
  for (Trait t : kept.traits)  // only the traits that arise by themselves
    EXPECT_TRUE(t == Trait::AccentedName || t == Trait::FamilyAllowance || t == Trait::OwnRegimeContribution)
        << sample::traitRule(t).name;
  // Setting TCM to T makes agent 2 fail the filter's TCM = 'F' condition.
  out.person.set("TCM", "T");
  sample::writeAgent(body, kept, o);
  sample::writeAgent(body, out, o);
  body.commit();
  // writeAgent also fills the extra-suffix tables: both agents appear in RVQ001CZ1, and the event
  // table holds one row per event rule.
  EXPECT_EQ(body.count("RVQ001CZ1"), 2);
  EXPECT_EQ(body.count("RVQ010CZ1"), static_cast<long>(sample::eventRules().size()));
  // The same filter as the suite test, applied to the MAR tables but without the join on
  // positions.
  db::Statement st(body.connection(),
                   "SELECT P.MATRICULA FROM RVQ001MAR P INNER JOIN RVQDXX02MAR F ON (P.MATRICULA = F.MATRICULA) "
                   "WHERE (F.ATIVO = 'T') AND (P.TCM = 'F') "
                   "AND (CDSECRETA||CDSETOR IN (SELECT CDSECRETA || CDSETOR FROM RVQ006MAR WHERE NAOENVTRIB = 'F')) "
                   "AND (SISTEMA IN (SELECT ID_VINCULO FROM CFG_VINCMAR WHERE STATUS_SIM = 'S'))");
  st.open();
  std::vector<std::string> filed;
  while (st.next()) filed.push_back(st.asText(0));
  EXPECT_EQ(filed, std::vector<std::string>{"000001"});
  // The same number gives the same agent.
  EXPECT_EQ(sample::ordinaryAgent(o, 1).person.cells(), kept.person.cells());
}

// Column names match regardless of case. Setting "a" replaces the value of "A" in place and keeps
// the first spelling and position, while "C" is appended, giving three cells. find returns a
// pointer to the value or null, and erase accepts any case.
TEST(SampleFixtureTest, RowSetKeepsOneCellPerColumn) {
  sample::Row r{{"A", "1"}, {"b", 2}};
  r.set("a", 3.5).set("C", sample::null());
  ASSERT_EQ(r.cells().size(), 3u);
  EXPECT_EQ(r.cells()[0].first, "A");
  EXPECT_EQ(std::get<double>(r.cells()[0].second), 3.5);
  EXPECT_EQ(std::get<std::int64_t>(*r.find("B")), 2);
  r.erase("b");
  EXPECT_EQ(r.find("B"), nullptr);
}

// ---- the program ------------------------------------------------------------------
// It prints a POSIX shell's command line and is run through one: Linux's tool.
#ifndef _WIN32

struct ProgramRun {
  // The status is -1 when popen fails or the child does not exit normally.
  int status;
  std::string out;
};

// Collects the command's standard output in 4096-byte chunks until end of file. Standard error is
// captured only when the command itself redirects it.
ProgramRun run(const std::string& command) {
  ProgramRun r{-1, {}};
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = pclose(p);
  // WEXITSTATUS is read only after WIFEXITED confirms a normal exit.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(SampleProgramTest, PrintsSixteenShellQuotedArgumentsAndRefusesToOverwrite) {
  TempFolder folder;
  const fs::path out = folder.path() / "it's here";  // a quote in the path must survive the shell
  // SAMPLE_BODY_PATH gives the tool's path. It is shell-quoted, as every path spliced into these
  // command lines is.
  const std::string tool = sample::shellQuote(SAMPLE_BODY_PATH);
  // The tool accepts lower-case "fev" and passes "FEV" on, as a[1] below shows. The extra BY1
  // carries the B that matches that month.
  const std::string base = tool + " --out " + sample::shellQuote(out.string()) + " --month fev --agents 60 --extra BY1";
  // Standard error is discarded, so the captured output must be exactly the one printed command
  // line.
  const ProgramRun first = run(base + " --accounting-link 2>/dev/null");
  ASSERT_EQ(first.status, 0) << first.out;
  ASSERT_EQ(std::count(first.out.begin(), first.out.end(), '\n'), 1) << first.out;

  // Read the line back through a shell: sixteen words, as the generator would get them.
  const fs::path line = folder.path() / "line.txt";
  std::ofstream(line) << first.out;
  // The shell evaluates the saved line, prints the word count and then each word on its own line.
  // So a[0] is the count and a[k] is argument k counted from 1: a[9] is the database and a[10] the
  // base name of the accounting files.
  const ProgramRun words = run("sh -c 'eval \"set -- $(cat " + sample::shellQuote(line.string()) +
                        ")\"; echo $#; printf \"%s\\n\" \"$@\"'");
  std::istringstream in(words.out);
  std::vector<std::string> a;
  for (std::string w; std::getline(in, w);) a.push_back(w);
  ASSERT_EQ(a.size(), 17u) << words.out;
  EXPECT_EQ(a[0], "16");
  EXPECT_EQ(a[1], "FEV");
  EXPECT_EQ(a[2], "02");
  EXPECT_EQ(a[8], "1");
  const fs::path database = a[9];
  // The database's file name is expected to be exactly this fixed name.
  EXPECT_EQ(database.filename(), "11590224.FDB");
  EXPECT_TRUE(fs::exists(database));
  for (const char* ext : {".100", ".220", ".240"}) EXPECT_TRUE(fs::exists(database.parent_path() / (a[10] + ext)));
  {
    // The connection lives only inside this block, so it is closed before the tool runs again on
    // the same output folder.
    db::Connection c = attach(database);
    EXPECT_TRUE(db::tableExists(c, "RVQDXX02BY1"));
    EXPECT_EQ(countOf(c, "SELECT COUNT(*) FROM RVQ001FEV"), 60);
  }

  // A second run without --force must fail with status 1. Standard error is merged into the output
  // so the "already exists" message can be checked.
  const ProgramRun again = run(base + " 2>&1");
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.out.find("already exists"), std::string::npos) << again.out;
  // With --force the same output is rebuilt, and --summary prints each table with its row count.
  const ProgramRun forced = run(base + " --force --summary 2>/dev/null");
  EXPECT_EQ(forced.status, 0);
  EXPECT_NE(forced.out.find("RVQ001FEV 60"), std::string::npos) << forced.out;

  // The help text shows both languages at once, with status 0.
  const ProgramRun help = run(tool + " --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Português"), std::string::npos);
  EXPECT_NE(help.out.find("English"), std::string::npos);
  // An unknown option and too few agents are both command-line errors, with status 2.
  EXPECT_EQ(run(tool + " --out x --bogus 2>/dev/null").status, 2);
  EXPECT_EQ(run(tool + " --out x --agents 3 2>/dev/null").status, 2);
}

#endif  // _WIN32

}  // namespace
