// The check's page printed on A4 by a headless browser: no table is wider than the
// page, so that no column is cut. A small result with the widest content a month
// gives (every payment group's ten columns of large amounts, a value with no blank to
// break it at, a long list of agents, the database's long text) is rendered to PDF by
// Chromium and read back with pdftotext: every word must lie inside the page, and the
// texts of each table's last column must be there (a column cut by the page's edge is
// not printed at all). Needs the Debian packages chromium and poppler-utils
// (scripts/setup.sh); skipped where they are missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "check/check_page.h"
#include "fb/testing/test_database.h"

namespace {

namespace fs = std::filesystem;

bool haveTool(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}


gen::check::CheckResult widestResult() {
  using gen::check::CheckId;
  using gen::check::Level;
  gen::check::CheckResult r;
  r.competence = "202401";
  r.bodyName = "PREFEITURA MUNICIPAL DE TESTE";
  r.checkedAt = "15/12/2026 10:00";
  r.refusalsChecked = true;
  for (int i = 0; i < 14; ++i) {
    gen::check::GroupTotals g;
    g.organ = "0" + std::to_string(i % 10);
    g.unit = "01";
    g.payrollType = "AN";
    g.emission = "20240131";
    g.fpRows = 1;
    g.afRows = 100;
    for (int c = 0; c < 3; ++c) g.fp[c] = g.af[c] = 9876543210.98 - c;
    g.af[2] = 987654321.09;  // the last column's sentinel: "987.654.321,09"
    r.groups.push_back(g);
  }
  gen::check::Finding f;
  f.check = CheckId::Values;
  f.code = "value-too-long";
  f.table = "SIMAP";
  f.registration = "000123456789012";
  f.cpf = "12345678909";
  f.name = "MARIA DA CONCEICAO DE ALBUQUERQUE CAVALCANTE GONCALVES";
  for (int i = 0; i < 30; ++i)
    f.moreAgents.push_back({"0000" + std::to_string(1000 + i), "1234567890" + std::to_string(i % 10), "JOSE DA SILVA"});
  f.field = "endereço";
  f.value = "RUAPROFESSORJOAQUIMDEOLIVEIRACAVALCANTEDEALBUQUERQUENUMERO1234APARTAMENTO5678BLOCOZFIMVALOR";
  f.problem = "O campo endereço tem 255 caracteres; o arquivo do tribunal aceita 255 e a exportação cortaria o resto.";
  f.detail = "Dynamic SQL Error: SQL error code = -303: arithmetic exception, numeric overflow, or string truncation: "
             "string right truncation: expected length 255, actual 300 ZZFIMDETALHE";
  f.fix = "Corrija o endereço no cadastro da pessoa na folha e gere o mês de novo ZZFIMCORRECAO";
  r.findings.push_back(f);
  f.level = Level::Warning;
  f.code = "ap-without-admission";
  f.fix = "Preencha a data de posse ZZFIMAVISO";
  r.findings.push_back(f);
  return r;
}

TEST(CheckPagePrint, NoTableIsWiderThanTheA4Page) {
  if (!haveTool("chromium") || !haveTool("pdftotext"))
    GTEST_SKIP() << "chromium or pdftotext missing (Debian packages chromium, poppler-utils; scripts/setup.sh)";
  db::testing::TempFolder folder;
  const fs::path page = folder.path() / "check.html", pdf = folder.path() / "check.pdf",
                 boxes = folder.path() / "boxes.html";
  gen::check::writeCheckPage(page, widestResult());
  const std::string chromium =
      "chromium --headless --no-sandbox --disable-gpu --disable-background-networking --disable-component-update "
      "--disable-sync --no-first-run --no-pdf-header-footer --user-data-dir='" +
      (folder.path() / "profile").string() + "' --print-to-pdf='" + pdf.string() + "' 'file://" + page.string() +
      "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(chromium.c_str()), 0) << chromium;
  ASSERT_TRUE(fs::exists(pdf));
  ASSERT_EQ(std::system(("pdftotext -bbox '" + pdf.string() + "' '" + boxes.string() + "'").c_str()), 0);
  const std::string box = readFile(boxes);
  const std::regex pageTag(R"re(<page width="([0-9.]+)")re"),
      word(R"re(<word xMin="[0-9.]+" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)<)re");

  // The last column of every table, and the longest unbroken value, are printed whole:
  // the words in the order printed, joined without blanks, so that a value the browser
  // wrapped inside its cell reads whole.
  std::string printed;
  for (auto it = std::sregex_iterator(box.begin(), box.end(), word); it != std::sregex_iterator(); ++it)
    printed += (*it)[4].str();
  for (const char* last : {"Extraorç.AF", "987.654.321,09", "ZZFIMCORRECAO", "ZZFIMAVISO", "ZZFIMDETALHE",
                           "RUAPROFESSORJOAQUIMDEOLIVEIRACAVALCANTEDEALBUQUERQUENUMERO1234APARTAMENTO5678BLOCOZFIMVALOR",
                           "Oqueestáerrado", "Oquefazer"})
    EXPECT_NE(printed.find(last), std::string::npos) << last << " is not printed: a column is cut";

  // Every word inside the page's printable width (A4, right margin 10 mm), each page.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(box, m, pageTag));
  const double width = std::stod(m[1]);
  EXPECT_NEAR(width, 595.0, 1.0) << "not an A4 portrait page";
  const double rightEdge = width - 10.0 / 25.4 * 72.0 + 1.5;  // a point and a half for the glyphs overhang
  long words = 0;
  for (auto it = std::sregex_iterator(box.begin(), box.end(), word); it != std::sregex_iterator(); ++it) {
    if (words++ == 0) {
      // The title (15 pt) at its own size: a table too wide makes the browser shrink
      // the whole page to fit it instead (or cut it), and the text gets too small to read.
      EXPECT_EQ((*it)[4].str(), "Verificação");
      EXPECT_GT(std::stod((*it)[3]) - std::stod((*it)[1]), 16.0) << "the page was shrunk to fit a wide table";
    }
    EXPECT_LE(std::stod((*it)[2]), rightEdge) << "past the page's right margin: " << (*it)[4];
  }
  EXPECT_GT(words, 200);
}

}  // namespace
