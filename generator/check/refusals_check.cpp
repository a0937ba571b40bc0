// What the last run refused: every refusal that lost a row (the run's report keeps
// apart the repeated keys the rules expect), with what to fix in the payroll.
#include "checks.h"
#include "text.h"

namespace gen::check {

namespace {

bool mentions(const std::string& reason, std::string_view what) {
  return text::asciiUpper(reason).find(text::asciiUpper(what)) != std::string::npos;
}

std::string lostRecord(const std::string& table) {
  if (table == "SIMAP") return "o registro do agente público (AP)";
  if (table == "SIMDS") return "o registro de desligamento (DS)";
  if (table == "SIMIR") return "o item de remuneração (IR)";
  if (table == "SIMCR") return "a concessão (CR)";
  if (table == "SIMFP") return "os totais da folha (FP)";
  if (table == "SIMAF") return "o item de folha (AF)";
  if (table == "SIMBS") return "o benefício (BS)";
  if (table == "SIMPN") return "o pensionista (PN)";
  return "a linha de " + table;
}

std::string whatToFix(const std::string& reason) {
  if (mentions(reason, "truncation") || mentions(reason, "string right"))
    return "Um valor é mais longo que o campo da tabela: abrevie-o no cadastro da folha e gere o mês de novo.";
  if (mentions(reason, "null") || mentions(reason, "validation error"))
    return "Falta um valor obrigatório: preencha-o no cadastro da folha e gere o mês de novo.";
  if (mentions(reason, "conversion") || mentions(reason, "date"))
    return "Um valor não é uma data ou um número válido: corrija-o no cadastro da folha e gere o mês de novo.";
  return "Leia o motivo dado pelo banco de dados, corrija o cadastro da folha e gere o mês de novo; se não for "
         "um dado da folha, chame o suporte.";
}

}  // namespace

void checkRefusals(const std::vector<Refusal>& refusals, CheckResult& result) {
  for (const Refusal& r : refusals) {
    Finding f;
    f.check = CheckId::Refusals;
    f.code = "row-refused";
    f.table = r.table;
    f.item = r.subject;
    f.value = r.reason;
    f.problem = "A geração perdeu " + lostRecord(r.table) + ": o banco de dados recusou a gravação.";
    f.fix = whatToFix(r.reason);
    result.findings.push_back(std::move(f));
  }
}

}  // namespace gen::check
