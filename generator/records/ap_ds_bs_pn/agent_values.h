// The values of one agent that its AP row, its DS row and its key entries share, and
// the position and weekly-hours rules, from the agent's columns and the run's prepared
// lookup sets.
#pragma once

#include <string>
#include <string_view>

#include "records/ap_ds_bs_pn/agent_source.h"
#include "run/run_context.h"
#include "sim/agent_key.h"

namespace gen {

// The agent's key values (AM, CDTCMCE, DTVERORCA, and the agent key: organ, unit,
// CPF, FRMINGRESS, TIPOVINCUL, NUEXPENOME) and the other bond attributes of its AP row.
struct AgentKey {
  std::string am, cdtcmce, dtverorca;
  sim::AgentKey agent;
  std::string situacao, regimeJuridico, regimePrevidencia;  // bond kinds 0, 3 and 4
};

// Organ and unit: the organ/unit file's row of the agent's department when
// accountingLink is "1" (empty texts when the file is not loaded or lacks the
// department), else organCodeOf for sector "000" and for the agent's sector (which
// shows its own message and throws RunStopped when the look-up fails).
AgentKey agentKey(RunContext& ctx, const AgentRecord& agent, const std::string& suffix);

// Sets the agent key's parameters of an AP-group insert (PARCDORGAO, PARCDUNIDADE,
// PARCDCPFAGENT, PARFRMINGRESS, PARTIPOVINCUL, PARNUEXPENOME, in that order).
void setAgentKeyParameters(HeldRow& row, const sim::AgentKey& key);

// The key list entry of an agent (tpdocument "952", matricula the registration).
SimApParse keyEntry(const AgentKey& key, const std::string& matricula);

// The position group of a position-data text: the two characters that follow the
// first occurrence of its fourth character in the group code string (fewer at the
// string's end), "56" when it has fewer than four characters or the character does
// not occur.
std::string positionGroup(std::string_view tcmdados);

// The occupation code and position group of the agent's position; found false (both
// empty) when the positions set has no row for the agent's FUNCAO.
struct PositionCodes {
  bool found = false;
  std::string occupation, group;
};
PositionCodes positionCodes(const RunContext& ctx, const AgentRecord& agent);

// Whether a position group asks for the termination check ("00", "01" or "02").
bool groupTurnsOnTermination(std::string_view group);

// The weekly hours: HORTRAB, else the position's horatrab, else the level's HORATRAB,
// else "40"; trimmed; "0", "00", "000" and anything longer than two characters give
// "40".
std::string weeklyHours(const RunContext& ctx, const AgentRecord& agent);

// A count read as an integer and written with at least two digits ("8" -> "08");
// fallback when the text does not read as an integer.
std::string twoDigits(std::string_view value, const std::string& fallback);
std::string twoDigits(std::int64_t value);

}  // namespace gen
