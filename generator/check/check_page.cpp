#include "check/check_page.h"

#include <cmath>

#include "check/checks.h"
#include "paths/replacing_file.h"
#include "text/text.h"

namespace gen::check {

namespace {

constexpr const char* kStyle = R"(
@page { size: A4; margin: 12mm 10mm; }
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 9.5pt; color: #111; margin: 0 auto; max-width: 190mm; }
h1 { font-size: 15pt; margin: 0 0 2mm; }
h2 { font-size: 12pt; margin: 6mm 0 2mm; border-bottom: 1px solid #999; padding-bottom: 1mm; }
h3 { font-size: 10pt; margin: 3mm 0 1mm; color: #444; }
table.cabecalho { width: auto; }
table.cabecalho td { border: none; padding: 0.5mm 4mm 0.5mm 0; }
table.grupos { font-size: 8.5pt; }
table.grupos th, table.grupos td { white-space: nowrap; }
table { border-collapse: collapse; width: 100%; margin-bottom: 2mm; }
th, td { border: 1px solid #bbb; padding: 1mm 1.5mm; vertical-align: top; text-align: left; overflow-wrap: anywhere; }
th { background: #eee; white-space: nowrap; }
td.id { white-space: nowrap; }
thead { display: table-header-group; }
tr { page-break-inside: avoid; break-inside: avoid; }
td.num { text-align: right; white-space: nowrap; }
.ok { color: #176317; font-weight: bold; }
.problema { color: #a01010; font-weight: bold; }
tr.difere td { background: #fbe3e3; }
.info { color: #555; }
@media print { h2 { page-break-after: avoid; break-after: avoid; } }
)";

void appendFindings(std::string& out, const std::vector<const Finding*>& rows, const char* cssClass) {
  out += "<table class=\"";
  out += cssClass;
  out += "\">\n<thead><tr><th>Matrícula</th><th>CPF</th><th>Nome</th><th>Item</th><th>Valor</th>"
         "<th>O que está errado</th><th>O que fazer</th></tr></thead>\n<tbody>\n";
  for (const Finding* f : rows) {
    out += "<tr data-codigo=\"" + htmlText(f->code) + "\" data-tabela=\"" + htmlText(f->table) + "\">";
    out += "<td class=\"id\">" + htmlText(f->registration) + "</td><td class=\"id\">" + htmlText(f->cpf) + "</td>";
    for (const std::string* v : {&f->name, &f->item, &f->value, &f->problem, &f->fix})
      out += "<td>" + htmlText(*v) + "</td>";
    out += "</tr>\n";
  }
  out += "</tbody>\n</table>\n";
}

void appendGroups(std::string& out, const std::vector<GroupTotals>& groups) {
  out += "<p>Cada linha de totais (FP) ao lado da soma dos itens (AF) do grupo, por classe; em destaque os grupos "
         "que diferem.</p>\n";
  if (groups.empty()) {
    out += "<p>Nenhum grupo de pagamento no mês.</p>\n";
    return;
  }
  out += "<table class=\"grupos\">\n<thead><tr><th>Órgão</th><th>Unidade</th><th>Folha</th><th>Emissão</th>"
         "<th>Proventos FP</th><th>Proventos AF</th><th>Deduções FP</th><th>Deduções AF</th>"
         "<th>Extraorç. FP</th><th>Extraorç. AF</th></tr></thead>\n<tbody>\n";
  for (const GroupTotals& g : groups) {
    bool differs = g.fpRows != 1 || g.afRows == 0;
    for (int c = 0; c < 3; ++c) differs = differs || std::abs(g.fp[c] - g.af[c]) >= 0.005;
    out += differs ? "<tr class=\"difere\">" : "<tr>";
    for (const std::string* v : {&g.organ, &g.unit, &g.payrollType, &g.emission}) out += "<td>" + htmlText(*v) + "</td>";
    for (int c = 0; c < 3; ++c) {
      out += "<td class=\"num\">" + (g.fpRows ? money(g.fp[c]) : std::string("sem FP")) + "</td>";
      out += "<td class=\"num\">" + (g.afRows ? money(g.af[c]) : std::string("sem AF")) + "</td>";
    }
    out += "</tr>\n";
  }
  out += "</tbody>\n</table>\n";
}

std::string countText(long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string htmlText(std::string_view raw) {
  const std::string s = text::forDisplay(raw);
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string checkPage(const CheckResult& result) {
  const std::string competence = result.competence.size() == 6
                                     ? result.competence.substr(4, 2) + "/" + result.competence.substr(0, 4)
                                     : result.competence;
  std::string out = "<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n<title>Verificação do SIM " +
                    htmlText(competence) + " - " + htmlText(result.bodyName) + "</title>\n<style>" + kStyle +
                    "</style>\n</head>\n<body>\n";
  out += "<h1>Verificação do mês antes do envio ao tribunal</h1>\n<table class=\"cabecalho\">\n";
  out += "<tr><td>Órgão</td><td><strong id=\"orgao\">" + htmlText(result.bodyName) + "</strong></td></tr>\n";
  out += "<tr><td>Competência</td><td><strong id=\"competencia\">" + htmlText(competence) + "</strong></td></tr>\n";
  out += "<tr><td>Verificado em</td><td id=\"verificado-em\">" + htmlText(result.checkedAt) + "</td></tr>\n";
  const long total = result.problems();
  out += "<tr><td>Resultado</td><td class=\"" + std::string(total ? "problema" : "ok") + "\">" +
         (total ? countText(total, "problema a corrigir", "problemas a corrigir") : std::string("nenhum problema")) +
         "</td></tr>\n</table>\n";

  int number = 0;
  for (CheckId check : kAllChecks) {
    std::vector<const Finding*> problems, information;
    for (const Finding& f : result.findings)
      if (f.check == check) (f.information ? information : problems).push_back(&f);
    out += "<section id=\"" + checkKey(check) + "\">\n<h2>" + std::to_string(++number) + ". " +
           htmlText(checkTitle(check)) + "</h2>\n";
    if (check == CheckId::Refusals && !result.refusalsChecked)
      out += "<p class=\"info\">Não verificado: não havia relatório da última geração.</p>\n";
    else if (problems.empty())
      out += "<p class=\"ok\">Nenhum problema.</p>\n";
    else {
      out += "<p class=\"problema\">" + countText(static_cast<long>(problems.size()), "problema", "problemas") +
             "</p>\n";
      appendFindings(out, problems, "achados");
    }
    if (!information.empty()) {
      out += "<h3>Permitidos pelas regras (apenas informação)</h3>\n";
      appendFindings(out, information, "informacoes");
    }
    out += "</section>\n";
  }
  // The groups' totals after the findings, so that the problems come first on paper.
  out += "<section id=\"grupos\">\n<h2>" + std::to_string(++number) +
         ". Totais por grupo de pagamento</h2>\n";
  appendGroups(out, result.groups);
  out += "</section>\n";
  out += "</body>\n</html>\n";
  return out;
}

void writeCheckPage(const std::filesystem::path& file, const CheckResult& result) {
  sim_export::ReplacingFile out(file, file.string());
  out.write(checkPage(result));
  out.commit();
}

}  // namespace gen::check
