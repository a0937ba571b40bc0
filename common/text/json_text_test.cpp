// The JSON layout for people and the number forms that keep values exact.
#include "text/json_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The document mixes depths so that one expected text shows both forms. With expandDepth 2, the
// root and its members "tables" and "list" are broken over lines. "SIMAP" at depth 2 and the
// object inside "list" stay on one line. Empty containers stay "{}" and "[]" at any depth.
TEST(JsonText, LayoutExpandsOnlyTheUpperLevels) {
  const text::Json doc = {{"outcome", "stopped"},
                          {"tables", {{"SIMAP", {{"written", 2}, {"summed", 0}}}, {"SIMAF", text::Json::object()}}},
                          {"list", {{{"a", "x\"\n\x01"}}, 1.5}},
                          {"empty", text::Json::array()}};
  EXPECT_EQ(text::jsonLayout(doc, 2),
            "{\n"
            "  \"outcome\": \"stopped\",\n"
            "  \"tables\": {\n"
            "    \"SIMAP\": {\"written\": 2, \"summed\": 0},\n"
            "    \"SIMAF\": {}\n"
            "  },\n"
            "  \"list\": [\n"
            "    {\"a\": \"x\\\"\\n\\u0001\"},\n"
            "    1.5\n"
            "  ],\n"
            "  \"empty\": []\n"
            "}");
  // With expandDepth 0 even the top container is written inline, so the same subtree comes out on
  // one line.
  EXPECT_EQ(text::jsonLayout(doc["tables"], 0), "{\"SIMAP\": {\"written\": 2, \"summed\": 0}, \"SIMAF\": {}}");
  // A scalar at the top is written alone, and the bytes of a valid UTF-8 string come through
  // unescaped.
  EXPECT_EQ(text::jsonLayout(text::Json("Jos\xC3\xA9"), 2), "\"Jos\xC3\xA9\"");
}

TEST(JsonText, NumbersKeepTheirValues) {
  struct Case {
    double value;
    const char* json;
  };
  // Integral values print without ".0" up to 2^53, and the third case is exactly 2^53. 1e300 is
  // integral but beyond that bound, so it keeps the exponent form. Negative zero keeps its sign as
  // "-0.0". Non-finite values become strings because JSON has no number for them.
  const Case cases[] = {
      {100.0, "100"},
      {-3.0, "-3"},
      {9007199254740992.0, "9007199254740992"},
      {1e300, "1e+300"},
      {33292.9375, "33292.9375"},
      {0.1, "0.1"},
      {-0.0, "-0.0"},
      {std::numeric_limits<double>::quiet_NaN(), "\"NaN\""},
      {std::numeric_limits<double>::infinity(), "\"Infinity\""},
      {-std::numeric_limits<double>::infinity(), "\"-Infinity\""},
  };
  for (const Case& c : cases) EXPECT_EQ(text::jsonNumber(c.value).dump(), c.json) << c.value;
}

TEST(JsonText, DecimalsAreNeverRounded) {
  struct Case {
    const char* decimal;
    const char* json;
  };
  // Texts that the library writes back unchanged stay numbers, up to the unsigned 64-bit maximum.
  // One more than that maximum, more significant digits than a double keeps, or a value the
  // library writes in another shape comes out quoted.
  const Case cases[] = {
      {"-0.5", "-0.5"},
      {"1234567.89", "1234567.89"},
      {"0", "0"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"18446744073709551615", "18446744073709551615"},
      // Beyond what a 64-bit integer or a double carries exactly: the digits as text.
      {"18446744073709551616", "\"18446744073709551616\""},
      {"12345678901234567.89", "\"12345678901234567.89\""},
      {"0.00001", "\"0.00001\""},
  };
  for (const Case& c : cases) EXPECT_EQ(text::jsonDecimal(c.decimal).dump(), c.json) << c.decimal;
}

}  // namespace
