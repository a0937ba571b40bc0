// A small file system of a test's own (a tmpfs of a few kilobytes mounted on a folder),
// on which writing fails for real with "No space left on device". Mounting needs root
// (CAP_SYS_ADMIN); where it is not allowed the tests that need it say why and skip.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace reliability {

class SmallFileSystem {
 public:
  // Mounts a tmpfs of size bytes on folder (created when missing). nullptr when this
  // process may not mount; whyNot then says why.
  static std::unique_ptr<SmallFileSystem> mount(const std::filesystem::path& folder, std::size_t size,
                                                std::string& whyNot);
  ~SmallFileSystem();  // unmounts (lazily, so that it always goes)
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  const std::filesystem::path& folder() const { return folder_; }

 private:
  explicit SmallFileSystem(std::filesystem::path folder) : folder_(std::move(folder)) {}
  std::filesystem::path folder_;
};

}  // namespace reliability
