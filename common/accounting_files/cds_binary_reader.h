// Internal: the binary form's reader.
#pragma once

#include <string>
#include <string_view>

#include "accounting_files/cds_dataset.h"

namespace cds::detail {

// The dataset held by a binary file image; FormatError (naming fileName) when the bytes
// are not a well-formed binary file.
Dataset readBinary(std::string_view bytes, const std::string& fileName);

}  // namespace cds::detail
