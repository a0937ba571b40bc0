/*
 * Tests the check digits, the summary text of a check, the grouping of findings by cause, and the
 * date and money texts. The finding helper fills only the fields these tests read, plus a fixed
 * problem text and a fix that names the code. Each summary line can therefore be found by its fix.
 */
#include "check/check_digits.h"

#include <gtest/gtest.h>

#include "check/check_result.h"
#include "check/checks.h"

TEST(CheckDigits, CpfAndPisPasep) {
  struct Case {
    const char* number;
    bool cpf, pis;
  } cases[] = {
      {"52998224725", true, false},  {"11144477735", true, false},  {"52998224726", false, true}, 
      {"52998224715", false, false}, {"00000000000", false, true},   {"11111111111", false, false},
      {"5299822472", false, false},  {"529982247250", false, false}, {"529.982.247", false, false},
      {"12056412545", false, true},  {"12056412546", false, false}, {"10000000008", false, true},
      {"", false, false},            {"1205641254a", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gen::check::validCpf(c.number), c.cpf) << c.number;
    EXPECT_EQ(gen::check::validPisPasep(c.number), c.pis) << c.number;
  }
}

gen::check::Finding finding(gen::check::CheckId check, const char* code, gen::check::Level level, const char* table,
                            const char* cpf = "", const char* value = "") {
  gen::check::Finding f;
  f.check = check;
  f.code = code;
  f.level = level;
  f.table = table;
  f.cpf = cpf;
  f.value = value;
  f.problem = "x";
  f.fix = std::string("corrija ") + code;
  return f;
}

TEST(CheckSummary, OkWhereNothingIsWrongAndTheNumberOfProblemsElsewhere) {
  using gen::check::CheckId;
  using gen::check::Level;
  gen::check::CheckResult r;
  r.competence = "202401";
  r.refusalsChecked = true;
  // Two problems, one warning and one information fall in different checks. summaryText gives each
  // check its own line, and its grand total counts only problems and warnings.
  r.findings.push_back(finding(CheckId::Values, "cpf-invalid", Level::Problem, "SIMAP", "2"));
  r.findings.push_back(finding(CheckId::Values, "pis-invalid", Level::Problem, "SIMAP", "2"));
  r.findings.push_back(finding(CheckId::CrossRecords, "af-item-without-ir-allowed", Level::Warning, "SIMAF", "", "2ABC"));
  r.findings.push_back(finding(CheckId::StoredMonth, "month-without-journal", Level::Information, ""));
  const std::string s = gen::check::summaryText(r);
  EXPECT_NE(s.find("  totals:         ok\n"), std::string::npos) << s;
  // A check with only an information stays "ok", with the information noted in parentheses.
  EXPECT_NE(s.find("  stored-month:   ok (1 informação)\n"), std::string::npos) << s;
  EXPECT_NE(s.find("  cross-records:  1 aviso\n"), std::string::npos) << s;
  EXPECT_NE(s.find("  values:         2 problemas\n"), std::string::npos) << s;
  EXPECT_NE(s.find("  refusals:       ok\n"), std::string::npos) << s;
  EXPECT_NE(s.find("total: 2 problemas, 1 aviso"), std::string::npos) << s;
  // Each finding on a line of its own, problems first, with its record and what to fix.
  EXPECT_LT(s.find("[problema] AP (agente público) · 2 — corrija cpf-invalid"), s.find("[aviso] AF (item de folha)")) << s;
  EXPECT_NE(s.find("[aviso] AF (item de folha) · 2ABC — corrija af-item-without-ir-allowed"), std::string::npos) << s;
  EXPECT_EQ(s.find("veja a página"), std::string::npos) << s;
  EXPECT_FALSE(r.clean());
  // Removing the two problems makes the result clean, even though a warning and an information
  // remain.
  r.findings.erase(r.findings.begin(), r.findings.begin() + 2);
  EXPECT_TRUE(r.clean());  // warnings and information are no problem
}

// The summary lists at most its lines of findings, then how many more the page has.
TEST(CheckSummary, TheFirstFindingsThenHowManyMore) {
  // The limit is 30 listed findings. Counts of 29 and 30 list them all with no "e mais" line. A
  // count of 31 lists 30 and then "e mais 1", and 45 lists 30 and then "e mais 15".
  for (const std::size_t count : {29u, 30u, 31u, 45u}) {
    gen::check::CheckResult r;
    r.competence = "202401";
    for (std::size_t i = 0; i < count; ++i)
      r.findings.push_back(finding(gen::check::CheckId::Values, "cpf-invalid", gen::check::Level::Problem, "SIMAP",
                                   ("cpf" + std::to_string(i)).c_str()));
    const std::string s = gen::check::summaryText(r);
    std::size_t lines = 0;
    for (std::size_t at = s.find("[problema]"); at != std::string::npos; at = s.find("[problema]", at + 1)) ++lines;
    EXPECT_EQ(lines, std::min<std::size_t>(count, 30)) << s;
    const std::string more = "e mais " + std::to_string(count - std::min<std::size_t>(count, 30)) + " — veja a página\n";
    EXPECT_EQ(s.find(more) != std::string::npos, count > 30) << s;
  }
}

// One cause is one finding listing its agents and records; other causes stay apart.
TEST(CheckGrouping, OneCauseOneFindingWithItsAgents) {
  using gen::check::CheckId;
  using gen::check::Level;
  std::vector<gen::check::Finding> findings;
  for (const char* table : {"SIMAF", "SIMCR"})
    for (const char* cpf : {"1", "2", "3", "1"})
      findings.push_back(finding(CheckId::Refusals, "row-refused", Level::Problem, table, cpf, "21234"));
  // A different value is a different cause, so it stays a finding of its own.
  findings.push_back(finding(CheckId::Refusals, "row-refused", Level::Problem, "SIMAF", "1", "99999"));
  findings.push_back(finding(CheckId::Values, "cpf-invalid", Level::Problem, "SIMAP", "4", "4"));
  gen::check::groupFindings(findings);
  ASSERT_EQ(findings.size(), 3u);
  EXPECT_EQ(findings[0].table, "SIMAF, SIMCR");
  EXPECT_EQ(findings[0].cpf, "1");
  ASSERT_EQ(findings[0].moreAgents.size(), 2u);
  EXPECT_EQ(findings[0].moreAgents[0].cpf, "2");
  EXPECT_EQ(findings[0].moreAgents[1].cpf, "3");
  // agentCount is the finding's own agent plus those in moreAgents: 1 + 2 = 3.
  EXPECT_EQ(findings[0].agentCount(), 3);
  EXPECT_EQ(findings[1].value, "99999");
  EXPECT_EQ(findings[1].agentCount(), 1);
  EXPECT_EQ(findings[2].code, "cpf-invalid");
}

TEST(CheckDates, AsTheOperatorKnowsThem) {
  const std::pair<const char*, const char*> cases[] = {
      {"20240301", "01/03/2024"}, {"202403", "03/2024"}, {"2024031", "2024031"}, {"2024o301", "2024o301"}, {"", ""}};
  for (const auto& [stored, shown] : cases) EXPECT_EQ(gen::check::dateText(stored), shown) << stored;
}

TEST(CheckMoney, CentsWithThousandsAsPeopleReadThem) {
  const std::pair<double, const char*> cases[] = {{0, "0,00"},         {0.5, "0,50"},          {1234.56, "1.234,56"},
                                                  {-1234.5, "-1.234,50"}, {1000000, "1.000.000,00"}, {999.999, "1.000,00"}};
  for (const auto& [value, shown] : cases) EXPECT_EQ(gen::check::money(value), shown) << value;
}
