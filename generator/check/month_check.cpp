#include "check/month_check.h"

#include <ctime>
#include <optional>
#include <set>
#include <string>

#include "check/checks.h"
#include "accounting_files/cds_reader.h"
#include "run/memory_table.h"
#include "run/run_context.h"
#include "text/text.h"

namespace gen::check {

namespace {

std::string now() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &t);  // the same, with Windows' order of arguments
#else
  localtime_r(&t, &local);
#endif
  char buf[32];
  std::strftime(buf, sizeof buf, "%d/%m/%Y %H:%M", &local);
  return buf;
}

// The organ and unit pairs of the accounting program's organs file, when the month is
// generated with it (argument 8 "1" and the file at hand); nullopt otherwise. A file
// that cannot be read stops the check (as it stops the run), with its reason.
std::optional<OrganUnits> accountingOrgans(RunContext& ctx) {
  if (ctx.args().accountingLink() != "1") return std::nullopt;
  const std::string file = ctx.accountingFile(".220");
  if (!ctx.files().hasReadableFile(file)) return std::nullopt;
  const MemoryTable table = MemoryTable::fromDataset(cds::readFile(ctx.files().drives().resolve(file)));
  const int organ = table.column("CDORGAO"), unit = table.column("CDUNIDADE");
  OrganUnits out;
  for (std::size_t row = 0; row < table.rowCount(); ++row)
    out.emplace(text::trim(table.text(row, organ)), text::trim(table.text(row, unit)));
  return out;
}

// An agent whose rows have no AP because the last run's AP row of the agent was
// refused: the finding says so, and the fix is the refusal's.
void linkRefusedAgents(CheckResult& result) {
  std::set<std::string> refusedAp;  // CPFs
  for (const Finding& f : result.findings)
    if (f.check == CheckId::Refusals && f.table == "SIMAP" && !f.cpf.empty()) refusedAp.insert(f.cpf);
  if (refusedAp.empty()) return;
  for (Finding& f : result.findings)
    if (f.check == CheckId::CrossRecords && f.level == Level::Problem && f.code.find("without-ap") != std::string::npos &&
        refusedAp.count(f.cpf)) {
      f.problem += " O registro de agente público (AP) deste agente foi recusado na última geração (veja as recusas).";
      f.fix = "Corrija o que a recusa do registro AP do agente aponta (seção de recusas) e gere o mês de novo "
              "substituindo o que está gravado.";
    }
}

}  // namespace

CheckResult checkMonth(RunContext& ctx, const std::optional<std::vector<Refusal>>& lastRunRefusals,
                       std::optional<long long> payrollAgents) {
  CheckResult result;
  result.competence = ctx.args().competence().am();
  result.bodyName = ctx.clientName();
  result.checkedAt = now();
  db::Connection& sim = ctx.sim();
  checkStoredMonth(sim, result.competence, payrollAgents, result);
  const AgentIndex agents = loadAgents(sim, result.competence);
  checkTotals(sim, result.competence, result);
  // The cross-records check reads its tables in the values pass; its findings come first.
  CrossRecords cross(sim, agents);
  CheckResult values;
  const std::optional<OrganUnits> organs = accountingOrgans(ctx);
  checkValues(sim, ctx.args().competence(), ctx.args().codTCM(), organs ? &*organs : nullptr, agents, values, &cross);
  for (Finding& f : cross.findings()) result.findings.push_back(std::move(f));
  for (Finding& f : values.findings) result.findings.push_back(std::move(f));
  if (lastRunRefusals) {
    result.refusalsChecked = true;
    checkRefusals(*lastRunRefusals, result);
    linkRefusedAgents(result);
  }
  groupFindings(result.findings);
  return result;
}

}  // namespace gen::check
