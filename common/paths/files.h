// The file operations the programs need, on Windows path texts (or native paths), each
// path resolved through a DriveMap first (drive letters mapped, existing names matched
// without regard to case). Every failure is a PathError whose message names the path as
// written and the system's reason.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "paths/drive_map.h"

namespace paths {

class Files {
 public:
  explicit Files(DriveMap drives);

  const DriveMap& drives() const noexcept { return drives_; }

  // True when something (file or folder) exists at path.
  bool exists(std::string_view path) const;
  bool isFile(std::string_view path) const;
  bool isFolder(std::string_view path) const;

  // For a file that may be absent (an accounting file): true when a regular, readable
  // file is at path, false when nothing is. Anything else there (a folder, a FIFO or a
  // device, a link to nothing, a loop of links, a file that cannot be read) is a
  // PathError naming the path and what was found: never taken for an absent file, and a
  // FIFO is never opened (that would wait for a writer for ever).
  bool hasReadableFile(std::string_view path) const;

  // The file opened for reading, in binary mode (bytes unchanged). Throws PathError when
  // it cannot be opened. The caller owns the stream.
  std::ifstream openForReading(std::string_view path) const;

  // The whole content of a file. Throws PathError when it cannot be read.
  std::string readAll(std::string_view path) const;

  // A new, empty file opened for writing in binary mode; an existing file is replaced.
  // Its folder must exist (as on Windows). Throws PathError when it cannot be created.
  std::ofstream createForWriting(std::string_view path) const;

  // Creates the folder and any missing parent, under the written names. Nothing happens
  // when it exists already. Throws PathError when a folder cannot be created.
  void createFolders(std::string_view path) const;

  // The names (as on disk) of the files in folder whose names match a Windows wildcard
  // such as "*.VER" (see matchesWildcard), sorted without regard to ASCII case, ties in
  // byte order. Folders are not listed. A folder that does not exist holds no files:
  // the result is empty. Throws PathError when the folder exists but cannot be read.
  std::vector<std::string> listFiles(std::string_view folder, std::string_view pattern) const;

  enum class CopyMode { FailIfExists, Overwrite };

  // Copies the file from onto to; to's folder must exist. With FailIfExists an existing
  // destination is an error; with Overwrite it is replaced. Throws PathError naming
  // both paths.
  void copyFile(std::string_view from, std::string_view to, CopyMode mode) const;

  // Deletes a file. A missing file or a folder is an error. Throws PathError.
  void deleteFile(std::string_view path) const;

 private:
  DriveMap drives_;
};

}  // namespace paths
