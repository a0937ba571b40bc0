// The stored month as a whole: whether the month has rows where the payroll has
// agents, whether it has the records no filed month is without, and which runs the
// journal says its rows come from. A month left by a stopped run, or made of runs
// added together, is a problem however well its rows agree with each other: its
// totals are built on what those runs stored.
#include <cstdio>

#include "check/checks.h"
#include "run/run_journal.h"
#include "run/stored_month.h"
#include "text/text.h"

namespace gen::check {

namespace {

// The advice of every stored-month finding: the run's own way to file the month again,
// never a deletion by hand (which would leave the benefit marks of the month set).
const char* const kGenerateAgain =
    "Gere o mês de novo substituindo o que está gravado: na janela, escolha Substituir; sem janela, use "
    "--replace-month. A substituição apaga as linhas da competência e as marcas dos benefícios numa só transação.";

std::string when(const db::DateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d", t.day, t.month, t.year, t.hour, t.minute);
  return buf;
}

// "geração de 14/12/2026 10:31 (interrompida, somada às linhas já gravadas, 120 linhas)".
std::string describeRun(const JournalEntry& e) {
  std::string out = "geração de " + when(e.started) + " (" + journalOutcomeText(e.outcome) + ", " +
                    journalActionText(e.action) + ", " + std::to_string(e.written) +
                    (e.written == 1 ? " linha gravada" : " linhas gravadas");
  if (!e.message.empty()) out += ": " + e.message;
  return out + ")";
}

long rowsOf(const StoredMonth& stored, const std::string& table) {
  for (const auto& [name, count] : stored.rows)
    if (name == table) return count;
  return 0;
}

}  // namespace

void checkStoredMonth(db::Connection& sim, const std::string& am, std::optional<long long> payrollAgents,
                      CheckResult& result) {
  auto finding = [&](std::string code, std::string value, std::string problem, bool information = false) {
    Finding f;
    f.check = CheckId::StoredMonth;
    f.code = std::move(code);
    f.level = information ? Level::Information : Level::Problem;
    f.value = std::move(value);
    f.problem = std::move(problem);
    f.fix = information ? std::string() : kGenerateAgain;
    result.findings.push_back(std::move(f));
  };
  const StoredMonth stored = countStoredMonth(sim, am);
  const std::vector<JournalEntry> journal = readJournal(sim, am);
  const std::vector<JournalEntry> runs = storedMonthRuns(journal);

  if (stored.total() == 0) {
    long written = 0;
    for (const JournalEntry& e : runs) written += e.written;
    if (written > 0) {
      finding("month-rows-gone", std::to_string(written) + " linhas gravadas",
              "As tabelas do S.I.M não têm nenhuma linha da competência, mas o registro de execuções diz que a " +
                  describeRun(runs.back()) + " gravou linhas: elas foram apagadas depois da geração.");
    } else if (payrollAgents && *payrollAgents > 0) {
      finding("month-not-generated", std::to_string(*payrollAgents) + " agentes na folha",
              "As tabelas do S.I.M não têm nenhuma linha da competência, mas a folha tem " +
                  std::to_string(*payrollAgents) + " agentes a enviar ao tribunal: o mês não foi gerado.");
    }
    return;
  }
  if (rowsOf(stored, "SIMAP") > 0) {
    std::string missing;
    for (const char* table : {"SIMAF", "SIMFP"})
      if (rowsOf(stored, table) == 0) missing += std::string(missing.empty() ? "" : " e ") + table;
    if (!missing.empty())
      finding("month-incomplete", missing + " sem linhas",
              "A competência tem agentes (AP) mas nenhuma linha em " + missing +
                  ": o mês gravado está incompleto e o tribunal o recusaria.");
  }
  if (journal.empty()) {
    finding("month-without-journal", "",
            "As linhas da competência foram gravadas sem registro de execuções (por uma versão anterior do gerador): "
            "não é possível dizer se vieram de uma geração completa.",
            true);
    return;
  }
  for (const JournalEntry& e : runs)
    if (e.outcome != JournalOutcome::Completed)
      finding("month-from-stopped-run", when(e.started),
              "As linhas gravadas da competência vêm de uma geração que não terminou: " + describeRun(e) +
                  ". O mês está incompleto.");
  if (runs.size() > 1) {
    std::string list;
    for (const JournalEntry& e : runs) list += (list.empty() ? "" : "; ") + describeRun(e);
    finding("month-runs-added", std::to_string(runs.size()) + " gerações",
            "As linhas gravadas da competência são a soma de " + std::to_string(runs.size()) +
                " gerações: " + list + ". Os valores dos itens e os totais (FP) foram somados e não são os da folha.");
  }
}

}  // namespace gen::check
