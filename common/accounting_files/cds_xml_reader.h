// Internal: the XML form's reader.
#pragma once

#include <string>
#include <string_view>

#include "accounting_files/cds_dataset.h"

namespace cds::detail {

// The dataset held by an XML document (leading blanks and a byte-order mark allowed).
// Without an encoding declaration the text is 8-bit and kept as bytes; with
// encoding="UTF-8" (or a UTF-8 byte-order mark) text values and names are converted to
// Windows-1252 bytes, so that a file reads the same in both forms. FormatError (naming
// fileName) for a document that is not well-formed or not a dataset.
Dataset readXml(std::string_view bytes, const std::string& fileName);

}  // namespace cds::detail
