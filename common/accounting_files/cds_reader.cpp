/*
 * Tells the two file forms apart by their leading bytes and hands the bytes to the matching
 * reader. When given a path, it first loads the whole file into memory. The errors raised here put
 * the file name first in their messages.
 */
#include "accounting_files/cds_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "accounting_files/cds_binary_format.h"
#include "accounting_files/cds_binary_reader.h"
#include "accounting_files/cds_error.h"
#include "accounting_files/cds_xml_reader.h"

namespace cds {

namespace {

struct FileCloser {
  // Lets unique_ptr close the file on every way out of readWholeFile, thrown errors included.
  void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string systemReason(int error) { return std::generic_category().message(error); }

std::string firstBytesHex(std::string_view bytes) {
  if (bytes.empty()) return "an empty file";
  std::string out = "the bytes";
  // At most eight bytes are shown, e.g. "the bytes 41 42" for a two-byte file; buf holds a space,
  // two hex digits and the terminator.
  for (std::size_t i = 0; i < bytes.size() && i < 8; ++i) {
    char buf[4];
    std::snprintf(buf, sizeof buf, " %02X", static_cast<unsigned char>(bytes[i]));
    out += buf;
  }
  return out;
}

}  // namespace

FileForm detectForm(std::string_view bytes, const std::string& name) {
  // The binary magic is tested on the raw bytes, before any byte-order mark is stripped.
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), detail::kMagic, 4) == 0) return FileForm::Binary;
  std::string_view rest = bytes;
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
  if (rest.substr(0, 2) == "\xFF\xFE" || rest.substr(0, 2) == "\xFE\xFF") return FileForm::Xml;  // refused there
  while (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t' || rest[0] == '\r' || rest[0] == '\n'))
    rest.remove_prefix(1);
  if (rest.substr(0, 5) == "<?xml" || rest.substr(0, 11) == "<DATAPACKET") return FileForm::Xml;
  throw FormatError(name + ": not a client-dataset file: expected the binary magic 96 19 E0 BD or XML text, found " +
                    firstBytesHex(bytes));
}

Dataset readBytes(std::string_view bytes, std::string name) {
  if (detectForm(bytes, name) == FileForm::Binary) return detail::readBinary(bytes, name);
  return detail::readXml(bytes, name);
}

std::string readWholeFile(const std::filesystem::path& path) {
  const std::string name = path.string();
  // Cleared so the reported reason comes from this fopen, not from an earlier call.
  errno = 0;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(name.c_str(), "rb"));
  if (!file) throw FileError(name + ": cannot open: " + systemReason(errno));
  std::string content;
  char buffer[65536];
  while (true) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
    content.append(buffer, n);
    // A short read means end of file or an error; ferror below tells which.
    if (n < sizeof buffer) break;
  }
  // Falls back to EIO when the failed read left errno at zero.
  if (std::ferror(file.get())) throw FileError(name + ": cannot read: " + systemReason(errno != 0 ? errno : EIO));
  return content;
}

Dataset readFile(const std::filesystem::path& path) { return readBytes(readWholeFile(path), path.string()); }

}  // namespace cds
