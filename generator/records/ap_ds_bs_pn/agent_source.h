// The month's filed agents: the agent query (active payroll row, TCM "F", department
// with NAOENVTRIB "F", bond type with STATUS_SIM "S"; one row per match, in
// registration order), its count for the gauge, and the columns of one agent as the
// AP, DS and key rules read them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fb/column_value.h"
#include "fb/datetime.h"
#include "fb/statement.h"

namespace gen {

class RunContext;

// The statement texts, with the table suffix filled in (tableName: an unsafe suffix
// throws std::invalid_argument before any text is built).
std::string agentQueryText(const std::string& suffix);
std::string agentCountText(const std::string& suffix);

// One agent's columns. Text columns as read (NULL is empty text, CHAR values keep
// their trailing blanks); dates std::nullopt when NULL; numDepSf std::nullopt when
// NUMDEPSF does not read as an integer. A column the personnel table lacks (an older
// layout) fails only where a rule reads it: in the steps before the AP row the run
// stops with the message naming it; among the AP row's values the row is dropped.
struct AgentRecord {
  db::ColumnValue<std::string> cdSecreta, cdSetor, cpf, sistema, numDecreto, funcao, classe, nivel, horTrab, tribunal,
      estrangeiro, pisPasep, fecFolha, tipDecreto, tipAmparo, numAmparo, matricula, identidade, orgaoIdent, titEleitor,
      estCivil, grInstr, sexo, nome, nomeMae, nomePai, endereco, bairro, cidade, uf, cep, fone, nomeCargo;
  db::ColumnValue<std::optional<db::DateTime>> dtDecreto, datAmparo, pubAmparo, dtPosse, dtAdmissao, dtNasc;
  db::ColumnValue<std::optional<std::int64_t>> numDepSf;
};

// The open agent query of one call of generateAgents. open() shows the run's own
// messages and throws RunStopped when the query cannot be built or opened
// ("Impossível geração do < AP >.") or returns no row (first "… Falta de dados;",
// then the same message); otherwise the query stands on its first agent.
class AgentSource {
 public:
  static AgentSource open(RunContext& ctx, const std::string& suffix);

  // The current agent's columns.
  AgentRecord current() const;
  // Moves to the next agent; false after the last.
  bool next();

 private:
  explicit AgentSource(db::Statement statement);

  db::Statement query_;
  std::vector<db::ColumnPosition> columns_;  // of the columns read, in the order of agent_source.cpp
};

// TOTREC of the count query. Database errors propagate (the run stops with them).
long long countAgents(RunContext& ctx, const std::string& suffix);

}  // namespace gen
