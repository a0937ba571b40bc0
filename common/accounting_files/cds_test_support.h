// Shared helpers of the accounting-file tests: where the real sample files are, a
// builder of hand-made binary files, and a temporary folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "accounting_files/cds_dataset.h"

namespace cds::testing {

// The folder of real sample files: $ZANTRO_CDS_SAMPLES, else
// $ZANTRO_SOURCE_DIR/../shared/data/cds, else the same beside the source tree this test
// was built from. nullopt when the folder does not exist; lookedAt says where we looked.
std::optional<std::filesystem::path> samplesFolder(std::string* lookedAt = nullptr);

// Skips the current test (with a message naming where the samples were looked for)
// when the samples are absent; otherwise sets folder.
#define CDS_REQUIRE_SAMPLES(folder)                                                   \
  do {                                                                                \
    std::string lookedAt_;                                                            \
    auto found_ = ::cds::testing::samplesFolder(&lookedAt_);                          \
    if (!found_) GTEST_SKIP() << "real sample files not found; looked in " << lookedAt_; \
    folder = *found_;                                                                 \
  } while (false)

// The bytes of a file (test failure as an exception when unreadable).
std::string fileBytes(const std::filesystem::path& path);

// Builds binary files byte by byte, independently of our writer.
class BinaryBuilder {
 public:
  // The 24-byte header; the data offset is filled in by recordsStart().
  BinaryBuilder& header(std::uint16_t columns, std::uint32_t records);
  BinaryBuilder& u8(std::uint64_t v) { return le(v, 1); }
  BinaryBuilder& u16(std::uint64_t v) { return le(v, 2); }
  BinaryBuilder& u32(std::uint64_t v) { return le(v, 4); }
  BinaryBuilder& f64(double v);
  BinaryBuilder& le(std::uint64_t v, std::size_t size);
  BinaryBuilder& raw(std::string_view bytes);
  // u8 length then the bytes.
  BinaryBuilder& name(std::string_view n);
  // A column descriptor with no properties, or with a WIDTH property.
  BinaryBuilder& column(std::string_view n, std::uint32_t typeWord, std::uint16_t attributes = 0);
  BinaryBuilder& columnWithWidth(std::string_view n, std::uint32_t typeWord, std::uint16_t width);
  // The dataset parameters: none, or a CHANGE_LOG of the given numbers.
  BinaryBuilder& noParameters();
  BinaryBuilder& changeLog(std::initializer_list<std::uint32_t> numbers);
  // Marks where the records start (patches the header's data offset).
  BinaryBuilder& recordsStart();
  // Status byte and the 2-bit flags of each column (0 value, 1 NULL, 2 not changed).
  BinaryBuilder& record(std::uint8_t status, std::initializer_list<unsigned> flags);
  BinaryBuilder& text8(std::string_view s) { return u8(s.size()).raw(s); }

  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Type words used by the hand-made files.
inline constexpr std::uint32_t kTypeInt16 = 0x00010002;
inline constexpr std::uint32_t kTypeInt32 = 0x00010004;
inline constexpr std::uint32_t kTypeString1 = 0x00490001;  // varying, 1-byte length

// A fresh folder under the system's temporary folder, removed with everything in it
// when the object goes.
class TemporaryFolder {
 public:
  TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Expects the two datasets to hold the same fields and rows; doubles may differ in the
// last digits (relativeTolerance), as XML keeps only about 16 significant digits.
void expectSameContent(const Dataset& a, const Dataset& b, double relativeTolerance = 0);

}  // namespace cds::testing
