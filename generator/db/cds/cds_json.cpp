/*
 * Renders a Dataset as JSON Lines. writeJsonLines writes one line describing the fields (name,
 * type name, size and any subtype), then one object per row keyed by field name. Each cell goes
 * through jsonValue, which maps every Value kind to a JSON literal or string. Dates and times
 * become ISO 8601 text. 8-bit text is converted from CP1252 and wide text from UTF-16 before
 * jsonString quotes it.
 */
#include "cds_json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "cds_unicode.h"
#include "text.h"

namespace cds {

namespace {

// Pads with zeros to at least width digits but never cuts, so year 12345 keeps all five digits.
std::string padded(long long v, int width) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%0*lld", width, v);
  return buf;
}

std::string isoDate(Date d) {
  const auto ymd = d.ymd();
  return padded(ymd.year, 4) + "-" + padded(ymd.month, 2) + "-" + padded(ymd.day, 2);
}

// Milliseconds are added only when non-zero: 13:05:09 with 0 ms prints as 13:05:09, and with 42 ms
// as 13:05:09.042.
std::string isoTime(Time t) {
  std::string out = padded(t.hour(), 2) + ":" + padded(t.minute(), 2) + ":" + padded(t.second(), 2);
  if (t.millisecond() != 0) out += "." + padded(t.millisecond(), 3);
  return out;
}

template <typename T>
std::string number(T v) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

std::string jsonValue(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: return "null";
    case Value::Kind::Integer: return number(v.asInteger());
    case Value::Kind::Unsigned: return number(v.asUnsigned());
    case Value::Kind::Double: {
      const double d = v.asDouble();
      // JSON has no NaN or infinity literals, so these are written as strings.
      if (std::isnan(d)) return "\"NaN\"";
      if (std::isinf(d)) return d > 0 ? "\"Infinity\"" : "\"-Infinity\"";
      return number(d);
    }
    case Value::Kind::Boolean: return v.asBoolean() ? "true" : "false";
    case Value::Kind::Date: return "\"" + isoDate(v.asDate()) + "\"";
    case Value::Kind::Time: return "\"" + isoTime(v.asTime()) + "\"";
    case Value::Kind::DateTime:
      return "\"" + isoDate(v.asDateTime().date()) + "T" + isoTime(v.asDateTime().time()) + "\"";
    case Value::Kind::Text: return jsonString(text::cp1252ToUtf8(v.textBytes()));
    case Value::Kind::WideText: return jsonString(utf16ToUtf8(v.asWideText()));
    // Each byte becomes two lowercase hex digits, high nibble first: byte 0xAB gives "ab".
    case Value::Kind::Bytes: {
      static constexpr char kHex[] = "0123456789abcdef";
      std::string out = "\"";
      for (char c : v.asBytes()) {
        const auto b = static_cast<unsigned char>(c);
        out += kHex[b >> 4];
        out += kHex[b & 0x0F];
      }
      return out + "\"";
    }
    // The decimal's text goes in unquoted, so it reads as a JSON number.
    case Value::Kind::Decimal: return v.asDecimal();
  }
  return "null";
}

}  // namespace

std::string jsonString(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string jsonFieldsLine(const Dataset& dataset) {
  std::string out = "{\"fields\":[";
  bool first = true;
  for (const FieldDef& f : dataset.fields()) {
    if (!first) out += ',';
    first = false;
    out += "{\"name\":" + jsonString(text::cp1252ToUtf8(f.name)) + ",\"type\":\"" + std::string(typeName(f.type)) +
           "\",\"size\":" + std::to_string(f.size);
    if (!f.subtype.empty()) out += ",\"subtype\":" + jsonString(text::cp1252ToUtf8(f.subtype));
    out += '}';
  }
  return out + "]}";
}

// Stops at the shorter of the field list and the row, so a short row gives fewer keys instead of
// reading past its end.
std::string jsonRowLine(const Dataset& dataset, const Row& row) {
  std::string out = "{";
  const auto& fields = dataset.fields();
  for (std::size_t c = 0; c < fields.size() && c < row.size(); ++c) {
    if (c > 0) out += ',';
    out += jsonString(text::cp1252ToUtf8(fields[c].name));
    out += ':';
    out += jsonValue(row[c]);
  }
  return out + "}";
}

void writeJsonLines(std::ostream& out, const Dataset& dataset) {
  out << jsonFieldsLine(dataset) << '\n';
  for (const Row& row : dataset.rows()) out << jsonRowLine(dataset, row) << '\n';
}

}  // namespace cds
