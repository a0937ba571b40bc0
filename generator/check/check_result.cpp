/*
 * Turns the check and level enums into titles and keys, counts findings by level, merges findings
 * of one cause, and builds the plain-text summary for standard output. Counts are taken over the
 * findings as they stand, so running groupFindings first makes one cause count once. summaryText
 * reads the counts check by check, then lists the findings level by level, each reduced to one
 * line.
 */
#include "check/check_result.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "sim/sim_records.h"
#include "text/text.h"

namespace gen::check {

std::string checkTitle(CheckId check) {
  switch (check) {
    case CheckId::StoredMonth:
      return "O mês gravado e as gerações que o gravaram";
    case CheckId::Totals:
      return "Totais da folha (FP) e itens (AF)";
    case CheckId::CrossRecords:
      return "Registros cruzados (AP com AF, CR, DS, BS, PN; AF com IR)";
    case CheckId::Values:
      return "Valores que o tribunal valida";
    case CheckId::Refusals:
      return "Recusas da última geração";
  }
  // Reached only for a value outside the enum's named ones, which then gets an empty string.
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

std::string levelName(Level level) {
  switch (level) {
    case Level::Problem:
      return "problema";
    case Level::Warning:
      return "aviso";
    case Level::Information:
      return "informação";
  }
  return {};
}

std::string levelKey(Level level) {
  switch (level) {
    case Level::Problem:
      return "problem";
    case Level::Warning:
      return "warning";
    case Level::Information:
      return "information";
  }
  return {};
}

long Finding::agentCount() const {
  // The first agent counts when any one of registration, CPF or name is set: a CPF alone gives 1
  // plus moreAgents.size().
  const bool first = !registration.empty() || !cpf.empty() || !name.empty();
  return (first ? 1 : 0) + static_cast<long>(moreAgents.size());
}

namespace {

// A null check counts the level over all checks, as problems() and warnings() without an argument
// do.
long countOf(const std::vector<Finding>& findings, Level level, const CheckId* check) {
  return static_cast<long>(std::count_if(findings.begin(), findings.end(), [&](const Finding& f) {
    return f.level == level && (!check || f.check == *check);
  }));
}

// "AF (item de folha)", "AF, CR": the records a finding's tables are.
std::string recordsText(const std::string& tables) {
  // Splits on ", ". For "SIMAF, SIMCR" the first piece ends at 5 and start jumps to 7; the second
  // ends at the size, 12; then start 14 ends the loop. A table with no record keeps its own name.
  std::string out;
  std::size_t start = 0;
  int count = 0;
  std::string named;
  while (start <= tables.size()) {
    std::size_t end = tables.find(", ", start);
    if (end == std::string::npos) end = tables.size();
    const std::string table = tables.substr(start, end - start);
    if (!table.empty()) {
      const sim::Record* record = sim::recordOfTable(table);
      out += (out.empty() ? "" : ", ") + (record ? std::string(record->code) : table);
      if (record) named = std::string(record->code) + " (" + std::string(record->name) + ")";
      ++count;
    }
    start = end + 2;
  }
  // named holds only the last known record, so it is used only when there is exactly one table. An
  // empty text gives an empty result.
  return count == 1 && !named.empty() ? named : out;
}

}  // namespace

std::string dateText(const std::string& stored) {
  auto digits = [&] { return std::all_of(stored.begin(), stored.end(), [](char c) { return c >= '0' && c <= '9'; }); };
  // Only all-digit texts of exactly 8 or 6 characters are reordered; "2024-03-01" or an empty text
  // comes back as it is.
  if (stored.size() == 8 && digits()) return stored.substr(6, 2) + "/" + stored.substr(4, 2) + "/" + stored.substr(0, 4);
  if (stored.size() == 6 && digits()) return stored.substr(4, 2) + "/" + stored.substr(0, 4);
  return stored;
}

void groupFindings(std::vector<Finding>& findings) {
  using Key = std::tuple<CheckId, std::string, Level, std::string, std::string, std::string, std::string, std::string,
                         std::string>;
  std::map<Key, std::size_t> first;  // -> index in out
  std::vector<Finding> out;
  out.reserve(findings.size());
  for (Finding& f : findings) {
    // Table and agent fields stay out of the key, so rows of other tables or agents with the same
    // cause merge. The payment group is in the key, so each group keeps its own finding.
    Key key{f.check, f.code, f.level, f.field, f.value, f.item, f.group, f.problem, f.fix};
    // The first finding of a key keeps its slot in out, so merged findings stay in the order first
    // found.
    auto [it, added] = first.try_emplace(std::move(key), out.size());
    if (added) {
      out.push_back(std::move(f));
      continue;
    }
    Finding& into = out[it->second];
    // A table already named in into.table is not added again; any other is appended after ", ".
    if (into.table.find(f.table) == std::string::npos) into.table += (into.table.empty() ? "" : ", ") + f.table;
    AgentRef agent{f.registration, f.cpf, f.name};
    // Two agents are the same when the CPF is equal and the registrations are equal or one of them
    // is empty, so {"", "111"} matches {"0001", "111"}.
    auto known = [&](const AgentRef& a) {
      return (a.cpf == agent.cpf && a.registration == agent.registration) ||
             (a.cpf == agent.cpf && (a.registration.empty() || agent.registration.empty()));
    };
    const AgentRef firstAgent{into.registration, into.cpf, into.name};
    // A row with neither CPF nor registration adds only its table.
    if (agent.cpf.empty() && agent.registration.empty()) continue;
    // A row of the first agent only fills in that agent's missing name or registration.
    if (known(firstAgent)) {
      if (into.name.empty()) into.name = agent.name;
      if (into.registration.empty()) into.registration = agent.registration;
      continue;
    }
    auto other = std::find_if(into.moreAgents.begin(), into.moreAgents.end(), known);
    if (other == into.moreAgents.end())
      into.moreAgents.push_back(std::move(agent));
    else {
      if (other->name.empty()) other->name = agent.name;
      if (other->registration.empty()) other->registration = agent.registration;
    }
    // The merged row's own further agents are appended as they come, without the matching above.
    if (f.moreAgents.size()) into.moreAgents.insert(into.moreAgents.end(), f.moreAgents.begin(), f.moreAgents.end());
  }
  findings = std::move(out);
}

long CheckResult::problems(CheckId check) const { return countOf(findings, Level::Problem, &check); }
long CheckResult::warnings(CheckId check) const { return countOf(findings, Level::Warning, &check); }
long CheckResult::information(CheckId check) const { return countOf(findings, Level::Information, &check); }
long CheckResult::problems() const { return countOf(findings, Level::Problem, nullptr); }
long CheckResult::warnings() const { return countOf(findings, Level::Warning, nullptr); }

std::string summaryText(const CheckResult& result, std::size_t lines) {
  std::string out = "Verificação do mês " + result.competence + " / month check:\n";
  auto count = [](long n, const char* one, const char* many) { return std::to_string(n) + (n == 1 ? one : many); };
  for (CheckId check : kAllChecks) {
    std::string line = "  " + checkKey(check) + ": ";
    // Pads the label to 18 characters so the counts line up: "  cross-records: " is 17 and gets
    // one blank.
    line.resize(std::max<std::size_t>(line.size(), 18), ' ');
    const long problems = result.problems(check), warnings = result.warnings(check);
    // Refusals without a run report say so instead of "ok", whatever the counts are.
    if (check == CheckId::Refusals && !result.refusalsChecked)
      line += "não verificado (sem relatório da geração) / not checked";
    else if (problems == 0 && warnings == 0)
      line += "ok";
    else if (problems == 0)
      line += count(warnings, " aviso", " avisos");
    else
      line += count(problems, " problema", " problemas") + (warnings ? ", " + count(warnings, " aviso", " avisos") : "");
    // The information count is only added in brackets, even after "ok".
    if (const long info = result.information(check); info > 0) line += " (" + count(info, " informação)", " informações)");
    out += line + "\n";
  }
  const long total = result.problems(), warnings = result.warnings();
  out += total == 0 ? "  nenhum problema / no problem" : "  total: " + count(total, " problema", " problemas");
  if (warnings) out += ", " + count(warnings, " aviso", " avisos");
  out += "\n";

  // The findings, problems first, then warnings, then information.
  std::vector<const Finding*> listed;
  for (Level level : {Level::Problem, Level::Warning, Level::Information})
    for (const Finding& f : result.findings)
      if (f.level == level) listed.push_back(&f);
  std::size_t shown = 0;
  for (const Finding* f : listed) {
    if (shown == lines) break;
    ++shown;
    std::string line = "  [" + levelName(f->level) + "] " + (f->table.empty() ? checkKey(f->check) : recordsText(f->table));
    if (!f->registration.empty() || !f->cpf.empty() || !f->name.empty()) {
      // Uses registration and CPF when there is a registration, else the CPF alone. Database
      // values pass through text::forDisplay before joining the line.
      std::string who = f->registration.empty() ? f->cpf : f->registration + " " + f->cpf;
      if (!f->name.empty()) who += " " + f->name;
      line += " · " + text::forDisplay(who);
      if (!f->moreAgents.empty()) line += " (e mais " + count(static_cast<long>(f->moreAgents.size()), " agente)", " agentes)");
    } else if (!f->group.empty()) {
      line += " · " + text::forDisplay(f->group);
    }
    if (!f->field.empty() || !f->value.empty() || !f->item.empty()) {
      std::string what = f->field;
      if (!f->value.empty()) what += (what.empty() ? "" : " ") + text::forDisplay(f->value);
      if (!f->item.empty()) what += (what.empty() ? "" : " ") + ("(" + text::forDisplay(f->item) + ")");
      line += " · " + what;
    }
    // The fix is shown when there is one, else the problem. Any line break in the text becomes a
    // blank, so each finding stays on one output line.
    line += " — " + text::forDisplay(f->fix.empty() ? f->problem : f->fix);
    for (char& c : line)
      if (c == '\n' || c == '\r') c = ' ';
    out += line + "\n";
  }
  if (listed.size() > shown) out += "  e mais " + std::to_string(listed.size() - shown) + " — veja a página\n";
  return out;
}

}  // namespace gen::check
