// Field definitions of an accounting file: name, type, width and the properties the
// files carry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "accounting_files/cds_value.h"

namespace cds {

enum class FieldType {
  Int8, Int16, Int32, Int64,
  UInt8, UInt16, UInt32, UInt64,
  Boolean,
  Double,    // IEEE double; money fields carry SUBTYPE "Money"
  Single,    // 4-byte float, read as a double
  Bcd,       // binary-coded decimal; size is the precision
  FmtBcd,    // the newer BCD type; same value layout
  Date,
  Time,
  DateTime,
  String,    // 8-bit text; size is the width in characters (bytes)
  WString,   // UTF-16 text; size is the width in bytes
  Bytes,     // blob, memo or graphic (see subtype)
};

// Field attribute bits as the binary file stores them.
inline constexpr std::uint16_t kAttrHidden = 0x01;
inline constexpr std::uint16_t kAttrReadOnly = 0x02;
inline constexpr std::uint16_t kAttrRequired = 0x04;
inline constexpr std::uint16_t kAttrLink = 0x08;

struct FieldDef {
  std::string name;                 // 8-bit, as stored
  FieldType type = FieldType::String;
  std::uint32_t size = 0;           // WIDTH for text, precision for BCD, byte size for fixed types
  std::uint32_t decimals = 0;       // DECIMALS (BCD)
  std::string subtype;              // SUBTYPE ("Money", "Text", "Binary", ...), empty when absent
  std::uint16_t attributes = 0;     // kAttr* bits

  FieldDef() = default;
  FieldDef(std::string fieldName, FieldType fieldType, std::uint32_t fieldSize = 0, std::uint32_t fieldDecimals = 0,
           std::string fieldSubtype = {}, std::uint16_t fieldAttributes = 0)
      : name(std::move(fieldName)), type(fieldType), size(fieldSize), decimals(fieldDecimals),
        subtype(std::move(fieldSubtype)), attributes(fieldAttributes) {}

  bool operator==(const FieldDef&) const = default;
};

// A readable type name: "int32", "uint16", "double", "string", "wstring", "datetime", ...
std::string_view typeName(FieldType type);

// The byte size a fixed-size type always has (Int32 -> 4, Date -> 4, ...); 0 for the
// types whose size is a width or precision (text, bytes, BCD).
std::uint32_t naturalSize(FieldType type);

// The value kind a field of this type holds (NULL aside).
Value::Kind valueKindOf(FieldType type);

// Why value cannot be stored in field, or empty text when it can (NULL always can;
// integers must fit the field's range).
std::string whyNotStorable(const FieldDef& field, const Value& value);

}  // namespace cds
