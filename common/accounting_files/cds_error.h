// The errors of the accounting-file library. Every message names the file it is about.
#pragma once

#include <stdexcept>

namespace cds {

// Base of every error this library throws about a file.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The bytes are not a well-formed client-dataset file (binary or XML), or they use a
// feature this library does not support. The message names the file, says what was
// expected and what was found.
class FormatError : public Error {
 public:
  using Error::Error;
};

// The file could not be opened, read or written. The message names the file and gives
// the system's reason.
class FileError : public Error {
 public:
  using Error::Error;
};

}  // namespace cds
