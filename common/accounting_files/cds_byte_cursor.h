// Internal: reads little-endian numbers and byte runs from a file image, checking every
// read against the bytes left. A read past the end throws FormatError naming the file,
// the item being read, the offset and how many bytes were left. The item is described by
// text or by a callable returning text, called only when the read fails.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "accounting_files/cds_error.h"

namespace cds::detail {

class ByteCursor {
 public:
  ByteCursor(std::string_view data, std::string_view fileName) : data_(data), file_(fileName) {}

  std::size_t offset() const { return pos_; }
  std::size_t left() const { return data_.size() - pos_; }
  void seek(std::size_t offset) { pos_ = offset; }  // caller checks offset <= size

  template <class What>
  std::uint8_t u8(const What& what) { return static_cast<std::uint8_t>(unsignedLe(1, what)); }
  template <class What>
  std::uint16_t u16(const What& what) { return static_cast<std::uint16_t>(unsignedLe(2, what)); }
  template <class What>
  std::uint32_t u32(const What& what) { return static_cast<std::uint32_t>(unsignedLe(4, what)); }

  // An unsigned little-endian number of size bytes (1 to 8).
  template <class What>
  std::uint64_t unsignedLe(std::size_t size, const What& what) {
    need(size, what);
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < size; ++i)
      v |= static_cast<std::uint64_t>(static_cast<unsigned char>(data_[pos_ + i])) << (8 * i);
    pos_ += size;
    return v;
  }

  // The next n bytes, after checking that they are there.
  template <class What>
  std::string_view bytes(std::uint64_t n, const What& what) {
    need(n, what);
    std::string_view out = data_.substr(pos_, static_cast<std::size_t>(n));
    pos_ += static_cast<std::size_t>(n);
    return out;
  }

  // A run whose length (as read from the file) was just read: the message says the
  // declared length runs past the end.
  template <class What>
  std::string_view counted(std::uint64_t length, const What& what) {
    if (length > left())
      fail(describe(what) + " length " + std::to_string(length) + " runs past the end of the file (" +
           std::to_string(left()) + " bytes left)");
    return bytes(length, what);
  }

  template <class What>
  void need(std::uint64_t n, const What& what) const {
    if (n > left())
      fail(describe(what) + " needs " + std::to_string(n) + " bytes at offset " + std::to_string(pos_) +
           ", but the file ends there with " + std::to_string(left()) + " bytes left");
  }

  [[noreturn]] void fail(const std::string& message) const {
    throw FormatError(std::string(file_) + ": " + message);
  }

 private:
  static std::string describe(std::string_view what) { return std::string(what); }
  static std::string describe(const char* what) { return std::string(what); }
  template <std::invocable F>
  static std::string describe(const F& what) {
    return what();
  }

  std::string_view data_;
  std::string_view file_;
  std::size_t pos_ = 0;
};

}  // namespace cds::detail
