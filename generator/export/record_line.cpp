#include "export/record_line.h"

#include <charconv>

#include "fb/error.h"
#include "export/fixed_width.h"
#include "text/text.h"

namespace gen::sim_export {

namespace {

constexpr const char* kRppsColumns[] = {"VLR_BASE_CP_RPPS", "VLR_CONSIG_RPPS", "VLR_CP_PATR_RPPS",
                                        "PERC_CP_BENEF_RPPS", "PERC_CP_PATR_RPPS"};

// The widths of the five RPPS fields with their commas: the tail of a year without
// them is this many blanks.
constexpr std::size_t kRppsTailWidth = 15 + 14 + 14 + 7 + 6;

// Columns that tell a row apart in a message, when the table has them.
constexpr const char* kIdentifyingColumns[] = {"SEQ", "CDCPFAGENT", "TPFOPAGAME", "CDITEMREMU"};

}  // namespace

RecordLine::RecordLine(const sim::Record& record, const db::Statement& rows, bool rppsFields)
    : record_(record), rows_(rows) {
  if (record.payrollTotals) budgetEarnings_ = rows.column("ttprovorca");
  for (const sim::Field& f : record.fields)
    fields_.push_back({&f, rows.column(f.column), f.fallback.empty() ? -1 : rows.columnIndex(f.fallback)});
  if (record.payrollTotals && rppsFields)
    for (const char* c : kRppsColumns) rppsColumns_.push_back(rows.column(c));
  for (const char* c : kIdentifyingColumns)
    if (int i = rows.columnIndex(c); i >= 0) identifying_.push_back(i);
}

// A stored value as a message shows it: numbers in plain decimal ("-1000000000", not "-1e+09").
std::string RecordLine::valueText(int column) const {
  const db::ColumnKind kind = rows_.columnKind(column);
  if (kind != db::ColumnKind::Number || rows_.isNull(column)) return rows_.asText(column);
  char buffer[400];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, rows_.asNumber(column), std::chars_format::fixed);
  return ec == std::errc() ? std::string(buffer, end) : rows_.asText(column);
}

void RecordLine::failOn(int column, long rowNumber, const std::string& reason) const {
  std::string row = "registro " + std::to_string(rowNumber);
  std::string ids;
  for (int i : identifying_) ids += (ids.empty() ? "" : ", ") + rows_.columnName(i) + " " + text::trim(rows_.asText(i));
  if (!ids.empty()) row += " (" + ids + ")";
  throw FieldValueError("Exportação interrompida: " + std::string(record_.table) + ", " + row + ", coluna " +
                        rows_.columnName(column) + ": o valor " + valueText(column) + " " + reason +
                        ". Corrija o valor no banco e exporte de novo.");
}

bool RecordLine::wanted() const { return !record_.payrollTotals || rows_.asNumber(budgetEarnings_) > 0; }

std::string RecordLine::textOf(const BoundField& f) const {
  std::string value = rows_.asText(f.column);
  if (f.fallback >= 0 && text::isBlank(value)) return rows_.asText(f.fallback);
  return value;
}

void RecordLine::appendTo(std::string& out, long rowNumber) const {
  bool first = true;
  for (const BoundField& f : fields_) {
    if (!first) out += ',';
    first = false;
    appendField(out, f, rowNumber);
  }
  if (record_.payrollTotals) appendRppsTail(out, rowNumber);
  out += "\r\n";
}

template <typename Form>
std::string RecordLine::checked(int column, long rowNumber, Form form) const {
  try {
    return form(rows_.asNumber(column));
  } catch (const std::range_error& e) {
    failOn(column, rowNumber, e.what());
  } catch (const db::ConversionError& e) {
    failOn(column, rowNumber, std::string("não se lê como número (") + e.what() + ")");
  }
}

void RecordLine::appendField(std::string& out, const BoundField& f, long rowNumber) const {
  {
    const std::size_t width = f.field->width;
    switch (f.field->form) {
      case sim::FieldForm::Plain:
        out += fixWidth(textOf(f), width);
        break;
      case sim::FieldForm::Quoted:
        out += '"';
        out += fixWidth(textOf(f), width);
        out += '"';
        break;
      case sim::FieldForm::Money:
        out += fixWidth(checked(f.column, rowNumber, moneyText), width);
        break;
      case sim::FieldForm::TwoDigits:
        out += fixWidth(twoDigits(rows_.asInteger(f.column)), width);
        break;
      case sim::FieldForm::QuotedTwoDigits:
        out += '"';
        out += twoDigits(rows_.asInteger(f.column));
        out += '"';
        break;
    }
  }
}

void RecordLine::appendRppsTail(std::string& out, long rowNumber) const {
  if (rppsColumns_.empty()) {
    out += blanks(kRppsTailWidth);
    return;
  }
  out += fixWidth("," + checked(rppsColumns_[0], rowNumber, moneyText) + ",", 15);
  out += fixWidth(checked(rppsColumns_[1], rowNumber, moneyText) + ",", 14);
  out += fixWidth(checked(rppsColumns_[2], rowNumber, moneyText) + ",", 14);
  out += fixWidth(checked(rppsColumns_[3], rowNumber, rateText) + ",", 7);
  out += fixWidth(checked(rppsColumns_[4], rowNumber, rateText), 6);
}

}  // namespace gen::sim_export
