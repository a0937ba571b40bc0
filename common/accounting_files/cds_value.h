// One stored value of an accounting file, kept as the file holds it: 8-bit text stays
// bytes in the writer's code page, UTF-16 text stays UTF-16, dates stay day numbers.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace cds {

// A calendar date as the file stores it: day number 1 is 0001-01-01 (proleptic
// Gregorian calendar). The platform's own date value is day - 693594.
struct Date {
  std::int32_t day = 0;

  static constexpr std::int32_t kFirstDay = 1;        // 0001-01-01
  static constexpr std::int32_t kLastDay = 3652059;   // 9999-12-31

  struct Ymd {
    int year;
    int month;
    int day;
  };

  // Throws std::invalid_argument for an impossible date or one outside 0001..9999.
  static Date fromYmd(int year, int month, int dayOfMonth);
  Ymd ymd() const;

  auto operator<=>(const Date&) const = default;
};

// A time of day: milliseconds since midnight, 0 to 86,399,999.
struct Time {
  std::int32_t ms = 0;

  static constexpr std::int32_t kMsPerDay = 86'400'000;

  // Throws std::invalid_argument when a part is out of range.
  static Time fromHms(int hour, int minute, int second, int millisecond = 0);
  int hour() const { return ms / 3'600'000; }
  int minute() const { return ms / 60'000 % 60; }
  int second() const { return ms / 1000 % 60; }
  int millisecond() const { return ms % 1000; }

  auto operator<=>(const Time&) const = default;
};

// A date and time: day number * 86,400,000 + milliseconds of the day, as the file
// stores it (there as a double).
struct DateTime {
  std::int64_t ms = 0;

  static DateTime from(Date date, Time time = {});
  Date date() const;
  Time time() const;

  auto operator<=>(const DateTime&) const = default;
};

// A value of one column of one row, or NULL. Build it with the named constructors;
// read it with kind() and the matching accessor (an accessor of another kind throws
// std::logic_error).
class Value {
 public:
  enum class Kind { Null, Integer, Unsigned, Double, Boolean, Date, Time, DateTime, Text, WideText, Bytes, Decimal };

  Value() = default;  // NULL

  static Value null() { return Value(); }
  static Value integer(std::int64_t v) { return Value(Data(std::in_place_index<1>, v)); }
  static Value unsignedInteger(std::uint64_t v) { return Value(Data(std::in_place_index<2>, v)); }
  static Value number(double v) { return Value(Data(std::in_place_index<3>, v)); }
  static Value boolean(bool v) { return Value(Data(std::in_place_index<4>, v)); }
  static Value date(Date v) { return Value(Data(std::in_place_index<5>, v)); }
  static Value time(Time v) { return Value(Data(std::in_place_index<6>, v)); }
  static Value dateTime(DateTime v) { return Value(Data(std::in_place_index<7>, v)); }
  // 8-bit text: the bytes as stored, in the writer's code page (Windows-1252 in practice).
  static Value text(std::string bytes) { return Value(Data(std::in_place_index<8>, Bytes8{std::move(bytes)})); }
  static Value wideText(std::u16string units) { return Value(Data(std::in_place_index<9>, std::move(units))); }
  static Value bytes(std::string data) { return Value(Data(std::in_place_index<10>, Blob{std::move(data)})); }
  // A BCD number given as decimal text ("-123.45"); stored in canonical form (no leading
  // or trailing zeros, "0" for zero). Throws std::invalid_argument for anything else.
  static Value decimal(std::string_view decimalText);

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool isNull() const { return data_.index() == 0; }

  std::int64_t asInteger() const;
  std::uint64_t asUnsigned() const;
  double asDouble() const;
  bool asBoolean() const;
  Date asDate() const;
  Time asTime() const;
  DateTime asDateTime() const;
  const std::string& textBytes() const;     // Kind::Text
  const std::u16string& asWideText() const;  // Kind::WideText
  const std::string& asBytes() const;       // Kind::Bytes
  const std::string& asDecimal() const;     // Kind::Decimal, canonical decimal text

  bool operator==(const Value&) const = default;

 private:
  struct Bytes8 {
    std::string v;
    bool operator==(const Bytes8&) const = default;
  };
  struct Blob {
    std::string v;
    bool operator==(const Blob&) const = default;
  };
  struct DecimalText {
    std::string v;
    bool operator==(const DecimalText&) const = default;
  };
  using Data = std::variant<std::monostate, std::int64_t, std::uint64_t, double, bool, Date, Time, DateTime, Bytes8,
                            std::u16string, Blob, DecimalText>;

  explicit Value(Data d) : data_(std::move(d)) {}
  [[noreturn]] void wrongKind(Kind wanted) const;

  Data data_;
};

// A readable name of a value kind ("integer", "text", ...), for messages.
std::string_view kindName(Value::Kind kind);

// The value "read as text", as the programs read a column as text: NULL is empty text;
// 8-bit text is its stored bytes (trailing blanks kept); UTF-16 text becomes
// Windows-1252 bytes ('?' for a character the code page lacks); integers in decimal;
// doubles in the shortest form that reads back the same, with '.'; booleans
// "True"/"False"; dates "dd/mm/yyyy"; date-times "dd/mm/yyyy hh:mm:ss", or the date
// alone at midnight; times "hh:mm:ss"; bytes as stored; BCD as decimal text.
std::string textOf(const Value& value);

// True when textOf(value) == text, without building the text for 8-bit values.
bool textEquals(const Value& value, std::string_view text);

// Canonical decimal text of "[-]digits[.digits]"; throws std::invalid_argument otherwise.
std::string canonicalDecimal(std::string_view decimalText);

}  // namespace cds
