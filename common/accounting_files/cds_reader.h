// Reading accounting files: either form of the client-dataset file format, told apart
// by the file's first bytes (the binary magic 96 19 E0 BD, or XML text starting with
// "<?xml" or "<DATAPACKET" after optional blanks and byte-order mark).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "accounting_files/cds_dataset.h"

namespace cds {

enum class FileForm { Binary, Xml };

// The form the bytes are in; throws FormatError (naming name) when they are neither.
FileForm detectForm(std::string_view bytes, const std::string& name);

// The dataset of the file: field definitions and current rows (change log applied).
// Throws FileError (naming the file and the system's reason) when it cannot be read,
// FormatError (naming the file, what was expected and what was found) when it is not a
// well-formed client-dataset file. The dataset's name() is the path.
Dataset readFile(const std::filesystem::path& path);

// The same for bytes already in memory; name stands for the file in messages.
Dataset readBytes(std::string_view bytes, std::string name);

// The whole content of a file; FileError naming it and the system's reason otherwise.
std::string readWholeFile(const std::filesystem::path& path);

}  // namespace cds
