#include "records/af_cr/gestante_amounts.h"

#include <exception>

#include "fb/error.h"
#include "fb/statement.h"
#include "fb/row_fault.h"

namespace gen {

GestanteAmounts GestanteAmounts::read(db::Connection& connection, const std::string& payrollSuffix,
                                      const std::string& year) {
  GestanteAmounts set;
  db::handleRowFault<std::exception>([&] {
    const auto columns = readColumnRules(connection, "TB_GESTANTE");
    const auto registration = columns.find("MATRICULA"), event = columns.find("EVENTO");
    if (registration == columns.end() || event == columns.end()) return;  // the set stays unread
    set.registration_ = registration->second;
    set.event_ = event->second;
    // The per-item look-up's conditions but the registration's and the event's.
    db::Statement st(connection,
                     "select matricula, evento, valor from TB_GESTANTE WHERE tpfolha = :TPFOLHA and ano = :ANO");
    st.setText("TPFOLHA", payrollSuffix);
    st.setText("ANO", year);
    for (st.open(); st.next();) {
      if (st.isNull(0) || st.isNull(1)) continue;  // matches no registration or event
      std::optional<double> value;
      try {
        value = st.asNumber(2);
      } catch (const db::ConversionError&) {
        // Not a number: the per-item look-up fails the same way, for this pair only.
      }
      const std::pair<std::string, std::string> key(withoutTrailingBlanks(st.asText(0)),
                                                    withoutTrailingBlanks(st.asText(1)));
      const auto [it, added] = set.amounts_.emplace(key, value);
      if (!added && it->second != value) it->second.reset();  // which row comes first is the database's
    }
    set.read_ = true;
  }, [&](const std::exception&) {
    set = GestanteAmounts();
  });
  return set;
}

std::optional<double> GestanteAmounts::amount(const std::string& registration, const std::string& event) const {
  if (!read_ || !takesAsIs(registration_, registration) || !takesAsIs(event_, event)) return std::nullopt;
  const auto it = amounts_.find(
      std::pair(std::string(withoutTrailingBlanks(registration)), std::string(withoutTrailingBlanks(event))));
  if (it == amounts_.end()) return 0.0;
  return it->second;
}

}  // namespace gen
