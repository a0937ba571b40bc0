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

void RecordLine::appendTo(std::string& out) const {
  bool first = true;
  for (const BoundField& f : fields_) {
    if (!first) out += ',';
    first = false;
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
  if (layout_.payrollTotals) appendRppsTail(out);
  out += "\r\n";
}

void RecordLine::appendRppsTail(std::string& out) const {
  if (rppsColumns_.empty()) {
    out += blanks(kRppsTailWidth);
    return;
  }
  out += fixWidth("," + moneyText(rows_.asNumber(rppsColumns_[0])) + ",", 15);
  out += fixWidth(moneyText(rows_.asNumber(rppsColumns_[1])) + ",", 14);
  out += fixWidth(moneyText(rows_.asNumber(rppsColumns_[2])) + ",", 14);
  out += fixWidth(rateText(rows_.asNumber(rppsColumns_[3])) + ",", 7);
  out += fixWidth(rateText(rows_.asNumber(rppsColumns_[4])), 6);
}

}  // namespace gen::sim_export
