#include "record_line.h"

#include "fixed_width.h"
#include "text.h"

namespace gen::sim_export {

namespace {

constexpr const char* kRppsColumns[] = {"VLR_BASE_CP_RPPS", "VLR_CONSIG_RPPS", "VLR_CP_PATR_RPPS",
                                        "PERC_CP_BENEF_RPPS", "PERC_CP_PATR_RPPS"};

// The widths of the five RPPS fields with their commas: the tail of a year without
// them is this many blanks.
constexpr std::size_t kRppsTailWidth = 15 + 14 + 14 + 7 + 6;

}  // namespace

RecordLine::RecordLine(const RecordLayout& layout, const db::Statement& rows, bool rppsFields)
    : layout_(layout), rows_(rows) {
  if (layout.payrollTotals) budgetEarnings_ = rows.column("ttprovorca");
  for (const Field& f : layout.fields)
    fields_.push_back({&f, rows.column(f.column), f.fallback.empty() ? -1 : rows.columnIndex(f.fallback)});
  if (layout.payrollTotals && rppsFields)
    for (const char* c : kRppsColumns) rppsColumns_.push_back(rows.column(c));
}

bool RecordLine::wanted() const { return !layout_.payrollTotals || rows_.asNumber(budgetEarnings_) > 0; }

std::string RecordLine::textOf(const BoundField& f) const {
  std::string value = rows_.asText(f.column);
  if (f.fallback >= 0 && text::isBlank(value)) return rows_.asText(f.fallback);
  return value;
}

void RecordLine::appendField(std::string& out, const BoundField& f) const {
  const std::size_t width = f.field->width;
  switch (f.field->form) {
    case FieldForm::Plain:
      out += fixWidth(textOf(f), width);
      break;
    case FieldForm::Quoted:
      out += '"';
      out += fixWidth(textOf(f), width);
      out += '"';
      break;
    case FieldForm::Money:
      out += fixWidth(moneyText(rows_.asNumber(f.column)), width);
      break;
    case FieldForm::TwoDigits:
      out += fixWidth(twoDigits(rows_.asInteger(f.column)), width);
      break;
    case FieldForm::QuotedTwoDigits:
      out += '"';
      out += twoDigits(rows_.asInteger(f.column));
      out += '"';
      break;
  }
}

void RecordLine::appendTo(std::string& out) const {
  bool first = true;
  for (const BoundField& f : fields_) {
    if (!first) out += ',';
    first = false;
    try {
      appendField(out, f);
    } catch (const std::exception& e) {
      throw FieldValueError(text::asciiUpper(std::string(f.field->column)), rows_.asText(f.column), e.what());
    }
  }
  if (layout_.payrollTotals) appendRppsTail(out);
  out += "\r\n";
}

void RecordLine::appendRppsTail(std::string& out) const {
  if (rppsColumns_.empty()) {
    out += blanks(kRppsTailWidth);
    return;
  }
  // Each RPPS value in its form; one that cannot be written names its column.
  const auto form = [&](std::size_t i, std::string (*text)(double)) {
    try {
      return text(rows_.asNumber(rppsColumns_[i]));
    } catch (const std::exception& e) {
      throw FieldValueError(kRppsColumns[i], rows_.asText(rppsColumns_[i]), e.what());
    }
  };
  out += fixWidth("," + form(0, moneyText) + ",", 15);
  out += fixWidth(form(1, moneyText) + ",", 14);
  out += fixWidth(form(2, moneyText) + ",", 14);
  out += fixWidth(form(3, rateText) + ",", 7);
  out += fixWidth(form(4, rateText), 6);
}

}  // namespace gen::sim_export
