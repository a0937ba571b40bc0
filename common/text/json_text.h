// JSON output for reports and dumps, through one library (nlohmann's JSON for Modern
// C++): documents are built as ordered_json (members keep the order they were added in)
// and laid out here. The library does all escaping and number formatting.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace text {

using Json = nlohmann::ordered_json;

// The document laid out for people: containers above depth `expandDepth` list one member
// per line, indented two spaces a level; deeper ones stay on one line with ", " and ": "
// between members. Empty containers are "{}" and "[]". No trailing newline.
std::string jsonLayout(const Json& document, int expandDepth);

// A double as a JSON value: an integral value within 2^53 as an integer ("100", not
// "100.0"), other finite values as the shortest number that reads back the same,
// NaN and infinities as the strings "NaN", "Infinity" and "-Infinity".
Json jsonNumber(double value);

// A decimal's text ("-12.05", digits and at most one point) as a JSON value: a number when
// the library writes that number back as exactly this text, otherwise the text as a
// string, so that no reader receives a rounded value.
Json jsonDecimal(const std::string& decimalText);

}  // namespace text
