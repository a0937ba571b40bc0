/*
 * Describes each field type by its readable name, its fixed byte size and the value kind it holds,
 * then combines these to decide whether a value may go into a field. whyNotStorable first matches
 * the value's kind to the field type. It then uses the natural size as a bit width to range-check
 * integers, and finally keeps times within one day. It returns the reason as text so callers can
 * wrap it in their own error.
 */
#include "accounting_files/cds_field.h"

#include <limits>

namespace cds {

std::string_view typeName(FieldType type) {
  switch (type) {
    case FieldType::Int8: return "int8";
    case FieldType::Int16: return "int16";
    case FieldType::Int32: return "int32";
    case FieldType::Int64: return "int64";
    case FieldType::UInt8: return "uint8";
    case FieldType::UInt16: return "uint16";
    case FieldType::UInt32: return "uint32";
    case FieldType::UInt64: return "uint64";
    case FieldType::Boolean: return "boolean";
    case FieldType::Double: return "double";
    case FieldType::Single: return "single";
    case FieldType::Bcd: return "bcd";
    case FieldType::FmtBcd: return "fmtbcd";
    case FieldType::Date: return "date";
    case FieldType::Time: return "time";
    case FieldType::DateTime: return "datetime";
    case FieldType::String: return "string";
    case FieldType::WString: return "wstring";
    case FieldType::Bytes: return "bytes";
  }
  // Reached only for a value outside the listed enumerators.
  return "unknown";
}

std::uint32_t naturalSize(FieldType type) {
  switch (type) {
    case FieldType::Int8:
    case FieldType::UInt8: return 1;
    case FieldType::Int16:
    case FieldType::UInt16:
    case FieldType::Boolean: return 2;
    case FieldType::Int32:
    case FieldType::UInt32:
    case FieldType::Single:
    case FieldType::Date:
    case FieldType::Time: return 4;
    case FieldType::Int64:
    case FieldType::UInt64:
    case FieldType::Double:
    case FieldType::DateTime: return 8;
    case FieldType::Bcd:
    case FieldType::FmtBcd:
    case FieldType::String:
    case FieldType::WString:
    case FieldType::Bytes: return 0;
  }
  return 0;
}

Value::Kind valueKindOf(FieldType type) {
  switch (type) {
    case FieldType::Int8:
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64: return Value::Kind::Integer;
    case FieldType::UInt8:
    case FieldType::UInt16:
    case FieldType::UInt32:
    case FieldType::UInt64: return Value::Kind::Unsigned;
    case FieldType::Boolean: return Value::Kind::Boolean;
    case FieldType::Double:
    case FieldType::Single: return Value::Kind::Double;
    case FieldType::Bcd:
    case FieldType::FmtBcd: return Value::Kind::Decimal;
    case FieldType::Date: return Value::Kind::Date;
    case FieldType::Time: return Value::Kind::Time;
    case FieldType::DateTime: return Value::Kind::DateTime;
    case FieldType::String: return Value::Kind::Text;
    case FieldType::WString: return Value::Kind::WideText;
    case FieldType::Bytes: return Value::Kind::Bytes;
  }
  return Value::Kind::Null;
}

std::string whyNotStorable(const FieldDef& field, const Value& value) {
  // NULL fits every field, so it is accepted before any type check.
  if (value.isNull()) return {};
  // Kinds must match exactly: an Unsigned value is refused by an Int16 field even when its number
  // would fit.
  if (value.kind() != valueKindOf(field.type))
    return "a " + std::string(typeName(field.type)) + " field cannot hold a " + std::string(kindName(value.kind())) +
           " value";
  // Bits of the natural size, e.g. 16 for Int16. The bits < 64 tests below skip 64-bit fields,
  // where the value already spans the whole range and shifting by 63 or 64 would overflow.
  const std::uint32_t bits = naturalSize(field.type) * 8;
  if (value.kind() == Value::Kind::Integer && bits < 64) {
    const std::int64_t v = value.asInteger();
    // Signed range is [-2^(bits-1), 2^(bits-1)): for Int16 the limit is 32768, so -32768 is kept
    // and 32768 is refused.
    const std::int64_t limit = std::int64_t{1} << (bits - 1);
    if (v < -limit || v >= limit)
      return "integer " + std::to_string(v) + " does not fit a " + std::string(typeName(field.type)) + " field";
  }
  if (value.kind() == Value::Kind::Unsigned && bits < 64) {
    const std::uint64_t v = value.asUnsigned();
    // Unsigned range is [0, 2^bits): for UInt8 any value of 256 or more is refused.
    if (v >= (std::uint64_t{1} << bits))
      return "integer " + std::to_string(v) + " does not fit a " + std::string(typeName(field.type)) + " field";
  }
  // A time is a millisecond offset into one day, so it must lie in [0, kMsPerDay).
  if (value.kind() == Value::Kind::Time && (value.asTime().ms < 0 || value.asTime().ms >= Time::kMsPerDay))
    return "time of " + std::to_string(value.asTime().ms) + " ms is not within a day";
  return {};
}

}  // namespace cds
