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

// The column a refusal's explanation names ("SIMAP, coluna NOMEMAE: ..."), or the
// database's reason ("validation error for column DTCONCESSAO"); empty when neither says.
std::string refusedColumn(const Refusal& r) {
  for (const std::string* text : {&r.explanation, &r.reason}) {
    const std::string upper = text::asciiUpper(*text);
    for (std::string_view label : {"COLUNA ", "COLUMN "}) {
      std::size_t at = upper.find(label);
      if (at == std::string::npos) continue;
      at += label.size();
      while (at < upper.size() && (upper[at] == '"' || upper[at] == ' ')) ++at;
      std::size_t end = at;
      while (end < upper.size() && (std::isalnum(static_cast<unsigned char>(upper[end])) || upper[end] == '_')) ++end;
      // "SIMAP.NOMEMAE": the column after the table's name.
      std::string column = upper.substr(at, end - at);
      if (end < upper.size() && upper[end] == '.') {
        std::size_t next = end + 1;
        while (next < upper.size() && (std::isalnum(static_cast<unsigned char>(upper[next])) || upper[next] == '_')) ++next;
        column = upper.substr(end + 1, next - end - 1);
      }
      if (!column.empty()) return column;
    }
  }
  return {};
}

std::string whatToFix(const std::string& reason, const std::string& column) {
  const sim::ColumnInfo* info = column.empty() ? nullptr : sim::columnInfo(column);
  const std::string where = inSource(info ? info->source : std::string_view("o cadastro da folha"));
  if (mentions(reason, "truncation") || mentions(reason, "string right")) {
    if (column == "CDITEMREMU")
      return "O código do item é mais longo que o campo: dê ao evento um código TCM que caiba, na tabela de "
             "eventos da folha, e gere o mês de novo.";
    return "Um valor é mais longo que o campo da tabela: abrevie-o " + where + " e gere o mês de novo.";
  }
  if (mentions(reason, "null") || mentions(reason, "validation error"))
    return "Falta um valor obrigatório: preencha-o " + where + " e gere o mês de novo.";
  if (mentions(reason, "conversion") || mentions(reason, "date"))
    return "Um valor não é uma data ou um número válido: corrija-o " + where + " e gere o mês de novo.";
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

// The run's explanation of a value refused in a column ("SIMAF, coluna CDITEMREMU: o
// valor \"21234\" tem 5 caracteres e a coluna aceita 4. Corrija-o ..."), told without
// the table's and the column's names and the advice (the page has its own columns
// for them), and its value: "o valor tem 5 caracteres e o campo aceita 4.", "21234".
// Empty text when the explanation is not of that form.
struct ColumnExplanation {
  std::string text, value;
};

ColumnExplanation explained(const std::string& explanation) {
  const std::size_t column = explanation.find(", coluna ");
  if (column == std::string::npos) return {};
  const std::size_t colon = explanation.find(": ", column);
  if (colon == std::string::npos) return {};
  std::string rest = explanation.substr(colon + 2);
  if (const std::size_t advice = rest.find(" Corrija"); advice != std::string::npos) rest.resize(advice);
  ColumnExplanation out;
  const std::size_t open = rest.find("o valor \"");
  if (open != std::string::npos) {
    const std::size_t close = rest.find("\" ", open + 9);
    if (close != std::string::npos) {
      out.value = rest.substr(open + 9, close - open - 9);
      rest = rest.substr(0, open) + "o valor " + rest.substr(close + 2);
    }
  }
  for (std::size_t at = rest.find("a coluna"); at != std::string::npos; at = rest.find("a coluna", at))
    rest.replace(at, 8, "o campo");
  out.text = rest;
  return out;
}

}  // namespace

void checkRefusals(const std::vector<Refusal>& refusals, CheckResult& result) {
  for (const Refusal& r : refusals) {
    Finding f;
    f.check = CheckId::Refusals;
    f.code = "row-refused";
    f.table = r.table;
    f.registration = wordAfter(r.subject, "MATR");
    f.cpf = wordAfter(r.subject, "CPF");
    // What the subject tells beyond the agent (an item, a group): kept as it is.
    if (f.registration.empty() && f.cpf.empty()) f.item = r.subject;
    const std::string column = refusedColumn(r);
    if (!column.empty()) f.field = sim::columnLabel(column);
    f.detail = r.reason;
    f.problem = "A geração não gravou o registro: o banco de dados recusou a gravação.";
    const ColumnExplanation told = explained(r.explanation);
    if (!told.text.empty()) {
      f.value = told.value;
      f.problem = "A geração não gravou o registro: " + told.text;
    } else if (!r.explanation.empty()) {
      f.problem += " " + r.explanation;
    }
    f.fix = whatToFix(r.reason, column);
    result.findings.push_back(std::move(f));
  }
}

}  // namespace gen::check
