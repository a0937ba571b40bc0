/*
 * Holds one month's SIM_CONCESSOES rows so that find can answer item-and-CPF look-ups without a
 * query per item. load needs the ITEMSIM and CPF column rules, reads the rows of the month and
 * year on the payroll connection, and sets active_ only once the whole read succeeds. find answers
 * from memory only when the set is active and both values pass takesAsIs, so load must run first.
 */
#include "records/af_cr/individual_acts.h"

#include <exception>

#include "fb/error.h"
#include "fb/statement.h"
#include "fb/row_fault.h"

namespace gen {

std::string IndividualActs::keyOf(std::string_view itemCode, std::string_view cpf) {
  const std::string_view item = withoutTrailingBlanks(itemCode);
  // The item's length leads the key so that two pairs cannot collide: item "29" with CPF "031111"
  // gives "2:29031111", while item "2903" with CPF "1111" gives "4:29031111".
  return std::to_string(item.size()) + ':' + std::string(item) + std::string(withoutTrailingBlanks(cpf));
}

void IndividualActs::load(RunContext& ctx, const std::string& month, const std::string& year) {
  active_ = false;
  acts_.clear();
  db::handleRowFault<std::exception>([&] {
    const auto columns = readColumnRules(ctx.payroll(), "SIM_CONCESSOES");
    const auto item = columns.find("ITEMSIM"), cpf = columns.find("CPF");
    if (item == columns.end() || cpf == columns.end()) return;
    item_ = item->second;
    cpf_ = cpf->second;
    db::Statement st(ctx.payroll(),
                     "SELECT ITEMSIM, CPF, NUEXPECONS, TPEXPECONS, DTEXPECONS, DTPBEXCONS FROM SIM_CONCESSOES "
                     "WHERE (MES = :PAR_MES) AND (ANO = :PAR_ANO)");
    st.setText("PAR_MES", month);
    st.setText("PAR_ANO", year);
    for (st.open(); st.next();) {
      if (st.isNull(0) || st.isNull(1)) continue;  // NULL matches no item or CPF
      acts_.emplace(keyOf(st.asText(0), st.asText(1)),
                    ValorConcessoes{st.asText(2), st.asText(3), st.asText(4), st.asText(5)});  // the first one counts
    }
    active_ = true;
  }, [&](const std::exception&) {
    acts_.clear();  // every look-up goes to the database, which gives its own failure
  });
}

std::optional<ValorConcessoes> IndividualActs::find(const std::string& itemCode, const std::string& cpf) const {
  if (!active_ || !takesAsIs(item_, itemCode) || !takesAsIs(cpf_, cpf)) return std::nullopt;
  auto it = acts_.find(keyOf(itemCode, cpf));
  return it == acts_.end() ? ValorConcessoes{} : it->second;
}

}  // namespace gen
