/*
 * Derives the values one agent's rows share: the key, which holds the competence fields, organ and
 * unit, CPF, the bond attributes and the decree act. It also builds the parameter set and key-list
 * entry made from that key, the position codes and group, the weekly hours and two-digit counts.
 * Lookups come from the run's prepared tables in ctx.lookups(). When the accounting link is not
 * "1", organ and unit come from organCodeOf instead.
 */
#include "records/ap_ds_bs_pn/agent_values.h"

#include "fb/error.h"
#include "run/payroll_lookups.h"
#include "fb/statement.h"
#include "text/text.h"

namespace gen {

namespace {

constexpr std::string_view kGroupCodes = "A00B01C02D03E04F05G06H10I11J20K30L31M32N33O40P41Q42R50S51T52U53V54W55X56Y57Z58";

}  // namespace

AgentKey agentKey(RunContext& ctx, const AgentRecord& agent, const std::string& suffix) {
  const Arguments& args = ctx.args();
  AgentKey key;
  // Read once; both am and dtverorca come from this competence.
  const sim::Competence competence = args.competence();
  key.am = competence.am();
  key.cdtcmce = args.codTCM();
  key.dtverorca = competence.dtVerOrca();
  if (args.accountingLink() == "1") {
    // When table220 is not loaded, organ and unit stay empty strings, as they also do when the
    // department has no row.
    if (const auto& organs = ctx.lookups().table220) {
      if (auto row = organs->find({"CDSECRETA", "CDSETOR"}, {agent.cdSecreta.get(), agent.cdSetor.get()})) {
        key.agent.cdorgao = organs->text(*row, "CDORGAO");
        key.agent.cdunidade = organs->text(*row, "CDUNIDADE");
      }
    }
  } else {
    // The organ is the code for sector "000" of the agent's secretariat; the unit is the code for
    // the agent's own sector.
    key.agent.cdorgao = organCodeOf(ctx, suffix, agent.cdSecreta.get(), "000");
    key.agent.cdunidade = organCodeOf(ctx, suffix, agent.cdSecreta.get(), agent.cdSetor.get());
  }
  key.agent.cdcpfagent = agent.cpf.get();
  // The second argument picks which attribute of the agent's SISTEMA bond is read, 0 to 4, each
  // assigned to its own key field.
  key.situacao = bondAttribute(ctx, agent.sistema.get(), 0);
  key.agent.frmingress = bondAttribute(ctx, agent.sistema.get(), 1);
  key.agent.tipovincul = bondAttribute(ctx, agent.sistema.get(), 2);
  key.regimeJuridico = bondAttribute(ctx, agent.sistema.get(), 3);
  key.regimePrevidencia = bondAttribute(ctx, agent.sistema.get(), 4);
  key.agent.nuexpenome = sim::actOfDecree(agent.numDecreto.get(), args.trimDecree());
  return key;
}

// The names must match the placeholders of the inserts; setKey in benefit_rows calls this between
// its own key parameters.
void setAgentKeyParameters(HeldRow& row, const sim::AgentKey& key) {
  row.setText("PARCDORGAO", key.cdorgao);
  row.setText("PARCDUNIDADE", key.cdunidade);
  row.setText("PARCDCPFAGENT", key.cdcpfagent);
  row.setText("PARFRMINGRESS", key.frmingress);
  row.setText("PARTIPOVINCUL", key.tipovincul);
  row.setText("PARNUEXPENOME", key.nuexpenome);
}

// tpdocument is set to "952" here, but setKey writes the document type passed by its caller and
// never reads this field.
SimApParse keyEntry(const AgentKey& key, const std::string& matricula) {
  SimApParse e;
  e.am = key.am;
  e.tpdocument = "952";
  e.agent = key.agent;
  e.cdtcmce = key.cdtcmce;
  e.dtverorca = key.dtverorca;
  e.matricula = matricula;
  return e;
}

// A text shorter than four characters gives "56". Otherwise its character at index 3 is looked up
// in kGroupCodes, and up to two characters after the first match are returned.
std::string positionGroup(std::string_view tcmdados) {
  if (tcmdados.size() < 4) return "56";
  const std::size_t at = kGroupCodes.find(tcmdados[3]);
  if (at == std::string_view::npos) return "56";
  return std::string(kGroupCodes.substr(at + 1, 2));
}

PositionCodes positionCodes(const RunContext& ctx, const AgentRecord& agent) {
  const MemoryTable& positions = ctx.lookups().cboCargo;
  PositionCodes codes;
  // Looked up by FUNCAO; a miss leaves found false and both codes empty.
  if (auto row = positions.find({"CODIGO"}, {agent.funcao.get()})) {
    codes.found = true;
    codes.occupation = positions.text(*row, "CBO_SIM");
    codes.group = positionGroup(positions.text(*row, "TCMDADOS"));
  }
  return codes;
}

bool groupTurnsOnTermination(std::string_view group) {
  // A group "found in 00_01_02"; an empty group is found nowhere.
  return !group.empty() && std::string_view("00_01_02").find(group) != std::string_view::npos;
}

// Each fallback runs only while the value is still blank. A HORTRAB of " 8 " is not blank, so it
// is kept and trimmed to "8"; a final "120" or "0" becomes "40".
std::string weeklyHours(const RunContext& ctx, const AgentRecord& agent) {
  std::string hours = agent.horTrab.get();
  if (text::isBlank(hours)) {
    const MemoryTable& positions = ctx.lookups().cboCargo;
    if (auto row = positions.find({"CODIGO"}, {agent.funcao.get()})) hours = positions.text(*row, "HORATRAB");
  }
  if (text::isBlank(hours)) {
    const MemoryTable& levels = ctx.lookups().nivel;
    if (auto row = levels.find({"CODCARGO", "CODCLASSE", "CODNIVEL"}, {agent.funcao.get(), agent.classe.get(), agent.nivel.get()}))
      hours = levels.text(*row, "HORATRAB");
  }
  if (text::isBlank(hours)) hours = "40";
  hours = text::trim(hours);
  if (hours == "00" || hours == "0" || hours == "000" || hours.size() > 2) hours = "40";
  return hours;
}

std::string twoDigits(std::int64_t value) {
  // For example, -5 gives "-05", 7 gives "07" and 123 stays "123".
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

// Only a failed parse maps to the fallback; any other exception propagates.
std::string twoDigits(std::string_view value, const std::string& fallback) {
  try {
    return twoDigits(db::parseInteger(value));
  } catch (const db::ConversionError&) {
    return fallback;
  }
}

}  // namespace gen
