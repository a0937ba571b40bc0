// A temporary folder for tests, removed with everything in it when the object goes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace paths::testing {

class TempTree {
 public:
  TempTree() {
    // A new folder of a random name (create_directory reports whether it made it).
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      root_ = std::filesystem::temp_directory_path() / ("zpaths-" + std::to_string(random()));
      if (std::filesystem::create_directory(root_)) return;
    }
    throw std::runtime_error("cannot create a temporary folder in " + std::filesystem::temp_directory_path().string());
  }
  ~TempTree() {
    std::error_code ec;
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root_, ec);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::filesystem::path& root() const { return root_; }

  // Creates a file (and its folders) under the root with the given content.
  std::filesystem::path file(const std::string& relative, const std::string& content = "x") const {
    std::filesystem::path p = root_ / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
    return p;
  }
  std::filesystem::path folder(const std::string& relative) const {
    std::filesystem::path p = root_ / relative;
    std::filesystem::create_directories(p);
    return p;
  }

 private:
  std::filesystem::path root_;
};

inline std::string contentOf(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace paths::testing
