// Cross-records: the AF and CR rows against the AP rows of their agents, each CR row
// against its AF item, each AF item code against the month's IR list.
#include <map>
#include <set>
#include <unordered_set>

#include "checks.h"
#include "statement.h"
#include "text.h"

namespace gen::check {

namespace {

constexpr const char* kAgentColumns = "CDORGAO, CDUNIDADE, CDCPFAGENT, FRMINGRESS, TIPOVINCUL, NUEXPENOME";

std::string agentKey(const db::Statement& st) {
  std::string key;
  for (int i = 0; i < 6; ++i) key += text::trimRight(st.asText(i)) + "|";
  return key;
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

void checkCrossRecords(db::Connection& sim, const std::string& am, const AgentIndex& agents, CheckResult& result) {
  auto add = [&](Finding f) {
    f.check = CheckId::CrossRecords;
    result.findings.push_back(std::move(f));
  };

  // AF rows: their agents and their (agent, item) pairs for the CR rows.
  std::unordered_set<std::string> afItems;
  std::map<std::string, long> afCodes;  // item code -> AF rows
  {
    db::Statement st(sim, std::string("select ") + kAgentColumns + ", CDITEMREMU, MATRICULA from SIMAF where AM = :AM");
    st.setText("AM", am);
    std::map<std::string, Finding> missingAgents;
    for (st.open(); st.next();) {
      const std::string key = agentKey(st);
      const std::string item = text::trimRight(st.asText(6));
      afItems.insert(key + item);
      afCodes[item]++;
      if (agents.count(key)) continue;
      auto [it, added] = missingAgents.try_emplace(key);
      Finding& f = it->second;
      if (added) {
        f.code = "af-agent-without-ap";
        f.table = "SIMAF";
        f.registration = text::trimRight(st.asText(7));
        f.cpf = text::trimRight(st.asText(2));
        f.item = item;
        f.value = "vínculo " + text::trimRight(st.asText(4)) + ", ato " + text::trimRight(st.asText(5));
        f.problem = "O agente tem itens de folha (AF) mas nenhum registro de agente público (AP) no mês.";
        f.fix = "Confira o cadastro do servidor na folha (CPF, vínculo, ato de nomeação, órgão e unidade) e gere o "
                "mês de novo.";
      } else if (f.item.size() < 60) {
        f.item += ", " + item;
      }
    }
    for (auto& [key, f] : missingAgents) add(std::move(f));
  }

  // CR rows: their agents and their AF items.
  {
    db::Statement st(sim, std::string("select ") + kAgentColumns + ", CDITEMREMU from SIMCR where AM = :AM");
    st.setText("AM", am);
    std::set<std::string> reportedAgents;
    for (st.open(); st.next();) {
      const std::string key = agentKey(st);
      const std::string item = text::trimRight(st.asText(6));
      auto known = agents.find(key);
      Finding f;
      f.table = "SIMCR";
      f.cpf = text::trimRight(st.asText(2));
      f.item = item;
      if (known != agents.end()) {
        f.registration = known->second.registration;
        f.name = known->second.name;
      }
      if (known == agents.end() && reportedAgents.insert(key).second) {
        Finding a = f;
        a.code = "cr-agent-without-ap";
        a.value = "vínculo " + text::trimRight(st.asText(4)) + ", ato " + text::trimRight(st.asText(5));
        a.problem = "O agente tem concessões (CR) mas nenhum registro de agente público (AP) no mês.";
        a.fix = "Confira o cadastro do servidor na folha e gere o mês de novo.";
        add(std::move(a));
      }
      if (!afItems.count(key + item)) {
        f.code = "cr-without-af-item";
        f.problem = "A concessão (CR) não tem o item correspondente nos itens de folha (AF) do agente.";
        f.fix = "Confira se o evento foi pago ao servidor no mês; apague a concessão que sobrou ou gere o mês de novo.";
        add(std::move(f));
      }
    }
  }

  // AF item codes against the month's IR list.
  std::set<std::string> irCodes;
  {
    db::Statement st(sim, "select CDITEMREMU from SIMIR where AM = :AM");
    st.setText("AM", am);
    for (st.open(); st.next();) irCodes.insert(text::trimRight(st.asText(0)));
  }
  for (const auto& [code, rows] : afCodes) {
    if (irCodes.count(code)) continue;
    Finding f;
    f.table = "SIMAF";
    f.item = code;
    f.value = std::to_string(rows) + (rows == 1 ? " linha AF" : " linhas AF");
    if (allowedWithoutIr(code)) {
      f.code = "af-item-without-ir-allowed";
      f.information = true;
      f.problem = "O código de item não tem registro de item de remuneração (IR) no mês; as regras o permitem "
                  "(número do item não derivado em três dígitos).";
      f.fix = "Nada a corrigir; confira apenas se o tribunal já conhece o código.";
    } else {
      f.code = "af-item-without-ir";
      f.problem = "O código de item dos itens de folha (AF) não tem registro de item de remuneração (IR) no mês.";
      f.fix = "Confira o evento na tabela de eventos da folha (ativo, código TCM) e gere o mês de novo.";
    }
    add(std::move(f));
  }
}

}  // namespace gen::check
