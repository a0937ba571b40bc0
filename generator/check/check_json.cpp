/*
 * Converts a CheckResult into the JSON filed under "check", and reads the refusals back out of a
 * run report. checkJson writes the totals, the counts for every check in kAllChecks and each
 * finding with its agents. refusalsFromReport validates only the structure it needs, and missing
 * text fields default to empty.
 */
#include "check/check_json.h"

#include <stdexcept>

#include "text/text.h"

namespace gen::check {

text::Json checkJson(const CheckResult& result) {
  text::Json j;
  j["competence"] = text::forDisplay(result.competence);
  j["clean"] = result.clean();
  j["problems"] = result.problems();
  j["warnings"] = result.warnings();
  j["refusalsChecked"] = result.refusalsChecked;
  text::Json checks = text::Json::object();
  // Every check gets an entry, even one with no findings, so a reader can rely on every key being
  // present.
  for (CheckId check : kAllChecks)
    checks[checkKey(check)] = {{"problems", result.problems(check)},
                               {"warnings", result.warnings(check)},
                               {"information", result.information(check)}};
  j["checks"] = checks;
  text::Json findings = text::Json::array();
  for (const Finding& f : result.findings) {
    text::Json agents = text::Json::array();
    auto agent = [](const std::string& registration, const std::string& cpf, const std::string& name) {
      return text::Json{{"registration", text::forDisplay(registration)},
                        {"cpf", text::forDisplay(cpf)},
                        {"name", text::forDisplay(name)}};
    };
    // The finding's own registration, CPF and name join the list only when agentCount is larger
    // than the size of moreAgents. Otherwise the list is moreAgents alone. The page uses the same
    // test.
    if (f.agentCount() > static_cast<long>(f.moreAgents.size())) agents.push_back(agent(f.registration, f.cpf, f.name));
    for (const AgentRef& a : f.moreAgents) agents.push_back(agent(a.registration, a.cpf, a.name));
    // Information is also given as a boolean beside the level key, so a reader can filter it out
    // without knowing the level names.
    findings.push_back({{"check", checkKey(f.check)},
                        {"code", f.code},
                        {"level", levelKey(f.level)},
                        {"information", f.level == Level::Information},
                        {"table", text::forDisplay(f.table)},
                        {"registration", text::forDisplay(f.registration)},
                        {"cpf", text::forDisplay(f.cpf)},
                        {"name", text::forDisplay(f.name)},
                        {"agents", agents},
                        {"group", text::forDisplay(f.group)},
                        {"field", text::forDisplay(f.field)},
                        {"item", text::forDisplay(f.item)},
                        {"value", text::forDisplay(f.value)},
                        {"problem", text::forDisplay(f.problem)},
                        {"fix", text::forDisplay(f.fix)},
                        {"detail", text::forDisplay(f.detail)}});
  }
  j["findings"] = findings;
  return j;
}

std::vector<Refusal> refusalsFromReport(std::string_view reportText) {
  // The non-throwing parse marks bad text as discarded instead of raising. The check below then
  // reports it with the program's own bilingual message.
  text::Json j = text::Json::parse(reportText.begin(), reportText.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object())
    throw std::runtime_error("o relatório da geração não é um JSON válido / the run report is not valid JSON");
  auto refusals = j.find("refusals");
  if (refusals == j.end() || !refusals->is_array())
    throw std::runtime_error("o relatório da geração não tem a lista \"refusals\" / the run report has no refusals");
  std::vector<Refusal> out;
  for (const text::Json& r : *refusals) {
    // Only the table must be a string. Subject, reason and explanation fall back to empty when
    // they are absent.
    if (!r.is_object() || !r.value("table", text::Json()).is_string())
      throw std::runtime_error("recusa sem tabela no relatório da geração / a refusal without its table");
    // A report of an earlier version has no explanation: empty.
    out.push_back({r.value("table", ""), r.value("subject", ""), r.value("reason", ""), r.value("explanation", "")});
  }
  return out;
}

}  // namespace gen::check
