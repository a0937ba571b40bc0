// The one error type of the path layer: a file or folder operation that failed.
#pragma once

#include <stdexcept>
#include <string>

namespace paths {

// Thrown when a file operation fails. what() names the path as the program wrote it
// (and the folder it maps to, when that differs) and the system's reason; path()
// gives the written path alone, so that a caller can build its own message.
class PathError : public std::runtime_error {
 public:
  PathError(std::string path, const std::string& message)
      : std::runtime_error(message), path_(std::move(path)) {}

  const std::string& path() const noexcept { return path_; }

 private:
  std::string path_;
};

}  // namespace paths
