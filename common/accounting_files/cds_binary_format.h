// Internal: constants of the binary form shared by its reader and writer.
#pragma once

#include <cstdint>

namespace cds::detail {

inline constexpr unsigned char kMagic[4] = {0x96, 0x19, 0xE0, 0xBD};
inline constexpr std::uint32_t kHeaderSize = 24;

// Type word: bits 0-15 size, bits 16-21 base type, then flags.
inline constexpr std::uint32_t kSizeMask = 0xFFFF;
inline constexpr unsigned kBaseShift = 16;
inline constexpr std::uint32_t kBaseMask = 0x3F;
inline constexpr std::uint32_t kVarying = 0x00400000;
inline constexpr std::uint32_t kArray = 0x00800000;
inline constexpr std::uint32_t kPseudo = 0x01000000;
inline constexpr std::uint32_t kEmbeddedTable = 0x04000000;

enum BaseType : std::uint32_t {
  kBaseSigned = 1,
  kBaseUnsigned = 2,
  kBaseBoolean = 3,
  kBaseDouble = 4,
  kBaseBcd = 5,
  kBaseDate = 6,
  kBaseTime = 7,
  kBaseTimestamp = 8,
  kBaseString = 9,
  kBaseWString = 10,
  kBaseBytes = 11,
  kBaseNestedTable = 14,
  kBaseSqlTimestamp = 17,
  kBaseFmtBcd = 18,
  kBaseSingle = 27,
  kBaseTimestampOffset = 36,
};

// Header flags.
inline constexpr std::uint32_t kFlagMetadata = 0x01;
inline constexpr std::uint32_t kFlagDataOffset = 0x02;

}  // namespace cds::detail
