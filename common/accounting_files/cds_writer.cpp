/*
 * Builds a dataset's binary image in memory, then writes it to disk in one step. writeBytes writes
 * a fixed header, then one column description per field: typeWordOf gives the type word and
 * writeColumn adds the WIDTH, DECIMALS and SUBTYPE properties. Each row follows as a status byte,
 * a null-flag bitmap and the non-null values in field order, encoded by writeValue. ImageWriter
 * collects little-endian integers and raw bytes, and lets the data-offset slot be patched once the
 * metadata length is known. Values that cannot be stored throw std::invalid_argument naming the
 * dataset, and the row and field where known.
 */
#include "accounting_files/cds_writer.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <utility>
#include <stdexcept>
#include <system_error>

#include "accounting_files/cds_bcd.h"
#include "accounting_files/cds_binary_format.h"
#include "accounting_files/cds_error.h"
#include "accounting_files/cds_unicode.h"
#include "paths/path_error.h"
#include "paths/replacing_file.h"


namespace cds {

namespace {

using namespace detail;

// Every integer goes out low byte first, so u16(0x1234) appends 0x34 then 0x12.
class ImageWriter {
 public:
  void u8(std::uint64_t v) { le(v, 1); }
  void u16(std::uint64_t v) { le(v, 2); }
  void u32(std::uint64_t v) { le(v, 4); }
  // Only the low size bytes of v are kept. Writing a negative value cast to uint64 with size 1
  // therefore gives its two's-complement byte, for example 0xFF for -1.
  void le(std::uint64_t v, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  void raw(std::string_view bytes) { out_ += bytes; }
  // Overwrites two bytes already written, so at + 1 must be below size().
  void patchU16(std::size_t at, std::uint16_t v) {
    out_[at] = static_cast<char>(v & 0xFF);
    out_[at + 1] = static_cast<char>(v >> 8);
  }
  std::size_t size() const { return out_.size(); }
  // Moves the buffer out, so this is the last call on the writer.
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

// Type word of the WIDTH and DECIMALS properties: an unsigned value of 2 bytes.
constexpr std::uint32_t kWordType = (kBaseUnsigned << kBaseShift) | 2;         // u16 property
// Type word of SUBTYPE: a varying string whose length prefix is 2 bytes, matching the u16 written
// before it.
constexpr std::uint32_t kSubtypeType = (kBaseString << kBaseShift) | kVarying | 2;

// A BCD field of size 0 is treated as 32 digits of precision.
std::size_t bcdPrecision(const FieldDef& f) { return f.size == 0 ? 32 : f.size; }

// Packs the base type above kBaseShift and the byte size below it, and sets kVarying for
// length-prefixed types. A string width of 254 gives a 1-byte prefix and 255 gives 2; writeValue
// must choose the same prefix.
std::uint32_t typeWordOf(const FieldDef& f) {
  auto word = [](std::uint32_t base, std::size_t size) {
    return static_cast<std::uint32_t>((base << kBaseShift) | size);
  };
  switch (f.type) {
    case FieldType::Int8:
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64: return word(kBaseSigned, naturalSize(f.type));
    case FieldType::UInt8:
    case FieldType::UInt16:
    case FieldType::UInt32:
    case FieldType::UInt64: return word(kBaseUnsigned, naturalSize(f.type));
    case FieldType::Boolean: return word(kBaseBoolean, 2);
    case FieldType::Double: return word(kBaseDouble, 8);
    case FieldType::Single: return word(kBaseSingle, 4);
    case FieldType::Bcd: return word(kBaseBcd, bcdSize(bcdPrecision(f)));
    case FieldType::FmtBcd: return word(kBaseFmtBcd, bcdSize(bcdPrecision(f)));
    case FieldType::Date: return word(kBaseDate, 4);
    case FieldType::Time: return word(kBaseTime, 4);
    case FieldType::DateTime: return word(kBaseTimestamp, 8);
    case FieldType::String: return word(kBaseString, f.size >= 255 ? 2 : 1) | kVarying;
    case FieldType::WString: return word(kBaseWString, 2) | kVarying;
    case FieldType::Bytes: return word(kBaseBytes, 4) | kVarying;
  }
  // Reached only for a type value outside the listed enumerators.
  return 0;
}

// Layout is a 1-byte name length, the name, the type word, then a 2-byte value. u16 keeps only the
// low 16 bits, so writeColumn checks widths and decimals first.
void writeWordProperty(ImageWriter& out, std::string_view name, std::uint32_t value) {
  out.u8(name.size());
  out.raw(name);
  out.u32(kWordType);
  out.u16(value);
}

void writeColumn(ImageWriter& out, const FieldDef& f, const std::string& owner) {
  // Bytes fields carry WIDTH only when a size is given.
  const bool hasWidth = f.type == FieldType::String || f.type == FieldType::WString || f.type == FieldType::Bcd ||
                        f.type == FieldType::FmtBcd || (f.type == FieldType::Bytes && f.size > 0);
  if (hasWidth && f.size > 0xFFFF)
    throw std::invalid_argument(owner + ": field " + f.name + " width " + std::to_string(f.size) +
                                " is more than 65535");
  // The subtype is stored with a terminator and a 16-bit length, so its size plus one must fit;
  // hence >=.
  if (f.decimals > 0xFFFF || f.subtype.size() >= 0xFFFF)
    throw std::invalid_argument(owner + ": field " + f.name + " has properties too large to store");
  // The test shows precision 64 accepted and 65 refused.
  if ((f.type == FieldType::Bcd || f.type == FieldType::FmtBcd) && bcdSize(bcdPrecision(f)) > kMaxBcdBytes)
    throw std::invalid_argument(owner + ": field " + f.name + ": a BCD precision of " + std::to_string(f.size) +
                                " digits is more than the binary form holds (64)");
  // BCD columns always carry DECIMALS, even when it is zero.
  const bool hasDecimals = f.decimals != 0 || f.type == FieldType::Bcd || f.type == FieldType::FmtBcd;
  // This must equal the number of properties written below, or a reader would misparse the column.
  const std::size_t propertyCount = (hasWidth ? 1 : 0) + (hasDecimals ? 1 : 0) + (f.subtype.empty() ? 0 : 1);
  out.u8(f.name.size());
  out.raw(f.name);
  out.u32(typeWordOf(f));
  out.u16(f.attributes);
  out.u16(propertyCount);
  if (hasWidth) writeWordProperty(out, "WIDTH", f.size);
  if (hasDecimals) writeWordProperty(out, "DECIMALS", f.decimals);
  if (!f.subtype.empty()) {
    // The 7 is the length of "SUBTYPE".
    out.u8(7);
    out.raw("SUBTYPE");
    out.u32(kSubtypeType);
    // The length counts the terminator, so "Money" is stored with length 6.
    out.u16(f.subtype.size() + 1);
    out.raw(f.subtype);
    out.u8(0);
  }
}

// Called only for non-null values. Each accessor throws std::logic_error when the value's kind
// does not fit the field.
void writeValue(ImageWriter& out, const FieldDef& f, const Value& v, const std::string& where) {
  auto counted = [&](std::string_view data, std::size_t prefix) {
    // This is the largest length the prefix can hold: 255 for 1 byte, 65535 for 2, 0xFFFFFFFF for
    // 4. A 256-byte text in a width-254 field is refused here.
    const std::uint64_t limit = prefix >= 4 ? 0xFFFFFFFFull : (std::uint64_t{1} << (8 * prefix)) - 1;
    if (data.size() > limit)
      throw std::invalid_argument(where + ": a value of " + std::to_string(data.size()) +
                                  " bytes is longer than a " + std::to_string(prefix) + "-byte length can count");
    out.le(data.size(), prefix);
    out.raw(data);
  };
  switch (f.type) {
    case FieldType::Int8:
    case FieldType::Int16:
    case FieldType::Int32:
    // Signed values are cut to the field's natural size in two's complement; their range is not
    // checked here.
    case FieldType::Int64: return out.le(static_cast<std::uint64_t>(v.asInteger()), naturalSize(f.type));
    case FieldType::UInt8:
    case FieldType::UInt16:
    case FieldType::UInt32:
    case FieldType::UInt64: return out.le(v.asUnsigned(), naturalSize(f.type));
    case FieldType::Boolean: return out.u16(v.asBoolean() ? 1 : 0);
    case FieldType::Double: return out.le(std::bit_cast<std::uint64_t>(v.asDouble()), 8);
    // Narrowing to float rounds to the nearest single value.
    case FieldType::Single: return out.u32(std::bit_cast<std::uint32_t>(static_cast<float>(v.asDouble())));
    case FieldType::Bcd:
    case FieldType::FmtBcd: {
      std::string why;
      // encodeBcd returns no bytes, plus a reason, when the value does not fit. For example,
      // 123.45 has five digits, which a precision-4 field cannot hold.
      const auto bytes = encodeBcd(v.asDecimal(), bcdSize(bcdPrecision(f)), why);
      if (!bytes) throw std::invalid_argument(where + ": " + why);
      return out.raw(*bytes);
    }
    case FieldType::Date: return out.u32(static_cast<std::uint32_t>(v.asDate().day));
    case FieldType::Time: return out.u32(static_cast<std::uint32_t>(v.asTime().ms));
    case FieldType::DateTime:
      // A date-time is stored as its millisecond count converted to a double.
      return out.le(std::bit_cast<std::uint64_t>(static_cast<double>(v.asDateTime().ms)), 8);
    case FieldType::String: return counted(v.textBytes(), f.size >= 255 ? 2 : 1);
    // The prefix counts the bytes of the UTF-16LE form, not the characters.
    case FieldType::WString: return counted(toUtf16Le(v.asWideText()), 2);
    case FieldType::Bytes: return counted(v.asBytes(), 4);
  }
}

}  // namespace

std::string writeBytes(const Dataset& dataset) {
  const auto& fields = dataset.fields();
  const auto& rows = dataset.rows();
  if (fields.size() > 0xFFFF) throw std::invalid_argument(dataset.name() + ": more than 65535 fields");
  if (rows.size() > 0xFFFFFFFFull) throw std::invalid_argument(dataset.name() + ": too many rows");
  bool newerTypes = false;
  // Any FmtBcd field raises the version word to 2; otherwise it is 1.
  for (const auto& f : fields) newerTypes = newerTypes || f.type == FieldType::FmtBcd;

  ImageWriter out;
  out.raw(std::string_view(reinterpret_cast<const char*>(kMagic), 4));
  out.u16(newerTypes ? 2 : 1);
  out.u16(0);
  out.u32(kHeaderSize);
  out.u16(fields.size());
  out.u32(rows.size());
  out.u32(kFlagMetadata | kFlagDataOffset);
  // Slot for the data offset, known only after every column description has been written.
  const std::size_t dataOffsetAt = out.size();
  out.u16(0);
  for (const auto& f : fields) writeColumn(out, f, dataset.name());
  out.u16(0);  // no dataset parameters
  // Only the low 16 bits of the offset fit the slot.
  out.patchU16(dataOffsetAt, static_cast<std::uint16_t>(out.size() & 0xFFFF));

  // There are two flag bits per field, four fields per byte, rounded up: 5 fields take 2 bytes.
  const std::size_t flagBytes = (fields.size() + 3) / 4;
  std::string flags;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const Row& row = rows[r];
    flags.assign(flagBytes, '\0');
    for (std::size_t c = 0; c < fields.size(); ++c)
      if (row[c].isNull()) flags[c / 4] = static_cast<char>(flags[c / 4] | (1 << (2 * (c % 4))));
    out.u8(0);  // a plain, unchanged row
    out.raw(flags);
    // Null fields get no bytes, so the reader needs the flags to know which values follow.
    for (std::size_t c = 0; c < fields.size(); ++c)
      if (!row[c].isNull())
        writeValue(out, fields[c], row[c], dataset.name() + ": row " + std::to_string(r + 1) + ", field " + fields[c].name);
  }
  return out.take();
}

// The whole image is built before the file is opened, so a value error leaves path untouched.
void writeFile(const std::filesystem::path& path, const Dataset& dataset) {
  const std::string image = writeBytes(dataset);
  try {
    gen::sim_export::ReplacingFile file(path, path.string());
    file.write(image);
    file.commit();
  } catch (const paths::PathError& e) {
    // A path failure is rethrown as FileError with the same message.
    throw FileError(e.what());
  }
}

}  // namespace cds
