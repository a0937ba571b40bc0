// A file written under a temporary name beside its final place and moved there only
// when it is complete, so that a failed write never leaves a half file in place of
// an old one: the old file stays until the new one replaces it whole.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace gen::sim_export {

class ReplacingFile {
 public:
  // Creates the temporary file in target's folder, which must exist. written is the
  // path as the program wrote it, for messages. Throws paths::PathError naming the
  // path and the system's reason.
  ReplacingFile(std::filesystem::path target, std::string written);
  // Without commit(): the temporary file is removed and target is left as it was.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Appends bytes as they are. Throws paths::PathError (a full disk, an I/O error).
  void write(std::string_view bytes);

  // Flushes the file to the disk and moves it onto target, replacing an old file.
  // Throws paths::PathError; the temporary file is removed then.
  void commit();

  const std::filesystem::path& temporaryPath() const { return temporary_; }

 private:
  [[noreturn]] void fail(std::string_view action, const std::string& reason) const;
  void discard() noexcept;

  std::filesystem::path target_;
  std::string written_;
  std::filesystem::path temporary_;
  std::FILE* file_ = nullptr;
  bool committed_ = false;
};

}  // namespace gen::sim_export
