// Internal: turns the physical records of a file (change-log versions included) into
// the current rows, as the change log says.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "accounting_files/cds_dataset.h"

namespace cds::detail {

// Row status bits.
inline constexpr std::uint8_t kStatusOriginal = 0x01;  // superseded by a later version
inline constexpr std::uint8_t kStatusDeleted = 0x02;
inline constexpr std::uint8_t kStatusInserted = 0x04;
inline constexpr std::uint8_t kStatusModified = 0x08;
inline constexpr std::uint8_t kStatusUnused = 0x20;

// Change-log actions.
inline constexpr std::uint32_t kActionDelete = 2;
inline constexpr std::uint32_t kActionInsert = 4;
inline constexpr std::uint32_t kActionModify = 8;

struct PhysicalRecord {
  std::uint8_t status = 0;
  // One entry per field; nullopt when the file marks the column "not changed".
  std::vector<std::optional<Value>> values;
};

// Appends to dataset (which has its fields) the current rows of records, in file
// order: rows superseded or deleted (by their status or by the change log) are left
// out; a "not changed" column takes its value from the row's predecessor chain, or is
// NULL when there is none. changeLog holds (row, predecessor, action) triples, rows
// numbered from 1. Throws FormatError (naming fileName) for a log that names a row
// outside the records or a predecessor that is not an earlier row.
void appendCurrentRows(Dataset& dataset, std::vector<PhysicalRecord> records,
                       const std::vector<std::uint64_t>& changeLog, std::string_view fileName);

}  // namespace cds::detail
