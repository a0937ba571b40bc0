// Look-ups of the payroll that several generators share: a bond type's
// characteristics and a department's organ code.
#pragma once

#include <string>
#include <string_view>

namespace gen {

class RunContext;

// A characteristic of a bond type from the prepared set of filed bonds:
// 0 SITFUNC, 1 FORM_INGRE, 2 REL_SERV_PUB, 3 REG_JURI, 4 REG_PREV, 5 TRIBUNAL (each
// trimmed); 6 SITFUNC mapped "1"->"A", "2"->"I", "3"->"P", "9"->"A", else empty; any
// other kind, or a bond the set does not hold, empty text.
std::string bondAttribute(RunContext& ctx, std::string_view bond, int kind);

// The organ code (first two characters of CODORGAO) of a department in the month's
// departments table of suffix; empty when no row matches. When the look-up fails it
// shows "Geração interrompida. Não foi possível retornar o orgão." and stops the run
// (throws RunStopped).
std::string organCodeOf(RunContext& ctx, const std::string& suffix, std::string_view secretaria,
                        std::string_view setor);

}  // namespace gen
