/*
 * Turns Json values into text and numbers into Json. jsonLayout indents containers down to a
 * chosen depth, and jsonNumber and jsonDecimal choose between an integer, a floating-point value
 * and a text form.
 */
#include "text/json_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace text {

namespace {

void layout(const Json& v, int depth, int expandDepth, std::string& out) {
  if (!v.is_structured() || v.empty()) {
    out += v.dump();
    return;
  }
  // With expandDepth 1, {"a":[1,2]} becomes "{", a newline, "  \"a\": [1, 2]", a newline and "}":
  // only depth 0 is spread over lines.
  const bool expand = depth < expandDepth;
  const std::string indent = expand ? "\n" + std::string(static_cast<std::size_t>(depth + 1) * 2, ' ') : "";
  out += v.is_object() ? '{' : '[';
  bool first = true;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (!first) out += expand ? "," : ", ";
    first = false;
    out += indent;
    if (v.is_object()) {
      out += Json(it.key()).dump();
      out += ": ";
    }
    layout(it.value(), depth + 1, expandDepth, out);
  }
  if (expand) out += "\n" + std::string(static_cast<std::size_t>(depth) * 2, ' ');
  out += v.is_object() ? '}' : ']';
}

}  // namespace

std::string jsonLayout(const Json& document, int expandDepth) {
  std::string out;
  layout(document, 0, expandDepth, out);
  return out;
}

Json jsonNumber(double value) {
  // NaN and the infinities become strings, and negative zero stays floating-point so its sign
  // survives.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  constexpr double kExactIntegers = 9007199254740992.0;  // 2^53
  if (value == std::trunc(value) && std::fabs(value) <= kExactIntegers && !(value == 0 && std::signbit(value)))
    return static_cast<std::int64_t>(value);
  return value;
}

Json jsonDecimal(const std::string& decimalText) {
  const char* first = decimalText.data();
  const char* last = first + decimalText.size();
  // Without a dot, int64 is tried first, then uint64 for values above its range; text that a
  // parser stops short on, such as "1e5" or "+5", is returned as text.
  if (decimalText.find('.') == std::string::npos) {
    std::int64_t i = 0;
    if (auto r = std::from_chars(first, last, i); r.ec == std::errc() && r.ptr == last) return i;
    std::uint64_t u = 0;
    if (auto r = std::from_chars(first, last, u); r.ec == std::errc() && r.ptr == last) return u;
    return decimalText;
  }
  double d = 0;
  if (auto r = std::from_chars(first, last, d); r.ec == std::errc() && r.ptr == last) {
    Json number = d;
    // A decimal stays a number only when dumping it gives back the same text; otherwise the text
    // itself is returned.
    if (number.dump() == decimalText) return number;
  }
  return decimalText;
}

}  // namespace text
