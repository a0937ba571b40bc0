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

TEST(CheckSummary, OkWhereNothingIsWrongAndTheNumberOfProblemsElsewhere) {
  gen::check::CheckResult r;
  r.competence = "202401";
  r.refusalsChecked = true;
  r.findings.push_back({gen::check::CheckId::Values, "cpf-invalid", false, "SIMAP", "1", "2", "", "", "", "x", "y"});
  r.findings.push_back({gen::check::CheckId::Values, "pis-invalid", false, "SIMAP", "1", "2", "", "", "", "x", "y"});
  r.findings.push_back(
      {gen::check::CheckId::CrossRecords, "af-item-without-ir-allowed", true, "SIMAF", "", "", "", "2ABC", "", "", ""});
  const std::string s = gen::check::summaryText(r);
  EXPECT_NE(s.find("  totals:         ok\n"), std::string::npos) << s;
  EXPECT_NE(s.find("  cross-records:  ok (1 informação)\n"), std::string::npos) << s;
  EXPECT_NE(s.find("  values:         2 problemas\n"), std::string::npos) << s;
  EXPECT_NE(s.find("  refusals:       ok\n"), std::string::npos) << s;
  EXPECT_NE(s.find("total: 2 problemas"), std::string::npos) << s;
  EXPECT_FALSE(r.clean());
  r.findings.erase(r.findings.begin(), r.findings.begin() + 2);
  EXPECT_TRUE(r.clean());
}

TEST(CheckMoney, CentsWithThousandsAsPeopleReadThem) {
  const std::pair<double, const char*> cases[] = {{0, "0,00"},         {0.5, "0,50"},          {1234.56, "1.234,56"},
                                                  {-1234.5, "-1.234,50"}, {1000000, "1.000.000,00"}, {999.999, "1.000,00"}};
  for (const auto& [value, shown] : cases) EXPECT_EQ(gen::check::money(value), shown) << value;
}
