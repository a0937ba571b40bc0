/*
 * Builds the check's printable HTML page and writes it to a file. checkPage first lays out a
 * header with the body, competence, time and totals. It then adds one numbered section per check,
 * in kAllChecks order, that splits the check's findings into tables of problems, warnings and
 * information. It ends with the payment groups' FP and AF totals. Every text taken from the result
 * goes through htmlText, which converts it to UTF-8 and escapes the five HTML special characters.
 * writeCheckPage writes the page through a ReplacingFile and commits it once the whole text is
 * written.
 */
#include "check/check_page.h"

#include <cmath>

#include "check/checks.h"
#include "sim/sim_records.h"
#include "paths/replacing_file.h"
#include "text/text.h"

namespace gen::check {

namespace {

// The styles are sized for A4 portrait printing. Tables use a fixed layout with set column widths,
// header rows repeat on each page, rows are not split across pages and headings stay with what
// follows. Colours mark ok, problems, warnings and groups that differ.
constexpr const char* kStyle = R"(
@page { size: A4 portrait; margin: 12mm 10mm; }
html { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 9pt; color: #111; margin: 0 auto; max-width: 190mm; }
h1 { font-size: 15pt; margin: 0 0 2mm; }
h2 { font-size: 12pt; margin: 6mm 0 2mm; border-bottom: 1px solid #999; padding-bottom: 1mm; }
h3 { font-size: 10pt; margin: 3mm 0 1mm; color: #444; }
table.cabecalho { width: auto; table-layout: auto; }
table.cabecalho td { border: none; padding: 0.5mm 4mm 0.5mm 0; }
table { border-collapse: collapse; width: 100%; max-width: 190mm; table-layout: fixed; margin-bottom: 2mm; }
th, td { border: 1px solid #bbb; padding: 1mm 1.2mm; vertical-align: top; text-align: left;
         overflow-wrap: anywhere; word-break: break-word; }
th { background: #eee; }
thead { display: table-header-group; }
tr { page-break-inside: avoid; break-inside: avoid; }
table.grupos { font-size: 7.5pt; }
td.num { text-align: right; }
ul.agentes { margin: 0; padding: 0; list-style: none; }
ul.agentes li { margin: 0 0 0.6mm; }
.valor { font-weight: bold; }
.detalhe { font-size: 7.5pt; color: #555; margin-top: 1mm; }
.ok { color: #176317; font-weight: bold; }
.problema { color: #a01010; font-weight: bold; }
.aviso { color: #8a5a00; font-weight: bold; }
tr.difere td { background: #fbe3e3; }
.info { color: #555; }
@media print { h2, h3 { page-break-after: avoid; break-after: avoid; } body { max-width: none; } }
)";

// At most this many agents are listed in one finding's cell; the rest are counted.
constexpr std::size_t kAgentsShown = 100;

// "123.456.789-09" for a CPF of eleven digits; any other text as it is.
std::string cpfText(const std::string& cpf) {
  if (cpf.size() != 11 || cpf.find_first_not_of("0123456789") != std::string::npos) return cpf;
  return cpf.substr(0, 3) + "." + cpf.substr(3, 3) + "." + cpf.substr(6, 3) + "-" + cpf.substr(9, 2);
}

std::string agentText(const std::string& registration, const std::string& cpf, const std::string& name) {
  std::string out;
  // Only the parts that are present appear, joined with " · ". If all three are empty, the text is
  // empty.
  if (!registration.empty()) out += "matrícula " + htmlText(registration);
  if (!cpf.empty()) out += (out.empty() ? "CPF " : " · CPF ") + htmlText(cpfText(cpf));
  if (!name.empty()) out += (out.empty() ? "" : " · ") + htmlText(name);
  return out;
}

// The record(s) a finding is about: "AF — item de folha", one per line.
std::string recordsCell(const std::string& tables) {
  std::string out;
  std::size_t start = 0;
  // The text is the table list that groupFindings joins with ", ". Each name is looked up among
  // the SIM records, and an unknown name is shown as it is. start moves past the two-character
  // separator. After the last name it passes the size, which ends the loop.
  while (start < tables.size()) {
    std::size_t end = tables.find(", ", start);
    if (end == std::string::npos) end = tables.size();
    const std::string table = tables.substr(start, end - start);
    const sim::Record* record = sim::recordOfTable(table);
    out += (out.empty() ? "" : "<br>") +
           (record ? "<strong>" + std::string(record->code) + "</strong> " + htmlText(std::string(record->name))
                   : htmlText(table));
    start = end + 2;
  }
  return out.empty() ? "—" : out;
}

// Who a finding touches: its agents, or its payment group, or the item it names.
std::string whoCell(const Finding& f) {
  std::string out;
  if (f.agentCount() > 0) {
    out += "<ul class=\"agentes\">";
    std::size_t shown = 0;
    // The same rule as the JSON's agents applies: the finding's own agent is listed first only
    // when agentCount exceeds the size of moreAgents.
    if (f.agentCount() > static_cast<long>(f.moreAgents.size())) {
      out += "<li>" + agentText(f.registration, f.cpf, f.name) + "</li>";
      ++shown;
    }
    for (const AgentRef& a : f.moreAgents) {
      // The list is capped at kAgentsShown entries in all, counting the finding's own agent. With
      // the own agent and 149 more, 100 are listed, followed by "e mais 50 agentes".
      if (shown == kAgentsShown) break;
      out += "<li>" + agentText(a.registration, a.cpf, a.name) + "</li>";
      ++shown;
    }
    const long rest = f.agentCount() - static_cast<long>(shown);
    if (rest > 0) out += "<li>e mais " + std::to_string(rest) + (rest == 1 ? " agente" : " agentes") + "</li>";
    out += "</ul>";
    // The count heading is put in front only after the list is built, and only when there is more
    // than one agent.
    if (f.agentCount() > 1) out = "<div>" + std::to_string(f.agentCount()) + " agentes:</div>" + out;
  }
  if (!f.group.empty()) out += "<div>" + htmlText(f.group) + "</div>";
  if (!f.item.empty()) out += "<div>" + htmlText(f.item) + "</div>";
  return out.empty() ? "—" : out;
}

void appendFindings(std::string& out, const std::vector<const Finding*>& rows, const char* cssClass) {
  out += "<table class=\"";
  out += cssClass;
  out += "\">\n<colgroup><col style=\"width:13%\"><col style=\"width:25%\"><col style=\"width:17%\">"
         "<col style=\"width:25%\"><col style=\"width:20%\"></colgroup>\n"
         "<thead><tr><th>Registro</th><th>Agente ou grupo</th><th>Campo e valor</th>"
         "<th>O que está errado</th><th>O que fazer</th></tr></thead>\n<tbody>\n";
  for (const Finding* f : rows) {
    // The code, table and level go into data attributes, so each row can be picked out of the page
    // by what it is about.
    out += "<tr data-codigo=\"" + htmlText(f->code) + "\" data-tabela=\"" + htmlText(f->table) + "\" data-nivel=\"" +
           levelKey(f->level) + "\">";
    out += "<td class=\"registro\">" + recordsCell(f->table) + "</td>";
    out += "<td class=\"quem\">" + whoCell(*f) + "</td>";
    std::string fieldCell = htmlText(f->field);
    // The value goes under the field in bold, on a new line when a field is named. A cell with
    // neither shows a dash.
    if (!f->value.empty()) fieldCell += (fieldCell.empty() ? "" : "<br>") + ("<span class=\"valor\">" + htmlText(f->value) + "</span>");
    out += "<td class=\"campo\">" + (fieldCell.empty() ? std::string("—") : fieldCell) + "</td>";
    out += "<td class=\"problema-texto\">" + htmlText(f->problem);
    if (!f->detail.empty()) out += "<div class=\"detalhe\">" + htmlText(f->detail) + "</div>";
    out += "</td><td class=\"correcao\">" + htmlText(f->fix) + "</td>";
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
  out += "<table class=\"grupos\">\n<colgroup><col style=\"width:7.5%\"><col style=\"width:8.5%\">"
         "<col style=\"width:6.5%\"><col style=\"width:11%\">";
  // The six money columns share the width the first four leave: 7.5 + 8.5 + 6.5 + 11 + 6 × 11.08
  // comes to 99.98 percent.
  for (int c = 0; c < 6; ++c) out += "<col style=\"width:11.08%\">";
  out += "</colgroup>\n<thead><tr><th>Órgão</th><th>Unidade</th><th>Folha</th><th>Emissão</th>"
         "<th>Proventos FP</th><th>Proventos AF</th><th>Deduções FP</th><th>Deduções AF</th>"
         "<th>Extraorç. FP</th><th>Extraorç. AF</th></tr></thead>\n<tbody>\n";
  for (const GroupTotals& g : groups) {
    // A group differs when it does not have exactly one FP row, when it has no AF rows, or when
    // any of the three classes differs by half a cent or more. For example, FP 100,00 against AF
    // 99,99 differs by 0,01, so that row is highlighted.
    bool differs = g.fpRows != 1 || g.afRows == 0;
    for (int c = 0; c < 3; ++c) differs = differs || std::abs(g.fp[c] - g.af[c]) >= 0.005;
    out += differs ? "<tr class=\"difere\">" : "<tr>";
    for (const std::string* v : {&g.organ, &g.unit, &g.payrollType}) out += "<td>" + htmlText(*v) + "</td>";
    out += "<td>" + htmlText(dateText(g.emission)) + "</td>";
    for (int c = 0; c < 3; ++c) {
      // A missing side shows "sem FP" or "sem AF" rather than a zero that would look like a real
      // total.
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
  // forDisplay comes first, so escaping works on the UTF-8 text. An ampersand already in the data
  // is escaped too, so it shows as typed instead of being read as an entity.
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
  // Six characters are read as year then month, so "202401" is shown as "01/2024". Any other
  // length is shown as stored.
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
  // Warnings are added to the result line, but its class, and so its colour, depends only on
  // whether there are problems.
  const long total = result.problems(), warningCount = result.warnings();
  out += "<tr><td>Resultado</td><td class=\"" + std::string(total ? "problema" : "ok") + "\">" +
         (total ? countText(total, "problema a corrigir", "problemas a corrigir") : std::string("nenhum problema")) +
         (warningCount ? "; " + countText(warningCount, "aviso", "avisos") : std::string()) + "</td></tr>\n</table>\n";
  out += "<p class=\"info\">Problema: o tribunal ou a exportação recusaria o registro, ou um valor se perderia. "
         "Aviso: o tribunal verá algo incomum que as regras produzem. Informação: nada que o tribunal note.</p>\n";

  int number = 0;
  for (CheckId check : kAllChecks) {
    std::vector<const Finding*> problems, warnings, information;
    for (const Finding& f : result.findings)
      if (f.check == check)
        (f.level == Level::Problem ? problems : f.level == Level::Warning ? warnings : information).push_back(&f);
    // The section id is the check's key, the same key checkJson files. The numbering continues
    // into the groups section at the end.
    out += "<section id=\"" + checkKey(check) + "\">\n<h2>" + std::to_string(++number) + ". " +
           htmlText(checkTitle(check)) + "</h2>\n";
    // Without the last run's report, the refusals section says it was not checked instead of
    // "Nenhum problema". Its warnings and information tables still follow.
    if (check == CheckId::Refusals && !result.refusalsChecked)
      out += "<p class=\"info\">Não verificado: não havia relatório da última geração.</p>\n";
    else if (problems.empty())
      out += "<p class=\"ok\">Nenhum problema.</p>\n";
    else {
      out += "<p class=\"problema\">" + countText(static_cast<long>(problems.size()), "problema", "problemas") +
             "</p>\n";
      appendFindings(out, problems, "achados");
    }
    if (!warnings.empty()) {
      out += "<h3 class=\"aviso\">" + countText(static_cast<long>(warnings.size()), "aviso", "avisos") +
             ": o que o tribunal verá</h3>\n";
      appendFindings(out, warnings, "avisos");
    }
    if (!information.empty()) {
      out += "<h3>Apenas informação</h3>\n";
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
  // The path's text is the name ReplacingFile is given. Writing and then committing follows the
  // same pattern as the run report.
  sim_export::ReplacingFile out(file, file.string());
  out.write(checkPage(result));
  out.commit();
}

}  // namespace gen::check
