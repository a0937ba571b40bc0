// A stored value in a number field of the court's file (money, rate, two-digit
// number): the one reading of such a value that both the export, which writes it,
// and the month's check, which must find first whatever the export would stop on,
// apply.
#pragma once

#include <stdexcept>
#include <string>

#include "sim/sim_records.h"
#include "fb/statement.h"

namespace gen::sim_export {

// Why a stored value cannot be written in its field (Portuguese, for the messages):
// it does not read as a number or an integer, or it needs more digits than the field.
class FieldRefusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The current row's value of column in form (Money, Rate, TwoDigits or
// QuotedTwoDigits; not fitted to the width nor quoted). Throws FieldRefusal. Any
// other form is a std::logic_error.
std::string numberFieldText(sim::FieldForm form, const db::Statement& rows, int column);

}  // namespace gen::sim_export
