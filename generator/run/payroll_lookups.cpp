/*
 * Answers two payroll look-ups that generators share: a bond type's characteristic read from the
 * in-memory table ctx.lookups().caracter, and a department's organ code queried from the month's
 * rvq006 table. organCodeOf keeps its answers, empty ones included, in ctx.organCodes(), so a
 * repeated key is not queried again. Any failure of that query becomes a message and RunStopped.
 */
#include "run/payroll_lookups.h"

#include "fb/error.h"
#include "fb/row_fault.h"
#include "run/run_context.h"
#include "text/text.h"

namespace gen {

std::string bondAttribute(RunContext& ctx, std::string_view bond, int kind) {
  static const char* const kColumns[] = {"SITFUNC", "FORM_INGRE", "REL_SERV_PUB", "REG_JURI",
                                         "REG_PREV", "TRIBUNAL", "SITFUNC"};
  // Kinds 0 to 6 index kColumns; index 6 reads SITFUNC again and maps it below.
  if (kind < 0 || kind > 6) return {};
  const MemoryTable& set = ctx.lookups().caracter;
  auto row = set.find({"ID_VINCULO"}, {bond});
  if (!row) return {};
  std::string value = text::trim(set.text(*row, set.column(kColumns[kind])));
  // The value is trimmed before the mapping, so a stored " 2 " gives "I"; values other than 1, 2,
  // 3 and 9 give empty text.
  if (kind != 6) return value;
  if (value == "1" || value == "9") return "A";
  if (value == "2") return "I";
  if (value == "3") return "P";
  return {};
}

std::string organCodeOf(RunContext& ctx, const std::string& suffix, std::string_view secretaria,
                        std::string_view setor) {
  // The 0x1F separator keeps keys such as ("1","23") and ("12","3") apart.
  std::string memoKey = suffix + '\x1F' + std::string(secretaria) + '\x1F' + std::string(setor);
  if (auto it = ctx.organCodes().find(memoKey); it != ctx.organCodes().end()) return it->second;
  std::string code;
  db::handleRowFault<std::exception>([&] {
    db::Statement& st = ctx.payrollStatement("select cdsecreta, cdsetor, codorgao from " + tableName("rvq006", suffix) +
                                             " where (cdsecreta = :parSecreta) and (cdsetor = :parSetor)");
    st.setText("parSecreta", secretaria);
    st.setText("parSetor", setor);
    if (st.openFirst()) code = st.asText("CODORGAO").substr(0, 2);
    st.close();
  }, [&](const std::exception&) {
    // Any exception thrown in the lambda ends here, tableName's refusal of the suffix included;
    // the throw skips the emplace, so nothing is stored for the key.
    ctx.ui().showMessage("Geração interrompida. Não foi possível retornar o orgão.", "Aviso", Icon::Information);
    throw RunStopped();
  });
  ctx.organCodes().emplace(std::move(memoKey), code);
  return code;
}

}  // namespace gen
