/*
 * Parses the binary client-dataset form into a Dataset. readBinary checks the 24-byte header and
 * then reads one descriptor per column. For each one, planColumn turns the type word into a
 * ColumnPlan that later drives readValue, and readColumn fills a FieldDef from the descriptor's
 * properties. Next come the dataset parameters, of which only the CHANGE_LOG array is kept. Each
 * record is a status byte, two flag bits per column, and the values of the columns flagged 0,
 * decoded in column order by their plans. Errors go through ByteCursor::fail, with descriptions
 * built by lambdas only when needed.
 */
#include "accounting_files/cds_binary_reader.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include "accounting_files/cds_bcd.h"
#include "accounting_files/cds_binary_format.h"
#include "accounting_files/cds_byte_cursor.h"
#include "accounting_files/cds_records.h"
#include "accounting_files/cds_unicode.h"

namespace cds::detail {

namespace {

// Formats a type word for error messages as 0x and eight upper-case hex digits.
std::string hex32(std::uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", v);
  return buf;
}

// Space-separated upper-case hex of each byte, as in "96 19 E0 BD", for the magic-number message.
std::string hexBytes(std::string_view b) {
  std::string out;
  for (std::size_t i = 0; i < b.size(); ++i) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%s%02X", i == 0 ? "" : " ", static_cast<unsigned char>(b[i]));
    out += buf;
  }
  return out;
}

// A property (of a field or of the dataset) as stored.
struct Property {
  std::string_view name;
  std::uint32_t typeWord = 0;
  // A view, valid only while the bytes it was read from are alive.
  std::string_view data;               // scalar or varying value
  // Each element is widened to 64 bits, whatever its stored size of 1 to 8 bytes.
  std::vector<std::uint64_t> elements;  // array value
  bool isArray = false;
  bool isVarying = false;
};

// How one column's values are stored.
struct ColumnPlan {
  FieldType type = FieldType::String;
  std::uint32_t storedSize = 0;  // value size, or length-prefix size when varying
  bool varying = false;
};

// Accepts only 1, 2 or 4 as a length-prefix width; in.fail does not return, so any other size
// never reaches the return.
std::size_t prefixSize(std::uint32_t size, const ByteCursor& in, const std::string& what) {
  if (size != 1 && size != 2 && size != 4)
    in.fail(what + ": a length prefix of " + std::to_string(size) + " bytes (expected 1, 2 or 4)");
  return size;
}

// Reads the name length byte, the name and the type word, then the value in one of three shapes
// chosen by the type word: an array of count fixed-size elements, a length-prefixed varying value,
// or exactly size bytes.
Property readProperty(ByteCursor& in, const std::string& owner) {
  Property p;
  const std::uint8_t nameLength = in.u8([&] { return owner + " name length"; });
  p.name = in.counted(nameLength, [&] { return owner + " name"; });
  const std::string what = owner + " '" + std::string(p.name) + "'";
  p.typeWord = in.u32([&] { return what + " type word"; });
  const std::uint32_t size = p.typeWord & kSizeMask;
  p.isArray = (p.typeWord & kArray) != 0;
  p.isVarying = (p.typeWord & kVarying) != 0;
  if (p.isArray) {
    if (p.isVarying || size < 1 || size > 8)
      in.fail(what + ": an array of elements of type word " + hex32(p.typeWord) + " is not supported");
    const std::uint32_t count = in.u32([&] { return what + " element count"; });
    // The 64-bit product keeps count times size from overflowing. Checking it against the bytes
    // left before reserve keeps a damaged count from reserving more memory than the file could
    // ever fill.
    const std::uint64_t bytes = std::uint64_t{count} * size;
    if (bytes > in.left())
      in.fail(what + ": " + std::to_string(count) + " elements of " + std::to_string(size) +
              " bytes run past the end of the file (" + std::to_string(in.left()) + " bytes left)");
    p.elements.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) p.elements.push_back(in.unsignedLe(size, what));
  } else if (p.isVarying) {
    const std::uint64_t length = in.unsignedLe(prefixSize(size, in, what), [&] { return what + " length"; });
    p.data = in.counted(length, [&] { return what + " value"; });
  } else {
    p.data = in.bytes(size, [&] { return what + " value"; });
  }
  return p;
}

// A little-endian unsigned number of 1 to 4 bytes from a scalar property: bytes 10 00 give 16.
// Arrays, varying values, and empty or longer values fail.
std::uint32_t propertyNumber(const Property& p, const ByteCursor& in, const std::string& what) {
  if (p.isArray || p.isVarying || p.data.empty() || p.data.size() > 4)
    in.fail(what + " '" + std::string(p.name) + "' is not a number (type word " + hex32(p.typeWord) + ")");
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < p.data.size(); ++i)
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(p.data[i])) << (8 * i);
  return v;
}

// The field type and storage plan of a column's type word, or FormatError.
ColumnPlan planColumn(std::uint32_t typeWord, const ByteCursor& in, const std::string& what) {
  // The base type sits in bits 16-21 and the size in bits 0-15, so the type word 0x00010004 is a
  // 4-byte signed integer.
  const std::uint32_t base = (typeWord >> kBaseShift) & kBaseMask;
  const std::uint32_t size = typeWord & kSizeMask;
  const bool varying = (typeWord & kVarying) != 0;
  const std::string described = what + " (type word " + hex32(typeWord) + ")";
  if (base == kBaseNestedTable || (typeWord & (kArray | kPseudo | kEmbeddedTable)) != 0)
    in.fail(described + ": nested tables and array fields are not supported");
  auto requireSize = [&](std::initializer_list<std::uint32_t> allowed, const char* kind) {
    for (std::uint32_t a : allowed)
      if (a == size) return;
    in.fail(described + ": a " + kind + " of " + std::to_string(size) + " bytes is not a known form");
  };
  auto requireFixed = [&]() {
    if (varying) in.fail(described + ": a varying-length value of this type is not supported");
  };
  ColumnPlan plan;
  plan.storedSize = size;
  plan.varying = varying;
  switch (base) {
    case kBaseSigned:
    case kBaseUnsigned: {
      requireFixed();
      requireSize({1, 2, 4, 8}, base == kBaseSigned ? "signed integer" : "unsigned integer");
      static constexpr FieldType kSigned[] = {FieldType::Int8, FieldType::Int16, FieldType::Int32, FieldType::Int64};
      static constexpr FieldType kUnsigned[] = {FieldType::UInt8, FieldType::UInt16, FieldType::UInt32,
                                                FieldType::UInt64};
      // Sizes 1, 2, 4 and 8 map to slots 0 to 3, so a 4-byte unsigned column becomes UInt32.
      const std::size_t slot = size == 1 ? 0 : size == 2 ? 1 : size == 4 ? 2 : 3;
      plan.type = base == kBaseSigned ? kSigned[slot] : kUnsigned[slot];
      break;
    }
    case kBaseBoolean:
      requireFixed();
      requireSize({1, 2, 4, 8}, "boolean");
      plan.type = FieldType::Boolean;
      break;
    case kBaseDouble:
      requireFixed();
      requireSize({8}, "double");
      plan.type = FieldType::Double;
      break;
    case kBaseSingle:
      requireFixed();
      requireSize({4}, "single float");
      plan.type = FieldType::Single;
      break;
    case kBaseBcd:
    case kBaseFmtBcd:
      requireFixed();
      // 2 to 34 bytes means the two leading bytes plus up to 32 digit bytes, the 64 digits of
      // kMaxBcdBytes.
      if (size < 2 || size > 34) in.fail(described + ": a BCD value of " + std::to_string(size) + " bytes");
      plan.type = base == kBaseBcd ? FieldType::Bcd : FieldType::FmtBcd;
      break;
    case kBaseDate:
      requireFixed();
      requireSize({4}, "date");
      plan.type = FieldType::Date;
      break;
    case kBaseTime:
      requireFixed();
      requireSize({4}, "time");
      plan.type = FieldType::Time;
      break;
    case kBaseTimestamp:
      requireFixed();
      requireSize({8}, "timestamp");
      plan.type = FieldType::DateTime;
      break;
    case kBaseString:
    case kBaseWString:
    case kBaseBytes:
      // Text and bytes take any fixed size; only a varying one has its length-prefix width checked
      // here.
      if (varying) prefixSize(size, in, described);
      plan.type = base == kBaseString ? FieldType::String : base == kBaseWString ? FieldType::WString : FieldType::Bytes;
      break;
    case kBaseSqlTimestamp:
      // in.fail does not return, so these cases and default never fall into the next case or reach
      // the return below.
      in.fail(described + ": SQL timestamp fields (type code 17) are not supported");
    case kBaseTimestampOffset:
      in.fail(described + ": timestamp-with-offset fields (type code 36) are not supported");
    default:
      in.fail(described + ": unknown type code " + std::to_string(base));
  }
  return plan;
}

// Reads one column descriptor (name, type word, attributes, properties). It fills plan through the
// caller's reference so that readBinary keeps one plan per column for decoding record values.
FieldDef readColumn(ByteCursor& in, std::size_t number, ColumnPlan& plan) {
  const std::string column = "field " + std::to_string(number);
  const std::uint8_t nameLength = in.u8([&] { return column + " name length"; });
  const std::string_view name = in.counted(nameLength, [&] { return column + " name"; });
  const std::string what = column + " '" + std::string(name) + "'";
  const std::uint32_t typeWord = in.u32([&] { return what + " type word"; });
  plan = planColumn(typeWord, in, what);
  FieldDef field(std::string(name), plan.type);
  field.attributes = in.u16([&] { return what + " attributes"; });
  const std::uint16_t propertyCount = in.u16([&] { return what + " property count"; });
  std::optional<std::uint32_t> width;
  // Properties other than WIDTH, DECIMALS and SUBTYPE are still read, to move the cursor past
  // them, and then dropped.
  for (std::uint16_t i = 0; i < propertyCount; ++i) {
    const Property p = readProperty(in, what + " property " + std::to_string(i + 1));
    if (p.name == "WIDTH")
      width = propertyNumber(p, in, what + " property");
    else if (p.name == "DECIMALS")
      field.decimals = propertyNumber(p, in, what + " property");
    else if (p.name == "SUBTYPE" && !p.isArray) {
      std::string_view subtype = p.data;
      while (!subtype.empty() && subtype.back() == '\0') subtype.remove_suffix(1);
      field.subtype = std::string(subtype);
    }
  }
  // When naturalSize gives 0, the size comes from WIDTH, else (for BCD) from the digit bytes, else
  // from a fixed stored size; a varying column without WIDTH keeps 0. Example: a 10-byte BCD
  // without WIDTH gets 16 digits, and bcdSize(16) is 10, so it passes the check below. WIDTH 20
  // would need 12 bytes and fails.
  field.size = naturalSize(plan.type);
  if (field.size == 0) {
    if (width)
      field.size = *width;
    else if (plan.type == FieldType::Bcd || plan.type == FieldType::FmtBcd)
      field.size = (plan.storedSize - 2) * 2;
    else if (!plan.varying)
      field.size = plan.storedSize;
  }
  // A BCD field whose declared digits do not fit its stored bytes is damage: its values
  // could never hold what the field says it holds.
  if ((plan.type == FieldType::Bcd || plan.type == FieldType::FmtBcd) && bcdSize(field.size) > plan.storedSize)
    in.fail(what + ": a BCD precision of " + std::to_string(field.size) + " digits does not fit its " +
            std::to_string(plan.storedSize) + " bytes");
  return field;
}

// Makes the low size bytes of v signed by flipping and then subtracting the sign bit. With size 2,
// v 0xFFFE gives 0x7FFE - 0x8000 = -2, while v 5 gives 0x8005 - 0x8000 = 5.
std::int64_t signExtend(std::uint64_t v, std::size_t size) {
  if (size >= 8) return static_cast<std::int64_t>(v);
  const std::uint64_t signBit = std::uint64_t{1} << (size * 8 - 1);
  return static_cast<std::int64_t>((v ^ signBit)) - static_cast<std::int64_t>(signBit);
}

// What is a callable returning the value's description, called only when a message is built. Each
// case reads exactly the bytes its plan gives, so the cursor ends at the next value.
template <class What>
Value readValue(ByteCursor& in, const ColumnPlan& plan, const What& what) {
  auto bad = [&](const std::string& why) -> Value {
    in.fail(what() + ": " + why);
    return Value();  // not reached
  };
  switch (plan.type) {
    case FieldType::Int8:
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
      return Value::integer(signExtend(in.unsignedLe(plan.storedSize, what), plan.storedSize));
    case FieldType::UInt8:
    case FieldType::UInt16:
    case FieldType::UInt32:
    case FieldType::UInt64:
      return Value::unsignedInteger(in.unsignedLe(plan.storedSize, what));
    case FieldType::Boolean:
      return Value::boolean(in.unsignedLe(plan.storedSize, what) != 0);
    case FieldType::Double:
      return Value::number(std::bit_cast<double>(in.unsignedLe(8, what)));
    case FieldType::Single:
      // The 4 bytes are a float, widened to double.
      return Value::number(std::bit_cast<float>(static_cast<std::uint32_t>(in.unsignedLe(4, what))));
    case FieldType::Bcd:
    case FieldType::FmtBcd: {
      std::string why;
      auto decimal = decodeBcd(in.bytes(plan.storedSize, what), why);
      if (!decimal) return bad(why);
      return Value::decimal(*decimal);
    }
    case FieldType::Date: {
      const auto day = static_cast<std::int32_t>(signExtend(in.unsignedLe(4, what), 4));
      // The day number is a signed 32-bit value and must lie within Date's range of days.
      if (day < Date::kFirstDay || day > Date::kLastDay)
        return bad("day number " + std::to_string(day) + " is not a date of the years 1 to 9999");
      return Value::date(Date{day});
    }
    case FieldType::Time: {
      const auto ms = static_cast<std::int32_t>(signExtend(in.unsignedLe(4, what), 4));
      if (ms < 0 || ms >= Time::kMsPerDay) return bad("time of " + std::to_string(ms) + " ms is not within a day");
      return Value::time(Time{ms});
    }
    case FieldType::DateTime: {
      const double stored = std::bit_cast<double>(in.unsignedLe(8, what));
      constexpr double kFirst = double{Date::kFirstDay} * Time::kMsPerDay;
      constexpr double kEnd = (double{Date::kLastDay} + 1) * Time::kMsPerDay;
      // Written as a negated range test, so NaN, which fails every comparison, is rejected too.
      if (!(stored >= kFirst && stored < kEnd))
        return bad("timestamp " + std::to_string(stored) + " is not a moment of the years 1 to 9999");
      // Rounding to whole milliseconds can reach kEnd from just below it (kEnd - 0.4 rounds to
      // kEnd), so the result is clamped to the last millisecond.
      std::int64_t ms = std::llround(stored);
      if (ms >= static_cast<std::int64_t>(kEnd)) ms = static_cast<std::int64_t>(kEnd) - 1;
      return Value::dateTime(DateTime{ms});
    }
    case FieldType::String: {
      if (!plan.varying) {
        std::string_view raw = in.bytes(plan.storedSize, what);
        // A fixed-size text ends at its first NUL; with none, find gives npos and substr keeps
        // every byte.
        return Value::text(std::string(raw.substr(0, raw.find('\0'))));
      }
      const std::uint64_t length = in.unsignedLe(plan.storedSize, [&] { return what() + " length"; });
      return Value::text(std::string(in.counted(length, what)));
    }
    case FieldType::WString: {
      std::u16string units;
      if (!plan.varying) {
        units = fromUtf16Le(in.bytes(plan.storedSize, what));
        // The same first-NUL cut, applied to the decoded UTF-16 units.
        units = units.substr(0, units.find(u'\0'));
      } else {
        const std::uint64_t length = in.unsignedLe(plan.storedSize, [&] { return what() + " length"; });
        // The length counts bytes, two per UTF-16 unit.
        if (length % 2 != 0) return bad("UTF-16 text of an odd number of bytes (" + std::to_string(length) + ")");
        units = fromUtf16Le(in.counted(length, what));
      }
      return Value::wideText(std::move(units));
    }
    case FieldType::Bytes: {
      if (!plan.varying) return Value::bytes(std::string(in.bytes(plan.storedSize, what)));
      const std::uint64_t length = in.unsignedLe(plan.storedSize, [&] { return what() + " length"; });
      return Value::bytes(std::string(in.counted(length, what)));
    }
  }
  return Value();
}

}  // namespace

// Reads the file in one pass in a fixed order: header, columns, parameters, records. Each part
// starts where the previous one ended, and the records need the plans the columns produced.
Dataset readBinary(std::string_view bytes, const std::string& fileName) {
  ByteCursor in(bytes, fileName);
  if (bytes.size() < kHeaderSize)
    in.fail("the header needs " + std::to_string(kHeaderSize) + " bytes, but the file has only " +
            std::to_string(bytes.size()));
  if (std::memcmp(bytes.data(), kMagic, 4) != 0)
    in.fail("wrong magic: expected 96 19 E0 BD, found " + hexBytes(bytes.substr(0, 4)));
  in.seek(4);
  // The two version numbers are read only to move the cursor; no value of them is rejected.
  in.u16("major version");
  in.u16("minor version");
  const std::uint32_t headerSize = in.u32("header size");
  const std::uint16_t columnCount = in.u16("column count");
  const std::uint32_t recordCount = in.u32("record count");
  const std::uint32_t flags = in.u32("header flags");
  const std::uint16_t dataOffset = in.u16("data offset");
  // A header size of at least 24 covers the fields just read, and one no larger than the file
  // keeps the seek inside the file.
  if (headerSize < kHeaderSize || headerSize > bytes.size())
    in.fail("header size " + std::to_string(headerSize) + " is outside 24 to the file size " +
            std::to_string(bytes.size()));
  // A header longer than the 24 bytes read is skipped here.
  in.seek(headerSize);

  // Each column descriptor takes at least 9 bytes.
  if (std::uint64_t{columnCount} * 9 > in.left())
    in.fail("column count " + std::to_string(columnCount) + " cannot fit in the " + std::to_string(in.left()) +
            " bytes left");
  Dataset dataset(fileName);
  // One plan per column, filled by readColumn and used again for every record.
  std::vector<ColumnPlan> plans(columnCount);
  for (std::size_t c = 0; c < columnCount; ++c) {
    FieldDef field = readColumn(in, c + 1, plans[c]);
    // addField's std::invalid_argument becomes a file error naming the field number.
    try {
      dataset.addField(std::move(field));
    } catch (const std::invalid_argument& e) {
      in.fail("field " + std::to_string(c + 1) + ": " + e.what());
    }
  }

  std::vector<std::uint64_t> changeLog;
  // Parameters other than CHANGE_LOG are read past and ignored.
  const std::uint16_t parameterCount = in.u16("dataset parameter count");
  for (std::uint16_t i = 0; i < parameterCount; ++i) {
    Property p = readProperty(in, "dataset parameter " + std::to_string(i + 1));
    if (p.name == "CHANGE_LOG") {
      if (!p.isArray) in.fail("dataset parameter CHANGE_LOG is not an array (type word " + hex32(p.typeWord) + ")");
      changeLog = std::move(p.elements);
    }
  }

  const std::size_t recordsStart = in.offset();
  // Checked only when the header flag is set. dataOffset has 16 bits, so only the low 16 bits of
  // the real offset are compared.
  if ((flags & kFlagDataOffset) != 0 && (recordsStart & 0xFFFF) != dataOffset)
    in.fail("the header says the records start at offset " + std::to_string(dataOffset) +
            ", but the field and parameter definitions end at offset " + std::to_string(recordsStart));

  // Two flag bits per column, four columns to a byte: 5 columns need (5+3)/4 = 2 bytes.
  const std::size_t flagBytes = (columnCount + 3u) / 4u;
  // A record whose values are all NULL or unchanged is only its status byte and flag bytes.
  // recordCount times that is the least the rest of the file must hold, checked before the records
  // vector is sized from recordCount.
  const std::uint64_t minimumRecord = 1 + flagBytes;
  if (std::uint64_t{recordCount} * minimumRecord > in.left())
    in.fail("record count " + std::to_string(recordCount) + " cannot fit in the " + std::to_string(in.left()) +
            " bytes left (each record takes at least " + std::to_string(minimumRecord) + ")");
  const auto& fields = dataset.fields();
  std::vector<PhysicalRecord> records(recordCount);
  for (std::size_t r = 0; r < recordCount; ++r) {
    auto recordWhat = [&] { return "record " + std::to_string(r + 1); };
    PhysicalRecord& rec = records[r];
    rec.status = in.u8([&] { return recordWhat() + " status"; });
    const std::string_view nullFlags = in.bytes(flagBytes, [&] { return recordWhat() + " value flags"; });
    rec.values.resize(columnCount);
    for (std::size_t c = 0; c < columnCount; ++c) {
      auto what = [&] { return recordWhat() + ", field " + std::to_string(c + 1) + " '" + fields[c].name + "'"; };
      // Column c's flag sits in byte c/4 at bits 2*(c%4). A flag byte of 0x24 makes column 0 a
      // value (00), column 1 NULL (01), column 2 unchanged (10) and column 3 a value (00).
      const unsigned flag = (static_cast<unsigned char>(nullFlags[c / 4]) >> (2 * (c % 4))) & 3u;
      if (flag == 0)
        rec.values[c] = readValue(in, plans[c], what);
      else if (flag == 1)
        rec.values[c] = Value();
      else if (flag == 3)
        in.fail(what() + ": value flag 3 is not a known flag (0 value, 1 NULL, 2 not changed)");
      // flag 2: not changed, left empty for the change log to fill
    }
  }
  // The declared records must end exactly at the end of the file.
  if (in.left() != 0)
    in.fail(std::to_string(in.left()) + " bytes follow the last of the " + std::to_string(recordCount) +
            " records declared in the header (at offset " + std::to_string(in.offset()) + ")");

  // Hands the physical records, with unchanged values still empty, and the change log to
  // appendCurrentRows together with the dataset.
  appendCurrentRows(dataset, std::move(records), changeLog, fileName);
  return dataset;
}

}  // namespace cds::detail
