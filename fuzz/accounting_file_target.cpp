// Fuzz target: the accounting-file reader (binary and XML forms). Any input is either
// read into a dataset or refused with cds::FormatError naming the file; a dataset read
// has a value per field in every row, and once written in the binary form it reads back
// to the same fields and the same values (a 4-byte float field to the same float: the
// XML form may write more digits than such a field keeps).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "accounting_files/cds.h"
#include "fuzz/fuzz_check.h"

namespace {

constexpr const char* kName = "fuzz.cds";

bool sameValue(const cds::FieldDef& field, const cds::Value& a, const cds::Value& b) {
  if (field.type == cds::FieldType::Single && !a.isNull() && !b.isNull()) {
    const float x = static_cast<float>(a.asDouble()), y = static_cast<float>(b.asDouble());
    return x == y || (x != x && y != y);
  }
  return cds::textOf(a) == cds::textOf(b);
}

void checkRoundTrip(const cds::Dataset& read) {
  std::string image;
  try {
    image = cds::writeBytes(read);
  } catch (const std::invalid_argument&) {
    return;  // a value the binary form cannot hold (the writer says so)
  }
  const cds::Dataset again = cds::readBytes(image, kName);
  FUZZ_CHECK(again.fields().size() == read.fields().size());
  for (std::size_t f = 0; f < read.fields().size(); ++f) {
    FUZZ_CHECK(again.fields()[f].name == read.fields()[f].name);
    FUZZ_CHECK(again.fields()[f].type == read.fields()[f].type);
  }
  FUZZ_CHECK(again.rowCount() == read.rowCount());
  for (std::size_t r = 0; r < read.rowCount(); ++r)
    for (std::size_t f = 0; f < read.fields().size(); ++f)
      FUZZ_CHECK(sameValue(read.fields()[f], read.rows()[r].values[f], again.rows()[r].values[f]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::bytesOf(data, size);
  std::optional<cds::Dataset> read;
  try {
    read = cds::readBytes(bytes, kName);
  } catch (const cds::FormatError& e) {
    FUZZ_CHECK(std::string_view(e.what()).substr(0, 10) == "fuzz.cds: ");
    return 0;
  }
  for (const cds::Row& row : read->rows()) {
    FUZZ_CHECK(row.values.size() == read->fields().size());
    for (std::size_t f = 0; f < row.values.size(); ++f) (void)read->textOf(row, static_cast<int>(f));
  }
  checkRoundTrip(*read);
  return 0;
}
