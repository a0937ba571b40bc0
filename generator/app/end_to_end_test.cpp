// A whole month on a sample body with extra payrolls, run as the program runs it, and
// checked the way the court would check the filing.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "export/export_sim_files.h"
#include "run/generation_run.h"
#include "app/production_generators.h"
#include "run/run_context.h"
#include "sample_body/sample_body.h"
#include "run/startup.h"
#include "fb/statement.h"
#include "run/testing/test_body.h"
#include "fb/testing/test_database.h"

namespace {

// Builds one sample body and runs the whole month once for the suite in SetUpTestSuite. Every
// TEST_F reads the same outcome, tables and export, so no test may change the database.
class EndToEnd : public ::testing::Test {
 protected:
  // The order matters. First the sample body, with 150 agents and three extra payroll suffixes.
  // Then the context and start-up, then the generation. Then the export into a folder of its own,
  // which reads the rows just written. Last, a second connection to query them.
  static void SetUpTestSuite() {
    folder_ = new db::testing::TempFolder();
    sample::SampleRequest request;
    request.outDir = folder_->path() / "body";
    request.population.agents = 150;
    request.population.extraSuffixes = {"AY1", "AZ1", "AC1"};
    request.connection = [](const std::filesystem::path& file) {
      return db::testing::paramsFor(db::testing::Engine::Embedded, file);
    };
    sample::SampleResult sample = sample::createSample(request);
    ui_ = new gen::testing::RecordingUi();
    ctx_ = new gen::RunContext(gen::Arguments(sample.generatorArguments), *ui_, paths::DriveMap(folder_->path()));
    gen::startUp(*ctx_);
    gen::ProductionGenerators generators;
    outcome_ = gen::runGeneration(*ctx_, generators);
    exportFolder_ = folder_->path() / "export";
    std::filesystem::create_directories(exportFolder_);
    exported_ = gen::exportSimFiles(*ctx_, ctx_->args().compMonth(), ctx_->args().compYear(), exportFolder_.string() + "/");
    // A separate embedded connection to the sample's database file; the run's context stays alive
    // beside it until teardown.
    conn_ = new db::Connection(db::Connection::attach(db::testing::paramsFor(db::testing::Engine::Embedded, sample.database)));
  }
  // Freed in reverse order of creation. The temporary folder goes last because it holds the body
  // and the database file.
  static void TearDownTestSuite() {
    delete conn_;
    delete ctx_;
    delete ui_;
    delete folder_;
  }

  // Meant for count(*) queries, which return exactly one row whose first column is the count.
  static long count(const std::string& sql) {
    db::Statement st(*conn_, sql);
    st.openFirst();
    return static_cast<long>(st.asInteger(0));
  }

  static inline db::testing::TempFolder* folder_ = nullptr;
  static inline gen::testing::RecordingUi* ui_ = nullptr;
  static inline gen::RunContext* ctx_ = nullptr;
  // Holds Stopped until runGeneration's outcome replaces it.
  static inline gen::RunOutcome outcome_ = gen::RunOutcome::Stopped;
  static inline std::filesystem::path exportFolder_;
  static inline gen::ExportResult exported_;
  static inline db::Connection* conn_ = nullptr;
};

// The queries assume the sample's competence is January 2024, stored as '202401' in AM. When the
// run did not complete, the first recorded error is shown.
TEST_F(EndToEnd, TheMonthCompletesAndEveryRecordIsFiled) {
  ASSERT_EQ(outcome_, gen::RunOutcome::Completed) << (ui_->errors.empty() ? "" : ui_->errors[0]);
  EXPECT_TRUE(ui_->errors.empty());
  for (const char* table : {"SIMAP", "SIMDS", "SIMIR", "SIMCR", "SIMFP", "SIMAF", "SIMBS", "SIMPN"})
    EXPECT_GT(count(std::string("select count(*) from ") + table + " where AM = '202401'"), 0) << table;
  // Every payroll of the month has its payment groups.
  for (const char* type : {"N", "D", "C"})
    EXPECT_GT(count(std::string("select count(*) from SIMFP where AM = '202401' and TPFOPAGAME like '_") + type + "'"),
              0) << type;
}

// For each SIMFP payment group, the SIMAF item values of each class, summed and rounded to cents,
// must equal the group's total. Class 'O' goes to TTPROVORCA, a blank to TTDEDUCOES and 'E' to
// TTPROVEXTR, within half a cent. coalesce turns a class with no items into 0.
TEST_F(EndToEnd, PayrollTotalsEqualTheRoundedSumsOfTheirItemsByClass) {
  db::Statement groups(*conn_,
                       "select CDORGAO, CDUNIDADE, TPFOPAGAME, DTEMISFPAG, TTPROVORCA, TTDEDUCOES, TTPROVEXTR "
                       "from SIMFP where AM = '202401'");
  db::Statement sums(*conn_,
                     "select coalesce(round(sum(VLITEMREMU), 2), 0) from SIMAF where AM = '202401' and CDORGAO = :O "
                     "and CDUNIDADE = :U and TPFOPAGAME = :T and DTEMISFPAG = :D and CLASSIITEM = :C");
  long checked = 0;
  for (groups.open(); groups.next(); ++checked) {
    sums.setText("O", groups.asText(0));
    sums.setText("U", groups.asText(1));
    sums.setText("T", groups.asText(2));
    sums.setText("D", groups.asText(3));
    // Pairs each class with its total's column index in the groups select (4, 5, 6).
    const std::pair<const char*, int> classes[] = {{"O", 4}, {" ", 5}, {"E", 6}};
    for (const auto& [cls, column] : classes) {
      sums.setText("C", cls);
      ASSERT_TRUE(sums.openFirst());
      EXPECT_NEAR(sums.asNumber(0), groups.asNumber(column), 0.005)
          << groups.asText(0) << groups.asText(1) << groups.asText(2) << " class '" << cls << "'";
      // Closed so the same statement can be opened again with the next class and group.
      sums.close();
    }
  }
  // Keeps the test from passing when SIMFP has no groups at all.
  EXPECT_GT(checked, 0);
}

TEST_F(EndToEnd, EveryConcessionMatchesAnItemAndEveryItemCodeIsListed) {
  // Every SIMCR row must have a SIMAF row with the same agent key and item code.
  EXPECT_EQ(count("select count(*) from SIMCR c where c.AM = '202401' and not exists (select 1 from SIMAF f where "
                  "f.AM = c.AM and f.CDORGAO = c.CDORGAO and f.CDUNIDADE = c.CDUNIDADE and f.CDCPFAGENT = c.CDCPFAGENT "
                  "and f.FRMINGRESS = c.FRMINGRESS and f.TIPOVINCUL = c.TIPOVINCUL and f.NUEXPENOME = c.NUEXPENOME "
                  "and f.CDITEMREMU = c.CDITEMREMU)"),
            0);
  // Item codes of AF rows without an IR row of the month are allowed by the rules (an event
  // number longer than three characters, an item filed under a fixed number); list them.
  db::Statement missing(*conn_, "select distinct f.CDITEMREMU from SIMAF f where f.AM = '202401' and not exists "
                                "(select 1 from SIMIR i where i.AM = f.AM and i.CDITEMREMU = f.CDITEMREMU)");
  std::string codes;
  for (missing.open(); missing.next();) codes += missing.asText(0) + " ";
  // Recorded as a test property for inspection, never as a failure.
  RecordProperty("item_codes_without_IR_row", codes);
}

// A SIMAF agent without a SIMAP row passes only if the run's report holds a SIMAP refusal whose
// subject contains that CPF.
TEST_F(EndToEnd, EveryAgentWithItemsHasAnAgentRowOrAReportedRefusal) {
  db::Statement agents(*conn_, "select distinct f.CDCPFAGENT, f.MATRICULA from SIMAF f where f.AM = '202401' and "
                               "not exists (select 1 from SIMAP a where a.AM = f.AM and a.CDCPFAGENT = f.CDCPFAGENT)");
  for (agents.open(); agents.next();) {
    const std::string cpf = agents.asText(0);
    bool reported = false;
    for (const gen::Refusal& r : ctx_->report().refusals())
      reported = reported || (r.table == "SIMAP" && r.subject.find(cpf) != std::string::npos);
    EXPECT_TRUE(reported) << "agent " << agents.asText(1) << " (CPF " << cpf
                          << ") has items but neither an AP row nor a reported refusal";
  }
  // The report's counts are the rows in the tables (the month starts empty).
  for (const char* table : {"SIMAP", "SIMIR", "SIMAF", "SIMCR", "SIMFP"}) {
    // Equality with the report's written count holds only because the sample body starts with no
    // rows of the month.
    long inTable = count(std::string("select count(*) from ") + table + " where AM = '202401'");
    EXPECT_EQ(ctx_->report().counts().at(table).written, inTable) << table;
  }
}

// The first two characters of the file name give each file's code. Every file must end in CRLF and
// have all lines of one width, with as many lines as the export counted. AP, AF, IR and CR must
// also have their fixed widths. Exactly the eight codes must be written.
TEST_F(EndToEnd, ExportLinesHaveTheirTemplatesWidthAndEndInCrLf) {
  ASSERT_TRUE(exported_.completed);
  const std::map<std::string, std::size_t> widths = {{"AP", 662}, {"AF", 114}, {"IR", 250}, {"CR", 110}};
  std::set<std::string> written;
  for (const gen::ExportedFile& f : exported_.files) {
    const std::string code = f.nativePath.filename().string().substr(0, 2);
    written.insert(code);
    std::ifstream in(f.nativePath, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(content.size(), 2u) << code;
    EXPECT_EQ(content.substr(content.size() - 2), "\r\n") << code;
    std::size_t lines = 0, width = std::string::npos;
    // Walks the CRLF-terminated lines, and the first line's length sets the width. For example,
    // "ab\r\ncd\r\n" gives two lines of width 2. A last line without CRLF fails at the find.
    for (std::size_t start = 0; start < content.size();) {
      std::size_t end = content.find("\r\n", start);
      ASSERT_NE(end, std::string::npos) << code;
      const std::size_t length = end - start;
      if (width == std::string::npos) width = length;
      EXPECT_EQ(length, width) << code << " line " << lines + 1 << " differs in width";
      ++lines;
      start = end + 2;
    }
    EXPECT_EQ(static_cast<long>(lines), f.lines) << code;
    if (auto w = widths.find(code); w != widths.end()) {
      EXPECT_EQ(width, w->second) << code;
    }
  }
  EXPECT_EQ(written, (std::set<std::string>{"AP", "DS", "IR", "CR", "FP", "AF", "BS", "PN"}));
}

}  // namespace
