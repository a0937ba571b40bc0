/*
 * Turns the bytes of an XML document into a Dataset. The constructor settles the encoding and
 * where the first tag starts. A UTF-8 byte-order mark or an encoding="UTF-8" declaration means
 * UTF-8, UTF-16 and UCS are refused, and anything else is 8-bit. read() then hands the text to
 * parseXml with the reader as its handler. startElement keeps a stack of roles for the open
 * elements, so FIELD counts only under DATAPACKET/METADATA/FIELDS and ROW only under
 * DATAPACKET/ROWDATA. FIELD defines a column mapped by its attrname, ROW fills one record through
 * that map, and after the parse the records and CHANGE_LOG numbers go to appendCurrentRows
 * together.
 */
#include "accounting_files/cds_xml_reader.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "accounting_files/cds_error.h"
#include "accounting_files/cds_records.h"
#include "accounting_files/cds_unicode.h"
#include "accounting_files/cds_xml_parser.h"
#include "text/text.h"

namespace cds::detail {

namespace {

// The four XML blanks; used to skip space before the document, inside base64 text and between
// CHANGE_LOG numbers.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Where a ROW attribute's value goes: type picks the parsing in valueOf, and index is its place
// both in the dataset's fields and in the record's values.
struct FieldSlot {
  FieldType type;
  std::size_t index;
};

// Accepts one leading '+', which from_chars would refuse, and requires every character to be
// consumed. Empty text and values out of Int's range give nullopt: "+42" gives 42, while "42x"
// and, for std::uint8_t, "300" give nullopt.
template <class Int>
std::optional<Int> parseInteger(std::string_view s) {
  Int v{};
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

// Exactly count ASCII digits starting at at, read as a number; a span past the end or any
// non-digit gives nullopt, so "2024" at 0 with count 4 gives 2024.
std::optional<int> digitsAt(std::string_view s, std::size_t at, std::size_t count) {
  if (at + count > s.size()) return std::nullopt;
  int v = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

// "yyyymmdd"
std::optional<Date> parseDate(std::string_view s) {
  // Each digitsAt guards its own span, so the size check may come after them; whether the day
  // exists is left to Date::fromYmd, whose invalid_argument becomes nullopt (for example
  // "20230229").
  const auto y = digitsAt(s, 0, 4), m = digitsAt(s, 4, 2), d = digitsAt(s, 6, 2);
  if (s.size() != 8 || !y || !m || !d) return std::nullopt;
  try {
    return Date::fromYmd(*y, *m, *d);
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

// "hh:nn:ss" or "hh:nn:ssmmm"
std::optional<Time> parseTime(std::string_view s) {
  // The size test runs first so that s[2] and s[5] are in range. "13:45:30250" reads as 13, 45, 30
  // and 250 milliseconds; "13:45:30" gets 0 milliseconds.
  if ((s.size() != 8 && s.size() != 11) || s[2] != ':' || s[5] != ':') return std::nullopt;
  const auto h = digitsAt(s, 0, 2), n = digitsAt(s, 3, 2), sec = digitsAt(s, 6, 2);
  const auto ms = s.size() == 11 ? digitsAt(s, 8, 3) : std::optional<int>(0);
  if (!h || !n || !sec || !ms) return std::nullopt;
  try {
    return Time::fromHms(*h, *n, *sec, *ms);
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

// "yyyymmdd" or "yyyymmddThh:nn:ss[mmm]"
std::optional<DateTime> parseDateTime(std::string_view s) {
  // A text shorter than 8 yields a shorter substring that parseDate refuses, so s[8] below is only
  // read when s has at least 9 characters.
  const auto date = parseDate(s.substr(0, 8));
  if (!date) return std::nullopt;
  if (s.size() == 8) return DateTime::from(*date);
  if (s[8] != 'T') return std::nullopt;
  // "19880503T12:00:00000" gives 3 May 1988 at noon; text after the T that is not 8 or 11
  // characters of time is refused.
  const auto time = parseTime(s.substr(9));
  if (!time) return std::nullopt;
  return DateTime::from(*date, *time);
}

// Standard base64 alphabet. Blanks anywhere are skipped, '=' is counted as padding and any symbol
// after it refuses the text. Each symbol adds 6 bits and a byte is emitted whenever 8 are pending,
// so the last symbol's leftover bits are dropped.
std::optional<std::string> decodeBase64(std::string_view s) {
  std::string out;
  std::uint32_t buffer = 0;
  int bits = 0;
  std::size_t symbols = 0, padding = 0;
  for (char c : s) {
    if (isBlank(c)) continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    if (padding > 0) return std::nullopt;  // data after padding
    int v;
    if (c >= 'A' && c <= 'Z')
      v = c - 'A';
    else if (c >= 'a' && c <= 'z')
      v = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      v = c - '0' + 52;
    else if (c == '+')
      v = 62;
    else if (c == '/')
      v = 63;
    else
      return std::nullopt;
    ++symbols;
    // Only the lowest pending bits are read, so bits shifted out of the 32-bit buffer do not
    // matter; at most 12 are pending here.
    buffer = (buffer << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
    }
  }
  // One symbol past a group of four cannot hold a whole byte. Padding is optional, but when
  // present it must bring the count to a multiple of four. "TGluZTEKTGluZTI=" has 15 symbols and
  // one '=', giving 11 bytes; "TQ" without padding gives "M".
  if (symbols % 4 == 1 || padding > 2 || (padding > 0 && (symbols + padding) % 4 != 0)) return std::nullopt;
  return out;
}

// The dataset built from the document's elements as the parser meets them: the FIELD
// elements of METADATA/FIELDS, the CHANGE_LOG of METADATA/PARAMS and the ROW elements
// of ROWDATA; any other element or attribute is passed over.
class XmlDatasetReader : public XmlHandler {
 public:
  XmlDatasetReader(std::string_view bytes, const std::string& fileName) : file_(fileName), dataset_(fileName) {
    std::size_t start = 0;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
      utf8_ = true;
      start = 3;
    } else if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
      failAt(XmlPosition{}, "UTF-16 XML is not supported (found a UTF-16 byte-order mark)");
    }
    while (start < bytes.size() && isBlank(bytes[start])) ++start;
    const std::string_view before = bytes.substr(0, start);
    const std::size_t lastLineEnd = before.rfind('\n');
    start_.line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    start_.column = 1 + (lastLineEnd == std::string_view::npos ? start : start - lastLineEnd - 1);
    text_ = bytes.substr(start);
    // The declaration can only switch to UTF-8, never back, so a UTF-8 mark wins over a
    // declaration of another encoding; encodings not tested here are read as 8-bit bytes.
    if (const auto encoding = declaredEncoding(text_)) {
      if (text::equalsIgnoreCase(*encoding, "UTF-8") || text::equalsIgnoreCase(*encoding, "UTF8"))
        utf8_ = true;
      else if (text::asciiUpper(*encoding).rfind("UTF-16", 0) == 0 || text::asciiUpper(*encoding).rfind("UCS", 0) == 0)
        failAt(XmlPosition{}, "XML in " + *encoding + " is not supported");
    }
  }

  // Single use: dataset_ and records_ are moved out. The change log is applied only after the
  // whole parse, because it needs every ROW.
  Dataset read() {
    parseXml(text_, start_, file_, utf8_, *this);
    appendCurrentRows(dataset_, std::move(records_), changeLog_, file_);
    return std::move(dataset_);
  }

  // The role depends only on the parent's role and the element's name, and every element pushes
  // one. So anything under an unrecognised element (Other) is skipped whole, and a FIELD inside
  // some other element is never read. PARAMS also gets Other, so its children are ignored.
  void startElement(const XmlElement& element) override {
    const Role parent = path_.empty() ? Role::None : path_.back();
    Role role = Role::Other;
    if (parent == Role::None) {
      if (element.name != "DATAPACKET")
        failAt(element.position, "expected <DATAPACKET>, found <" + std::string(element.name) + ">");
      role = Role::Root;
      rootPosition_ = element.position;
    } else if (parent == Role::Root && element.name == "METADATA") {
      role = Role::Metadata;
      haveMetadata_ = true;
    } else if (parent == Role::Root && element.name == "ROWDATA") {
      // haveMetadata_ is set at METADATA's start tag, so ROWDATA is refused only when it opens
      // before any METADATA; readRow sizes each record by the fields defined so far.
      if (!haveMetadata_) failAt(element.position, "<ROWDATA> comes before <METADATA>");
      role = Role::RowData;
    } else if (parent == Role::Metadata && element.name == "FIELDS") {
      role = Role::Fields;
    } else if (parent == Role::Metadata && element.name == "PARAMS") {
      // readChangeLog clears the list first, so a later PARAMS with CHANGE_LOG replaces an earlier
      // one.
      if (const std::string* log = element.attribute("CHANGE_LOG")) readChangeLog(*log, element.position);
    } else if (parent == Role::Fields && element.name == "FIELD") {
      readField(element);
    } else if (parent == Role::RowData && element.name == "ROW") {
      readRow(element);
    }
    path_.push_back(role);
  }

  // The name is not compared because the parser matches end tags to start tags. Only the root's
  // end is checked, and a missing METADATA is reported at the root's start tag.
  void endElement(std::string_view, bool emptyTag) override {
    if (path_.back() == Role::Root && !haveMetadata_) {
      if (emptyTag) failAt(rootPosition_, "<DATAPACKET/> holds no METADATA");
      failAt(rootPosition_, "the DATAPACKET has no <METADATA>");
    }
    path_.pop_back();
  }

 private:
  enum class Role { None, Root, Metadata, Fields, RowData, Other };

  [[noreturn]] void failAt(const XmlPosition& at, const std::string& message) const {
    throw FormatError(file_ + ": bad XML at " + at.text() + ": " + message);
  }

  // UTF-8 documents become Windows-1252 bytes; 8-bit documents pass their bytes unchanged.
  std::string toCp1252(std::string value) const { return utf8_ ? text::utf8ToCp1252(value) : value; }

  // An absent attribute gives 0; a present one must be a whole number fitting 32 bits, with an
  // optional '+'.
  std::uint32_t numberAttribute(const XmlElement& tag, std::string_view name, const std::string& what) const {
    const std::string* v = tag.attribute(name);
    if (v == nullptr) return 0;
    const auto n = parseInteger<std::uint32_t>(*v);
    if (!n) failAt(tag.position, what + ": " + std::string(name) + " is \"" + *v + "\", not a whole number");
    return *n;
  }

  // Fields are numbered from 1 by how many exist, for messages. The name is fieldname when
  // present, else attrname, but the column map is keyed by attrname, since ROW attributes are
  // named after it.
  void readField(const XmlElement& tag) {
    const std::string what = "field " + std::to_string(dataset_.fields().size() + 1);
    const std::string* attrname = tag.attribute("attrname");
    const std::string* fieldtype = tag.attribute("fieldtype");
    if (attrname == nullptr) failAt(tag.position, what + " has no attrname");
    if (fieldtype == nullptr) failAt(tag.position, what + " '" + *attrname + "' has no fieldtype");
    const std::string* fieldname = tag.attribute("fieldname");
    const std::string described = what + " '" + *attrname + "'";
    const FieldType type = typeOf(*fieldtype, tag.position, described);
    FieldDef field(toCp1252(fieldname != nullptr ? *fieldname : *attrname), type);
    // The type's own size wins, and WIDTH is consulted only when that size is 0. An i4 gets 4
    // whatever WIDTH says, a string with WIDTH="30" gets 30, and bin.hex without WIDTH gets 0.
    field.size = naturalSize(type);
    if (field.size == 0) field.size = numberAttribute(tag, "WIDTH", described);
    field.decimals = numberAttribute(tag, "DECIMALS", described);
    if (const std::string* subtype = tag.attribute("SUBTYPE")) field.subtype = toCp1252(*subtype);
    // A flag is set only by the value "true" in any case; any other value, or none, leaves the bit
    // clear.
    auto flag = [&](std::string_view name, std::uint16_t bit) {
      if (const std::string* v = tag.attribute(name); v != nullptr && text::equalsIgnoreCase(*v, "true"))
        field.attributes = static_cast<std::uint16_t>(field.attributes | bit);
    };
    flag("hidden", kAttrHidden);
    flag("readonly", kAttrReadOnly);
    flag("required", kAttrRequired);
    flag("linkfield", kAttrLink);
    // Whatever addField throws is rethrown as a FormatError at the FIELD's position.
    try {
      dataset_.addField(std::move(field));
    } catch (const std::exception& e) {
      failAt(tag.position, what + ": " + e.what());
    }
    // The new field is the last one, hence size() - 1; emplace leaves an existing entry alone, so
    // a repeated attrname keeps pointing to its first field.
    columns_.emplace(*attrname, FieldSlot{type, dataset_.fields().size() - 1});
  }

  // Names match in any case. nested and the two SQL date-time types get their own messages, and
  // anything else is unknown; every path after the loop throws.
  FieldType typeOf(std::string_view name, const XmlPosition& at, const std::string& what) const {
    struct Entry {
      std::string_view name;
      FieldType type;
    };
    static constexpr Entry kTypes[] = {
        {"i1", FieldType::Int8},      {"i2", FieldType::Int16},       {"i4", FieldType::Int32},
        {"i8", FieldType::Int64},     {"ui1", FieldType::UInt8},      {"ui2", FieldType::UInt16},
        {"ui4", FieldType::UInt32},   {"ui8", FieldType::UInt64},     {"boolean", FieldType::Boolean},
        {"r8", FieldType::Double},    {"r4", FieldType::Single},      {"fixed", FieldType::Bcd},
        {"fixedFMT", FieldType::FmtBcd}, {"date", FieldType::Date},   {"time", FieldType::Time},
        {"dateTime", FieldType::DateTime}, {"string", FieldType::String}, {"string.uni", FieldType::WString},
        {"bin.hex", FieldType::Bytes},
    };
    for (const Entry& e : kTypes)
      if (text::equalsIgnoreCase(e.name, name)) return e.type;
    if (text::equalsIgnoreCase(name, "nested"))
      failAt(at, what + ": nested tables are not supported");
    if (text::equalsIgnoreCase(name, "SQLdateTime") || text::equalsIgnoreCase(name, "SQLdateTimeOffset"))
      failAt(at, what + ": fieldtype " + std::string(name) + " is not supported");
    failAt(at, what + ": unknown fieldtype \"" + std::string(name) + "\"");
  }

  // Reads blank-separated unsigned 64-bit numbers, replacing any earlier list; an empty or
  // all-blank attribute gives an empty list. "3 1 8" gives {3, 1, 8}, while "-1", "x" and "+3" are
  // refused, the last by the explicit '+' test since parseInteger would accept it.
  void readChangeLog(std::string_view text, const XmlPosition& at) {
    changeLog_.clear();
    std::size_t p = 0;
    while (true) {
      while (p < text.size() && isBlank(text[p])) ++p;
      if (p >= text.size()) break;
      std::size_t e = p;
      while (e < text.size() && !isBlank(text[e])) ++e;
      const auto n = parseInteger<std::uint64_t>(text.substr(p, e - p));
      if (!n || text[p] == '+')
        failAt(at, "CHANGE_LOG holds \"" + std::string(text.substr(p, e - p)) + "\", not a row number or action");
      changeLog_.push_back(*n);
      p = e;
    }
  }

  // Each record starts with one default Value per field defined so far, so a field whose attribute
  // is absent stays NULL; rows are numbered from 1 in document order for messages.
  void readRow(const XmlElement& tag) {
    PhysicalRecord record;
    record.values.assign(dataset_.fields().size(), Value());
    const std::string row = "row " + std::to_string(records_.size() + 1);
    for (const XmlAttribute& a : tag.attributes) {
      if (a.name == "RowState") {
        // RowState must fit a byte: "256" and "-1" are refused.
        const auto state = parseInteger<std::uint8_t>(a.value);
        if (!state) failAt(tag.position, row + ": RowState is \"" + a.value + "\", not a number from 0 to 255");
        record.status = *state;
        continue;
      }
      const auto it = columns_.find(a.name);
      if (it == columns_.end()) continue;  // not a field: ignored
      // The description is built by the lambda only when the value is refused.
      record.values[it->second.index] = valueOf(it->second.type, a.value, [&] {
        return row + ", field " + std::to_string(it->second.index + 1) + " '" + a.name + "'";
      }, tag.position);
    }
    records_.push_back(std::move(record));
  }

  // Gives the value of text for a field of the given type; any refused text throws through failAt,
  // with what() naming the row and field.
  template <class What>
  Value valueOf(FieldType type, const std::string& text, const What& what, const XmlPosition& at) const {
    auto bad = [&](const char* expected) -> Value {
      failAt(at, what() + ": expected " + expected + ", found \"" + text + "\"");
      // failAt throws, so this line only satisfies the lambda's return type.
      return Value();  // not reached
    };
    switch (type) {
      case FieldType::Int8:
      case FieldType::Int16:
      case FieldType::Int32:
      case FieldType::Int64: {
        // All four signed kinds share one 64-bit parse, as all four unsigned kinds share another.
        const auto v = parseInteger<std::int64_t>(text);
        return v ? Value::integer(*v) : bad("an integer");
      }
      case FieldType::UInt8:
      case FieldType::UInt16:
      case FieldType::UInt32:
      case FieldType::UInt64: {
        const auto v = parseInteger<std::uint64_t>(text);
        return v ? Value::unsignedInteger(*v) : bad("an unsigned integer");
      }
      case FieldType::Boolean:
        // Accepts TRUE and FALSE in any case, or 1 and 0; "yes" is refused.
        if (text::equalsIgnoreCase(text, "TRUE") || text == "1") return Value::boolean(true);
        if (text::equalsIgnoreCase(text, "FALSE") || text == "0") return Value::boolean(false);
        return bad("TRUE or FALSE");
      case FieldType::Double:
      case FieldType::Single: {
        // Applies the same '+' and whole-text rules as parseInteger, for a double; Single values
        // are kept as doubles too.
        std::string_view s = text;
        if (!s.empty() && s[0] == '+') s.remove_prefix(1);
        double v = 0;
        const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
        if (s.empty() || res.ec != std::errc() || res.ptr != s.data() + s.size()) return bad("a number");
        return Value::number(v);
      }
      case FieldType::Bcd:
      case FieldType::FmtBcd:
        try {
          // Text that Value::decimal refuses with invalid_argument is reported as not a decimal
          // number; "-12.50" is accepted.
          return Value::decimal(text);
        } catch (const std::invalid_argument&) {
          return bad("a decimal number");
        }
      case FieldType::Date: {
        const auto d = parseDate(text);
        return d ? Value::date(*d) : bad("a date yyyymmdd");
      }
      case FieldType::Time: {
        const auto t = parseTime(text);
        return t ? Value::time(*t) : bad("a time hh:nn:ss or hh:nn:ssmmm");
      }
      case FieldType::DateTime: {
        const auto dt = parseDateTime(text);
        return dt ? Value::dateTime(*dt) : bad("a date-time yyyymmdd or yyyymmddThh:nn:ssmmm");
      }
      case FieldType::String:
        return Value::text(toCp1252(text));
      case FieldType::WString:
        // Wide text is built from UTF-8, so 8-bit text is first read as Windows-1252: the byte
        // 0xE9 becomes U+00E9.
        return Value::wideText(utf8ToUtf16(utf8_ ? text : text::cp1252ToUtf8(text)));
      case FieldType::Bytes: {
        auto data = decodeBase64(text);
        return data ? Value::bytes(std::move(*data)) : bad("base64 data");
      }
    }
    // Reached only for a type outside the cases above.
    return Value();
  }

  std::string file_;
  bool utf8_ = false;
  // Views the caller's bytes, which must outlive the reader.
  std::string_view text_;    // from the first '<' on
  XmlPosition start_;        // where text_ starts in the file
  // One entry per open element, pushed in startElement and popped in endElement.
  std::vector<Role> path_;   // the open elements' roles, the root's first
  // The root's start position, where the missing-METADATA error is reported.
  XmlPosition rootPosition_;
  bool haveMetadata_ = false;
  Dataset dataset_;
  // Keyed by attrname, as rows name their attributes.
  std::unordered_map<std::string, FieldSlot> columns_;
  std::vector<PhysicalRecord> records_;
  std::vector<std::uint64_t> changeLog_;
};

}  // namespace

// The reader is a temporary within this call, so its views into bytes stay valid through read().
Dataset readXml(std::string_view bytes, const std::string& fileName) {
  return XmlDatasetReader(bytes, fileName).read();
}

}  // namespace cds::detail
