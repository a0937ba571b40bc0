// Writing accounting files in the binary form: the dataset's fields (with their WIDTH,
// DECIMALS and SUBTYPE properties) and its rows as plain current rows (no change log),
// so that our sample tools can produce the files the accounting program leaves.
#pragma once

#include <filesystem>
#include <string>

#include "accounting_files/cds_dataset.h"

namespace cds {

// The binary file image of dataset. Throws std::invalid_argument when a value cannot be
// stored (text longer than its length prefix can count, a BCD value with more digits
// than its field holds, too many fields or rows).
std::string writeBytes(const Dataset& dataset);

// Writes writeBytes(dataset) to path atomically: a temporary file in the same folder,
// synced to disk, then renamed over path. On failure path is untouched and no temporary
// file is left. Throws std::invalid_argument as writeBytes, FileError (naming the file
// and the system's reason) when it cannot be written.
void writeFile(const std::filesystem::path& path, const Dataset& dataset);

}  // namespace cds
