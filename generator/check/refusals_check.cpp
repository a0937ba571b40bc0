// What the last run refused: every refusal that lost a row (the run's report keeps
// apart the repeated keys the rules expect), with what to fix in the payroll.
#include <cctype>

#include "check/checks.h"
#include "sim/sim_records.h"
#include "text/text.h"

namespace gen::check {

namespace {

bool mentions(const std::string& reason, std::string_view what) {
  return text::asciiUpper(reason).find(text::asciiUpper(what)) != std::string::npos;
}

std::string lostRecord(const std::string& table) {
  if (const sim::Record* record = sim::recordOfTable(table)) return std::string(record->label);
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

// The word after a label in the refusal's subject ("MATRICULA 000010 CPF 1245...",
// "matrícula 000049, CPF ..."): the label compared without regard to ASCII case and
// to what follows its first four letters; empty when the subject does not say.
std::string wordAfter(const std::string& subject, std::string_view label) {
  const std::string upper = text::asciiUpper(subject);
  for (std::size_t at = upper.find(label); at != std::string::npos; at = upper.find(label, at + 1)) {
    if (at > 0 && std::isalnum(static_cast<unsigned char>(upper[at - 1]))) continue;
    std::size_t i = at + label.size();
    while (i < subject.size() && subject[i] != ' ' && subject[i] != ':') ++i;  // "MATRÍCULA", "MATRICULA"
    while (i < subject.size() && (subject[i] == ' ' || subject[i] == ':')) ++i;
    std::size_t end = i;
    while (end < subject.size() && std::isalnum(static_cast<unsigned char>(subject[end]))) ++end;
    if (end > i) return subject.substr(i, end - i);
  }
  return {};
}

}  // namespace

void checkRefusals(const std::vector<Refusal>& refusals, CheckResult& result) {
  for (const Refusal& r : refusals) {
    Finding f;
    f.check = CheckId::Refusals;
    f.code = "row-refused";
    f.table = r.table;
    f.item = r.subject;
    f.registration = wordAfter(r.subject, "MATR");
    f.cpf = wordAfter(r.subject, "CPF");
    f.value = r.reason;
    f.problem = "A geração perdeu " + lostRecord(r.table) + ": o banco de dados recusou a gravação.";
    if (!r.explanation.empty()) f.problem += " " + r.explanation;
    f.fix = whatToFix(r.reason);
    result.findings.push_back(std::move(f));
  }
}

}  // namespace gen::check
