/*
 * Renders a dataset as JSON Lines: one line listing each field's name, type name, size and
 * optional subtype, then one object per row mapping field names to converted values. jsonValue
 * picks the JSON form from the value's kind. It uses the local date and time formatters, and the
 * text helpers for Windows-1252 and UTF-16 conversion.
 */
#include "accounting_files/cds_json.h"

#include <cstdio>

#include "accounting_files/cds_unicode.h"
#include "text/json_text.h"
#include "text/text.h"

namespace cds {

namespace {

std::string padded(long long v, int width) {
  char buf[24];
  // The * takes the width from the argument and the 0 pads with zeros: 45 at width 3 gives "045".
  std::snprintf(buf, sizeof buf, "%0*lld", width, v);
  return buf;
}

std::string isoDate(Date d) {
  const auto ymd = d.ymd();
  return padded(ymd.year, 4) + "-" + padded(ymd.month, 2) + "-" + padded(ymd.day, 2);
}

std::string isoTime(Time t) {
  std::string out = padded(t.hour(), 2) + ":" + padded(t.minute(), 2) + ":" + padded(t.second(), 2);
  // Milliseconds appear only when nonzero: 12:30:05 with 45 ms reads "12:30:05.045", with 0 ms
  // "12:30:05".
  if (t.millisecond() != 0) out += "." + padded(t.millisecond(), 3);
  return out;
}

text::Json jsonValue(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: return nullptr;
    case Value::Kind::Integer: return v.asInteger();
    case Value::Kind::Unsigned: return v.asUnsigned();
    case Value::Kind::Double: return text::jsonNumber(v.asDouble());
    case Value::Kind::Boolean: return v.asBoolean();
    case Value::Kind::Date: return isoDate(v.asDate());
    case Value::Kind::Time: return isoTime(v.asTime());
    case Value::Kind::DateTime: return isoDate(v.asDateTime().date()) + "T" + isoTime(v.asDateTime().time());
    case Value::Kind::Text: return text::cp1252ToUtf8(v.textBytes());
    case Value::Kind::WideText: return utf16ToUtf8(v.asWideText());
    case Value::Kind::Bytes: {
      static constexpr char kHex[] = "0123456789abcdef";
      std::string out;
      for (char c : v.asBytes()) {
        const auto b = static_cast<unsigned char>(c);
        // High nibble first, so byte 0xA7 becomes "a7".
        out += kHex[b >> 4];
        out += kHex[b & 0x0F];
      }
      return out;
    }
    case Value::Kind::Decimal: return text::jsonDecimal(v.asDecimal());
  }
  // Reached only for a kind outside the listed enumerators.
  return nullptr;
}

}  // namespace

std::string jsonFieldsLine(const Dataset& dataset) {
  text::Json fields = text::Json::array();
  for (const FieldDef& f : dataset.fields()) {
    text::Json field = {{"name", text::cp1252ToUtf8(f.name)}, {"type", std::string(typeName(f.type))}, {"size", f.size}};
    if (!f.subtype.empty()) field["subtype"] = text::cp1252ToUtf8(f.subtype);
    fields.push_back(std::move(field));
  }
  return text::Json{{"fields", std::move(fields)}}.dump();
}

std::string jsonRowLine(const Dataset& dataset, const Row& row) {
  text::Json object = text::Json::object();
  const auto& fields = dataset.fields();
  // Stops at the shorter of the field list and the row, so neither is indexed past its end.
  for (std::size_t c = 0; c < fields.size() && c < row.size(); ++c)
    object[text::cp1252ToUtf8(fields[c].name)] = jsonValue(row[c]);
  return object.dump();
}

void writeJsonLines(std::ostream& out, const Dataset& dataset) {
  out << jsonFieldsLine(dataset) << '\n';
  for (const Row& row : dataset.rows()) out << jsonRowLine(dataset, row) << '\n';
}

}  // namespace cds
