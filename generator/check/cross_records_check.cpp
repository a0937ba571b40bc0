// Cross-records: the rows of every record that names an agent (AF, CR, DS, BS, PN)
// against the AP rows of their agents, each CR row against its AF item, each AF item
// code against the month's IR list; fed the rows of those tables by the values pass,
// which fetches them anyway.
#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "check/checks.h"
#include "fb/statement.h"
#include "sim/agent_key.h"
#include "text/text.h"

namespace gen::check {

namespace {

// The columns read of each table, in the order row() takes them: the agent key (organ,
// unit, CPF, form of entry, bond, act), then the item code (AF, CR), then the AF
// registration and payroll type.
std::vector<std::string_view> columnsRead(std::string_view table) {
  if (table == "SIMIR") return {"CDITEMREMU"};
  std::vector<std::string_view> columns(sim::kAgentKeyColumns.begin(), sim::kAgentKeyColumns.end());
  if (table == "SIMAF" || table == "SIMCR") columns.push_back("CDITEMREMU");
  if (table == "SIMAF") {
    columns.push_back("MATRICULA");
    columns.push_back("TPFOPAGAME");
  }
  return columns;
}

// An item number the IR list is not derived for: the rules file it in AF as it comes
// (not three digits after the body's type), so the court's list cannot carry it.
bool allowedWithoutIr(const std::string& itemCode) {
  if (itemCode.size() != 4) return true;
  for (std::size_t i = 1; i < 4; ++i)
    if (itemCode[i] < '0' || itemCode[i] > '9') return true;
  return false;
}

}  // namespace

CrossRecords::CrossRecords(db::Connection& sim, const AgentIndex& agents) : sim_(sim), agents_(agents) {}

std::vector<std::string_view> CrossRecords::tables() const {
  return {"SIMAF", "SIMCR", "SIMDS", "SIMBS", "SIMPN", "SIMIR"};
}

void CrossRecords::beginTable(std::string_view table, const db::Statement& rows) {
  columns_.clear();
  std::string names;  // as a statement of its own would name them
  for (std::string_view name : columnsRead(table)) {
    columns_.push_back(rows.columnIndex(name));
    names += (names.empty() ? "" : ", ") + std::string(name);
  }
  for (int index : columns_)
    if (index < 0) {
      // A body whose table lacks a column: the database says which, as it would have
      // to a statement naming it, and the check stops as it would have.
      db::Statement naming(sim_, "select " + names + " from " + std::string(table));
      throw std::runtime_error("the check's read of " + std::string(table) + " lacks a column");
    }
  if (table != "SIMIR") std::copy_n(columns_.begin(), keyColumns_.size(), keyColumns_.begin());
}

void CrossRecords::row(std::string_view table, const db::Statement& rows) {
  auto column = [&](std::size_t i) { return text::trimRight(rows.asText(columns_[i])); };
  if (table == "SIMIR") {
    irCodes_.insert(column(0));
    return;
  }
  const std::string key = sim::agentKeyOf(rows, keyColumns_).text();
  const bool items = table == "SIMAF" || table == "SIMCR";
  const std::string item = items ? column(6) : std::string();

  if (table == "SIMAF") {
    // AF rows: their agents, and their (agent, item) pairs for the CR rows.
    afItems_.insert(key + item);
    afCodes_[item]++;
  }
  auto known = agents_.find(key);
  if (known == agents_.end()) {
    // One finding per agent and record, whatever the number of its rows.
    auto [it, added] = missingAgents_.try_emplace(std::string(table) + "|" + key);
    Finding& f = it->second;
    if (added) {
      f.code = "agent-without-ap";
      f.table = std::string(table);
      f.registration = table == "SIMAF" ? column(7) : std::string();
      f.cpf = column(2);
      f.field = "vínculo e ato de nomeação";
      f.value = "vínculo " + column(4) + ", ato " + column(5) + ", órgão " + column(0) + ", unidade " + column(1);
      f.problem = "O agente é nomeado nestes registros mas não tem registro de agente público (AP) no mês com o "
                  "mesmo órgão, unidade, CPF, forma de ingresso, vínculo e ato: o tribunal os recusa.";
      f.fix = "Confira o cadastro do servidor na folha (CPF, vínculo, ato de nomeação, órgão e unidade) e gere o "
              "mês de novo substituindo o que está gravado.";
    }
    if (table == "SIMAF") {
      const std::string type = text::trim(column(8));
      bool& main = inMainPayroll_[it->first];
      main = main || type.empty() || type.back() == 'N';
    }
  }
  if (table != "SIMCR") return;

  // CR rows (after every AF row): their AF items.
  if (!afItems_.count(key + item)) {
    Finding f;
    f.table = "SIMCR";
    f.cpf = column(2);
    f.item = item;
    if (known != agents_.end()) {
      f.registration = known->second.registration;
      f.name = known->second.name;
    }
    f.code = "cr-without-af-item";
    f.field = "código do item";
    f.value = item;
    f.problem = "A concessão (CR) não tem o item correspondente nos itens de folha (AF) do agente.";
    f.fix = "Confira se o evento foi pago ao servidor no mês; depois gere o mês de novo substituindo o que está "
            "gravado (Substituir na janela, --replace-month sem janela).";
    crFindings_.push_back(std::move(f));
  }
}

std::vector<Finding> CrossRecords::findings() {
  std::vector<Finding> out;
  auto add = [&](Finding f) {
    f.check = CheckId::CrossRecords;
    out.push_back(std::move(f));
  };
  for (auto& [key, f] : missingAgents_) {
    // An agent's rows of other records go with its AF rows: "SIMCR|key" -> "SIMAF|key".
    const std::string afKey = "SIMAF" + key.substr(key.find('|'));
    if (auto main = inMainPayroll_.find(afKey); main != inMainPayroll_.end() && !main->second) {
      // Paid only in an extra payroll, not active in the month's own: the rules file
      // AP rows for the agents of the main payroll only.
      f.code = "af-extra-payroll-without-ap";
      f.level = Level::Warning;
      f.problem = "O tribunal receberá estes registros de um agente pago só em folha extra, sem registro de agente "
                  "público (AP) no mês: as regras enviam o AP apenas dos agentes ativos na folha do mês.";
      f.fix = "Nada na folha do mês muda isto enquanto o agente não estiver ativo nela; gerar o mês de novo não "
              "ajuda. Confira apenas se o pagamento na folha extra é devido.";
    }
    add(std::move(f));
  }
  for (Finding& f : crFindings_) add(std::move(f));

  // AF item codes against the month's IR list.
  for (const auto& [code, rows] : afCodes_) {
    if (irCodes_.count(code)) continue;
    Finding f;
    f.table = "SIMAF";
    f.field = "código do item";
    f.value = code;
    f.item = std::to_string(rows) + (rows == 1 ? " linha AF" : " linhas AF");
    if (allowedWithoutIr(code)) {
      f.code = "af-item-without-ir-allowed";
      f.level = Level::Warning;
      f.problem =
          "O tribunal receberá itens de folha (AF) com um código de item que não está na lista de itens de "
          "remuneração (IR) do mês: as regras o enviam como o evento o dá, sem três algarismos após o tipo do "
          "órgão, e não o listam no IR.";
      f.fix = "Se o tribunal não conhece o código, dê ao evento um código TCM de três algarismos na tabela de "
              "eventos da folha e gere o mês de novo; se já o conhece, nada a corrigir.";
    } else {
      f.code = "af-item-without-ir";
      f.problem = "O código de item dos itens de folha (AF) não tem registro de item de remuneração (IR) no mês: "
                  "o tribunal recusa os itens.";
      f.fix = "Confira o evento na tabela de eventos da folha (ativo, código TCM) e gere o mês de novo substituindo "
              "o que está gravado.";
    }
    add(std::move(f));
  }
  return out;
}

}  // namespace gen::check
