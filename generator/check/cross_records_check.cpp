// Cross-records: the AF and CR rows against the AP rows of their agents, each CR row
// against its AF item, each AF item code against the month's IR list; fed the rows of
// SIMAF, SIMCR and SIMIR by the values pass, which fetches them anyway.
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
// unit, CPF, form of entry, bond, act), then the item code, then the AF registration.
std::vector<std::string_view> columnsRead(std::string_view table) {
  if (table == "SIMIR") return {"CDITEMREMU"};
  std::vector<std::string_view> columns(sim::kAgentKeyColumns.begin(), sim::kAgentKeyColumns.end());
  columns.push_back("CDITEMREMU");
  if (table == "SIMAF") columns.push_back("MATRICULA");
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

std::vector<std::string_view> CrossRecords::tables() const { return {"SIMAF", "SIMCR", "SIMIR"}; }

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
  const std::string item = column(6);

  if (table == "SIMAF") {
    // AF rows: their agents, and their (agent, item) pairs for the CR rows.
    afItems_.insert(key + item);
    afCodes_[item]++;
    if (agents_.count(key)) return;
    auto [it, added] = missingAgents_.try_emplace(key);
    Finding& f = it->second;
    if (added) {
      f.code = "af-agent-without-ap";
      f.table = "SIMAF";
      f.registration = column(7);
      f.cpf = column(2);
      f.item = item;
      f.value = "vínculo " + column(4) + ", ato " + column(5);
      f.problem = "O agente tem itens de folha (AF) mas nenhum registro de agente público (AP) no mês.";
      f.fix =
          "Confira o cadastro do servidor na folha (CPF, vínculo, ato de nomeação, órgão e unidade) e gere o "
          "mês de novo.";
    } else if (f.item.size() < 60) {
      f.item += ", " + item;
    }
    return;
  }

  // CR rows (after every AF row): their agents and their AF items.
  auto known = agents_.find(key);
  Finding f;
  f.table = "SIMCR";
  f.cpf = column(2);
  f.item = item;
  if (known != agents_.end()) {
    f.registration = known->second.registration;
    f.name = known->second.name;
  }
  if (known == agents_.end() && reportedCrAgents_.insert(key).second) {
    Finding a = f;
    a.code = "cr-agent-without-ap";
    a.value = "vínculo " + column(4) + ", ato " + column(5);
    a.problem = "O agente tem concessões (CR) mas nenhum registro de agente público (AP) no mês.";
    a.fix = "Confira o cadastro do servidor na folha e gere o mês de novo.";
    crFindings_.push_back(std::move(a));
  }
  if (!afItems_.count(key + item)) {
    f.code = "cr-without-af-item";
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
  for (auto& [key, f] : missingAgents_) add(std::move(f));
  for (Finding& f : crFindings_) add(std::move(f));

  // AF item codes against the month's IR list.
  for (const auto& [code, rows] : afCodes_) {
    if (irCodes_.count(code)) continue;
    Finding f;
    f.table = "SIMAF";
    f.item = code;
    f.value = std::to_string(rows) + (rows == 1 ? " linha AF" : " linhas AF");
    if (allowedWithoutIr(code)) {
      f.code = "af-item-without-ir-allowed";
      f.information = true;
      f.problem =
          "O código de item não tem registro de item de remuneração (IR) no mês; as regras o permitem "
          "(número do item não derivado em três dígitos).";
      f.fix = "Nada a corrigir; confira apenas se o tribunal já conhece o código.";
    } else {
      f.code = "af-item-without-ir";
      f.problem = "O código de item dos itens de folha (AF) não tem registro de item de remuneração (IR) no mês.";
      f.fix = "Confira o evento na tabela de eventos da folha (ativo, código TCM) e gere o mês de novo.";
    }
    add(std::move(f));
  }
  return out;
}

}  // namespace gen::check
