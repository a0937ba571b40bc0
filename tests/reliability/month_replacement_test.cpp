// A month replaced with the real program is one unit: whatever stops the replacement
// (a damaged accounting file, something else in a file's place, a damaged extra
// payroll), the month stored before, its benefit marks and everything else in the body
// stay exactly as they were, the operator reads that they were kept, and the journal
// records a replacement that kept nothing. The same month replaced without a stop
// equals one run.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "support/child_process.h"
#include "support/database_rows.h"
#include "support/programs.h"
#include "support/sample_fixture.h"
#include "fb/statement.h"
#include "text/text.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;

// What runs write: every table of the body (the journal apart, read on its own).
class MonthReplacement : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    filed_ = new SampleFixture(SampleOptions{.accountingLink = true, .extraSuffixes = {"AY1"}});
    const ChildResult r = runChild(filed_->tovrane({"--headless"}));
    ASSERT_EQ(r.exitStatus, 0) << r.describe();
    stored_ = new DatabaseRows(allRows(filed_->database()));
  }
  static void TearDownTestSuite() {
    delete filed_;
    delete stored_;
  }

  // ACAO RESULTADO MANTIDA of each journal row, in order.
  static std::vector<std::string> journal(const SampleFixture& body) {
    db::Connection c = body.connect();
    db::Statement st(c, "select ACAO, RESULTADO, MANTIDA from TOVRANE_EXECUCOES order by ID");
    std::vector<std::string> rows;
    for (st.open(); st.next();)
      rows.push_back(text::trimRight(st.asText(0)) + " " + text::trimRight(st.asText(1)) + " " +
                     text::trimRight(st.asText(2)));
    return rows;
  }

  static SampleFixture* filed_;
  static DatabaseRows* stored_;
};
SampleFixture* MonthReplacement::filed_ = nullptr;
DatabaseRows* MonthReplacement::stored_ = nullptr;

TEST_F(MonthReplacement, AStoppedReplacementKeepsTheStoredMonth) {
  ASSERT_FALSE(stored_->at("SIMAF").empty());
  struct Case {
    const char* name;
    std::function<void(const SampleFixture&)> damage;
  } cases[] = {
      {"the organ/unit file cut short (read before anything is deleted)",
       [](const SampleFixture& b) { writeFile(b.accountingFile(".220"), fileContent(b.accountingFile(".220")).substr(0, 9)); }},
      {"a folder in place of the agents file",
       [](const SampleFixture& b) {
         fs::remove(b.accountingFile(".100"));
         fs::create_directory(b.accountingFile(".100"));
       }},
      {"the agents file cut short (read after the agents' rows)",
       [](const SampleFixture& b) { writeFile(b.accountingFile(".100"), fileContent(b.accountingFile(".100")).substr(0, 40)); }},
      {"an extra payroll without the column that says who is active",
       [](const SampleFixture& b) {
         db::Connection c = b.connect();
         c.execute("alter table RVQDXX02AY1 drop ATIVO");
         c.commit();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SampleFixture body(SampleFixture::CopyOf{*filed_});
    c.damage(body);
    const DatabaseRows before = allRows(body.database());
    const ChildResult r = runChild(body.tovrane({"--headless", "--replace-month"}));
    ASSERT_TRUE(r.exited()) << r.describe();
    EXPECT_EQ(r.exitStatus, 1) << r.describe();
    EXPECT_EQ(linesWith(r.err, "[Aviso] A substituição da competência 202401 foi interrompida").size(), 1u)
        << r.describe();
    EXPECT_EQ(changedTables(before, allRows(body.database())), std::vector<std::string>{})
        << "a stopped replacement changed the body";
    EXPECT_EQ(journal(body), (std::vector<std::string>{"PRIMEIRA CONCLUIDA S", "SUBSTITUIDA INTERROMPIDA N"}));
  }
  // Undamaged, the same replacement equals the one run the month had.
  SampleFixture body(SampleFixture::CopyOf{*filed_});
  const ChildResult r = runChild(body.tovrane({"--headless", "--replace-month"}));
  ASSERT_EQ(r.exitStatus, 0) << r.describe();
  EXPECT_EQ(allRows(body.database()), *stored_);
  EXPECT_EQ(journal(body), (std::vector<std::string>{"PRIMEIRA CONCLUIDA S", "SUBSTITUIDA CONCLUIDA S"}));
}

}  // namespace
}  // namespace reliability
