/*
 * Builds one comma-separated, fixed-width line of the court's file from the current row of an open
 * statement. The constructor resolves every column index once, and appendTo then walks the bound
 * fields in layout order. Text fields are padded or quoted, and number forms go through
 * numberFieldText. Any refusal becomes a FieldValueError whose message names the table, the row,
 * its identifying columns, the column and the value. Payroll-totals records are filtered by wanted
 * and end with either the RPPS fields or blanks.
 */
#include "export/record_line.h"

#include <charconv>

#include "fb/error.h"
#include "export/field_value.h"
#include "export/fixed_width.h"
#include "text/text.h"

namespace gen::sim_export {

namespace {

// The widths of the five RPPS fields with their commas: the tail of a year without
// them is this many blanks.
constexpr std::size_t kRppsTailWidth = 15 + 14 + 14 + 7 + 6;

// Columns that tell a row apart in a message, when the table has them.
constexpr const char* kIdentifyingColumns[] = {"SEQ", "CDCPFAGENT", "TPFOPAGAME", "CDITEMREMU"};

}  // namespace

RecordLine::RecordLine(const sim::Record& record, const db::Statement& rows, bool rppsFields)
    : record_(record), rows_(rows) {
  // Bound only for payroll totals, because only wanted reads it and only for them.
  if (record.payrollTotals) budgetEarnings_ = rows.column("ttprovorca");
  for (const sim::Field& f : record.fields)
    fields_.push_back({&f, rows.column(f.column), f.fallback.empty() ? -1 : rows.columnIndex(f.fallback)});
  if (record.payrollTotals && rppsFields)
    for (const sim::Field& f : record.rppsFields) rppsColumns_.push_back(rows.column(f.column));
  for (const char* c : kIdentifyingColumns)
    if (int i = rows.columnIndex(c); i >= 0) identifying_.push_back(i);
}

// A stored value as a message shows it: numbers in plain decimal ("-1000000000", not "-1e+09").
std::string RecordLine::valueText(int column) const {
  const db::ColumnKind kind = rows_.columnKind(column);
  if (kind != db::ColumnKind::Number || rows_.isNull(column)) return rows_.asText(column);
  char buffer[400];
  // The fixed format shows -1e9 as "-1000000000". The 400-byte buffer holds any finite double in
  // this form, and a failed conversion falls back to the stored text.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, rows_.asNumber(column), std::chars_format::fixed);
  return ec == std::errc() ? std::string(buffer, end) : rows_.asText(column);
}

void RecordLine::failOn(int column, long rowNumber, const std::string& reason) const {
  std::string row = "registro " + std::to_string(rowNumber);
  std::string ids;
  // Gives, for example, "registro 12 (SEQ 5, TPFOPAGAME 1)", with each value trimmed.
  for (int i : identifying_) ids += (ids.empty() ? "" : ", ") + rows_.columnName(i) + " " + text::trim(rows_.asText(i));
  if (!ids.empty()) row += " (" + ids + ")";
  throw FieldValueError("Exportação interrompida: " + std::string(record_.table) + ", " + row + ", coluna " +
                        rows_.columnName(column) + ": o valor " + valueText(column) + " " + reason +
                        ". Corrija o valor no banco e exporte de novo.");
}

// Payroll totals with a TTPROVORCA of 0 or less are skipped; every other record is always written.
bool RecordLine::wanted() const { return !record_.payrollTotals || rows_.asNumber(budgetEarnings_) > 0; }

std::string RecordLine::textOf(const BoundField& f) const {
  std::string value = rows_.asText(f.column);
  // The fallback column is read only when the main value is blank.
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

std::string RecordLine::checked(sim::FieldForm form, int column, long rowNumber) const {
  try {
    return numberFieldText(form, rows_, column);
  } catch (const FieldRefusal& e) {
    // failOn always throws, so no value needs returning after it.
    failOn(column, rowNumber, e.what());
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
      case sim::FieldForm::Rate:
      case sim::FieldForm::TwoDigits:
        out += fixWidth(checked(f.field->form, f.column, rowNumber), width);
        break;
      case sim::FieldForm::QuotedTwoDigits:
        out += '"';
        // Not fitted to the width: 123 stays "123" inside the quotes.
        out += checked(f.field->form, f.column, rowNumber);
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
  // Each field and its comma, the first after a comma of its own: ",<money>," then "<value>,".
  const std::vector<sim::Field>& fields = record_.rppsFields;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const bool last = i + 1 == fields.size();
    std::string field = checked(fields[i].form, rppsColumns_[i], rowNumber) + (last ? "" : ",");
    if (i == 0) field.insert(0, 1, ',');
    // The first field takes a leading and a trailing comma (width+2), middle fields take a
    // trailing one (width+1), and the last takes none, so the tail reads ",v1,v2,v3,v4,v5".
    out += fixWidth(field, fields[i].width + (i == 0 ? 2 : last ? 0 : 1));
  }
}

}  // namespace gen::sim_export
