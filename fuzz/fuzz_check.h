// What every fuzz target shares: the input as bytes or as NUL-separated fields, and
// the check that turns a broken promise into a crash (which libFuzzer reports, keeps as
// an artifact, and the replay test then fails on).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The input cut at every NUL byte: the values of a call with several arguments.
inline std::vector<std::string> fieldsOf(std::string_view input) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = input.find('\0', start);
    fields.emplace_back(input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

// Field i, or empty text when the input has fewer.
inline const std::string& field(const std::vector<std::string>& fields, std::size_t i) {
  static const std::string none;
  return i < fields.size() ? fields[i] : none;
}

[[noreturn]] inline void broken(const char* promise, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: broken promise: %s\n", file, line, promise);
  std::abort();
}

}  // namespace fuzz

#define FUZZ_CHECK(condition) ((condition) ? static_cast<void>(0) : ::fuzz::broken(#condition, __FILE__, __LINE__))
