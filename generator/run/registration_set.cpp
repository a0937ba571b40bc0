/*
 * Reads the registrations that a query selects into memory and answers membership from them. read
 * first looks up the column's comparison rule, and any failure inside resets the set to its unread
 * default. contains answers only when the set was read and the rule takes the registration as it
 * is.
 */
#include "run/registration_set.h"

#include <exception>

#include "fb/error.h"
#include "fb/statement.h"
#include "fb/row_fault.h"

namespace gen {

RegistrationSet RegistrationSet::read(db::Connection& connection, const std::string& table, const std::string& column,
                                      const std::string& sql, const std::function<void(db::Statement&)>& bind) {
  RegistrationSet set;
  db::handleRowFault<std::exception>([&] {
    const auto columns = readColumnRules(connection, table);
    const auto rule = columns.find(column);
    if (rule == columns.end()) return;  // the set stays unread
    set.rule_ = rule->second;
    db::Statement st(connection, sql);
    if (bind) bind(st);
    for (st.open(); st.next();)
      if (!st.isNull(0)) set.registrations_.emplace(withoutTrailingBlanks(st.asText(0)));
    // This is set only after every row is in; a failure before it leaves read_ false.
    set.read_ = true;
  }, [&](const std::exception&) {
    set = RegistrationSet();
  });
  return set;
}

std::optional<bool> RegistrationSet::contains(const std::string& registration) const {
  if (!read_ || !takesAsIs(rule_, registration)) return std::nullopt;
  return registrations_.count(withoutTrailingBlanks(registration)) != 0;
}

}  // namespace gen
