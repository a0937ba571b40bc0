/*
 * Turns the current row's stored number into the court's money, rate or two-digit text, and turns
 * each failure to read it or to fit it into a FieldRefusal with a Portuguese message.
 */
#include "export/field_value.h"

#include "fb/error.h"
#include "export/fixed_width.h"

namespace gen::sim_export {

std::string numberFieldText(sim::FieldForm form, const db::Statement& rows, int column) {
  try {
    switch (form) {
      case sim::FieldForm::Money:
        return moneyText(rows.asNumber(column));
      case sim::FieldForm::Rate:
        return rateText(rows.asNumber(column));
      case sim::FieldForm::TwoDigits:
      case sim::FieldForm::QuotedTwoDigits:
        return twoDigits(rows.asInteger(column));
      default:
        // This is outside the try's catches, so it leaves as std::logic_error and never as a
        // FieldRefusal.
        throw std::logic_error("not a number field");
    }
  } catch (const std::range_error& e) {
    throw FieldRefusal(e.what());
  } catch (const db::ConversionError& e) {
    // The two-digit forms read the column with asInteger, so their refusal says "integer".
    const bool integer = form == sim::FieldForm::TwoDigits || form == sim::FieldForm::QuotedTwoDigits;
    throw FieldRefusal(std::string(integer ? "não se lê como número inteiro" : "não se lê como número") + " (" +
                       e.what() + ")");
  }
}

}  // namespace gen::sim_export
