#include "check/check_result.h"

#include <algorithm>

namespace gen::check {

std::string checkTitle(CheckId check) {
  switch (check) {
    case CheckId::StoredMonth:
      return "O mês gravado e as gerações que o gravaram";
    case CheckId::Totals:
      return "Totais da folha (FP) e itens (AF)";
    case CheckId::CrossRecords:
      return "Registros cruzados (AP, AF, CR, IR)";
    case CheckId::Values:
      return "Valores que o tribunal valida";
    case CheckId::Refusals:
      return "Recusas da última geração";
  }
  return {};
}

std::string checkKey(CheckId check) {
  switch (check) {
    case CheckId::StoredMonth:
      return "stored-month";
    case CheckId::Totals:
      return "totals";
    case CheckId::CrossRecords:
      return "cross-records";
    case CheckId::Values:
      return "values";
    case CheckId::Refusals:
      return "refusals";
  }
  return {};
}

long CheckResult::problems(CheckId check) const {
  return static_cast<long>(std::count_if(findings.begin(), findings.end(),
                                         [&](const Finding& f) { return f.check == check && !f.information; }));
}

long CheckResult::information(CheckId check) const {
  return static_cast<long>(std::count_if(findings.begin(), findings.end(),
                                         [&](const Finding& f) { return f.check == check && f.information; }));
}

long CheckResult::problems() const {
  return static_cast<long>(
      std::count_if(findings.begin(), findings.end(), [](const Finding& f) { return !f.information; }));
}

std::string summaryText(const CheckResult& result) {
  std::string out = "Verificação do mês " + result.competence + " / month check:\n";
  for (CheckId check : kAllChecks) {
    std::string line = "  " + checkKey(check) + ": ";
    line.resize(std::max<std::size_t>(line.size(), 18), ' ');
    const long problems = result.problems(check);
    if (check == CheckId::Refusals && !result.refusalsChecked)
      line += "não verificado (sem relatório da geração) / not checked";
    else if (problems == 0)
      line += "ok";
    else
      line += std::to_string(problems) + (problems == 1 ? " problema" : " problemas");
    if (const long info = result.information(check); info > 0)
      line += " (" + std::to_string(info) + (info == 1 ? " informação)" : " informações)");
    out += line + "\n";
  }
  const long total = result.problems();
  out += total == 0 ? "  nenhum problema / no problem\n"
                    : "  total: " + std::to_string(total) + (total == 1 ? " problema" : " problemas") + "\n";
  return out;
}

}  // namespace gen::check
