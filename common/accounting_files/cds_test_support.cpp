/*
 * Helpers for the accounting-file tests: finding the sample folder, reading a file's bytes,
 * building binary files by hand, a self-removing temporary folder, and comparing two datasets.
 * BinaryBuilder appends little-endian fields to one growing string. header() must come first,
 * because recordsStart() later overwrites bytes 22 and 23 of it. Columns, parameters and records
 * are then appended in the order the file holds them. expectSameContent checks fields, row count
 * and every value, with an optional relative tolerance for doubles.
 */
#include "accounting_files/cds_test_support.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace cds::testing {

// The first non-empty variable wins, and an empty value counts as unset.
std::optional<std::filesystem::path> samplesFolder(std::string* lookedAt) {
  std::filesystem::path folder;
  if (const char* env = std::getenv("ZANTRO_CDS_SAMPLES"); env != nullptr && *env != '\0')
    folder = env;
  else if (const char* source = std::getenv("ZANTRO_SOURCE_DIR"); source != nullptr && *source != '\0')
    folder = std::filesystem::path(source) / ".." / "shared" / "data" / "cds";
  else
    folder = std::filesystem::path(CDS_SOURCE_DIR) / ".." / "shared" / "data" / "cds";
  // lookedAt is filled before the existence check, so a skip message can name the path even when
  // it is missing.
  if (lookedAt != nullptr) *lookedAt = folder.string();
  std::error_code error;
  // The error_code overload does not throw, so an unreadable path gives nullopt just like a
  // missing one.
  if (!std::filesystem::is_directory(folder, error)) return std::nullopt;
  return folder;
}

std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  std::ostringstream content;
  // Streaming rdbuf copies the whole file, and binary mode keeps every byte unchanged.
  content << in.rdbuf();
  return content.str();
}

BinaryBuilder& BinaryBuilder::header(std::uint16_t columns, std::uint32_t records) {
  raw("\x96\x19\xE0\xBD");
  // The magic is 4 bytes and these fields add 2+2+4+2+4+4 bytes, so the final u16(0) sits at
  // offset 22. It is the placeholder that recordsStart() patches, which makes the header 24 bytes.
  u16(1).u16(0).u32(24).u16(columns).u32(records).u32(3).u16(0);
  return *this;
}

BinaryBuilder& BinaryBuilder::f64(double v) { return le(std::bit_cast<std::uint64_t>(v), 8); }

BinaryBuilder& BinaryBuilder::le(std::uint64_t v, std::size_t size) {
  // Byte i holds bits 8i to 8i+7, least significant first, so u16(0x1234) appends 0x34 then 0x12.
  // Bits above size*8 are dropped.
  for (std::size_t i = 0; i < size; ++i) bytes_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return *this;
}

BinaryBuilder& BinaryBuilder::raw(std::string_view bytes) {
  bytes_ += bytes;
  return *this;
}

BinaryBuilder& BinaryBuilder::name(std::string_view n) { return u8(n.size()).raw(n); }

BinaryBuilder& BinaryBuilder::column(std::string_view n, std::uint32_t typeWord, std::uint16_t attributes) {
  // The trailing u16 is the property count. Here it is zero; columnWithWidth writes 1 and then a
  // single WIDTH property.
  return name(n).u32(typeWord).u16(attributes).u16(0);
}

BinaryBuilder& BinaryBuilder::columnWithWidth(std::string_view n, std::uint32_t typeWord, std::uint16_t width) {
  return name(n).u32(typeWord).u16(0).u16(1).name("WIDTH").u32(0x00020002).u16(width);
}

BinaryBuilder& BinaryBuilder::noParameters() { return u16(0); }

BinaryBuilder& BinaryBuilder::changeLog(std::initializer_list<std::uint32_t> numbers) {
  // The layout is one parameter, its name, a type word, the element count, and then each number as
  // u32. For example, changeLog({1, 0, 4}) appends 2+11+4+4+12 = 33 bytes.
  u16(1).name("CHANGE_LOG").u32(0x00820004).u32(numbers.size());
  for (std::uint32_t n : numbers) u32(n);
  return *this;
}

BinaryBuilder& BinaryBuilder::recordsStart() {
  const std::size_t at = bytes_.size();
  // bytes_ must already hold the header, because indexes 22 and 23 have to exist. Only the low 16
  // bits of the offset are stored.
  bytes_[22] = static_cast<char>(at & 0xFF);
  bytes_[23] = static_cast<char>((at >> 8) & 0xFF);
  return *this;
}

BinaryBuilder& BinaryBuilder::record(std::uint8_t status, std::initializer_list<unsigned> flags) {
  u8(status);
  // Flags are packed four to a byte, two bits each, lowest bits first. Three flags {1, 0, 2} give
  // one byte, 0x01 | 2<<4 = 0x21; five flags take two bytes.
  std::string packed((flags.size() + 3) / 4, '\0');
  std::size_t i = 0;
  for (unsigned f : flags) {
    packed[i / 4] = static_cast<char>(packed[i / 4] | (f << (2 * (i % 4))));
    ++i;
  }
  return raw(packed);
}

TemporaryFolder::TemporaryFolder() {
  std::random_device random;
  // Two random numbers in the name keep test runs from sharing a folder. create_directories throws
  // if the folder cannot be made.
  path_ = std::filesystem::temp_directory_path() / ("cds_test_" + std::to_string(random()) + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing.
  std::filesystem::remove_all(path_, ignored);
}

void expectSameContent(const Dataset& a, const Dataset& b, double relativeTolerance) {
  EXPECT_EQ(a.fields(), b.fields()) << a.name() << " vs " << b.name();
  // ASSERT stops here, because the row loop indexes b by a's row count. The fields check above is
  // only an EXPECT, so it lets the test go on.
  ASSERT_EQ(a.rowCount(), b.rowCount()) << a.name() << " vs " << b.name();
  for (std::size_t r = 0; r < a.rowCount(); ++r) {
    ASSERT_EQ(a.rows()[r].size(), b.rows()[r].size());
    for (std::size_t c = 0; c < a.rows()[r].size(); ++c) {
      const Value& x = a.rows()[r][c];
      const Value& y = b.rows()[r][c];
      // The tolerance applies only when it is positive and both values are doubles. Every other
      // pair needs exact Value equality, kind included. Example: 1.0 and 1.0000000000000002 at
      // 1e-14 pass, since the difference of about 2.2e-16 is at most 1e-14. When both values are
      // zero, scale is 0, so only equal values pass.
      if (relativeTolerance > 0 && x.kind() == Value::Kind::Double && y.kind() == Value::Kind::Double) {
        const double scale = std::max(std::fabs(x.asDouble()), std::fabs(y.asDouble()));
        EXPECT_LE(std::fabs(x.asDouble() - y.asDouble()), scale * relativeTolerance)
            << "row " << r + 1 << ", field " << a.fields()[c].name << ": " << textOf(x) << " vs " << textOf(y);
      } else {
        EXPECT_EQ(x, y) << "row " << r + 1 << ", field " << a.fields()[c].name << ": " << textOf(x) << " vs "
                        << textOf(y);
      }
    }
  }
}

}  // namespace cds::testing
