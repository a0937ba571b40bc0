/*
 * Copies a file without ever leaving a half-written destination: the bytes go to a hidden
 * temporary file in the destination's folder, which is then renamed onto the destination.
 * TemporaryFile deletes that file on every failure path until keep() is called after the rename,
 * and Descriptor closes descriptors as errors unwind. On POSIX the copy is a read/write loop
 * followed by fsync and a rename that may refuse to replace; on Windows CopyFileW writes a fixed
 * temporary name that is then moved into place. Every error goes through fail, which throws
 * paths::PathError naming both paths.
 */
#include "updater/safe_copy.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "paths/path_error.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace updater {

namespace {

[[noreturn]] void fail(std::string_view from, std::string_view to, const std::string& reason) {
  // The PathError's path is the destination text, and the message names both paths.
  throw paths::PathError(std::string(to),
                         "cannot copy " + std::string(from) + " to " + std::string(to) + ": " + reason);
}

// A temporary file that is removed unless it was renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(fs::path path) : path_(std::move(path)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!kept_) {
      std::error_code ec;
      // The error_code form keeps the destructor from throwing while fail() is already unwinding
      // the stack.
      fs::remove(path_, ec);
    }
  }
  const fs::path& path() const { return path_; }
  // Called only after the rename; from then on the temporary name no longer exists and nothing may
  // be removed.
  void keep() { kept_ = true; }

 private:
  fs::path path_;
  bool kept_ = false;
};

#ifndef _WIN32
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    // close() sets fd_ to -1, so a descriptor closed early is not closed again here.
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and reports the result (a delayed write error shows here).
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// Must run right after the failing call, before anything else can change errno.
std::string reason() { return std::strerror(errno); }

bool writeAll(int fd, const char* data, std::size_t size) {
  // write may take fewer bytes than it was given, so the loop moves on by the amount written and
  // retries when interrupted.
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Renames temporary onto target, failing when target exists (atomically where the file
// system allows it).
bool renameWithoutReplacing(const fs::path& temporary, const fs::path& target) {
  // RENAME_NOREPLACE makes the kernel refuse the rename with EEXIST when the target already
  // exists.
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
  // EINVAL or ENOSYS means the flag or the call is not supported here; any other errno is a real
  // failure.
  if (errno != EINVAL && errno != ENOSYS) return false;
  std::error_code ec;
  // symlink_status counts even a dangling link as existing, and errno is set so that reason() says
  // the file exists.
  if (fs::exists(fs::symlink_status(target, ec))) {
    errno = EEXIST;
    return false;
  }
  return ::rename(temporary.c_str(), target.c_str()) == 0;
}
#endif

}  // namespace

void copyFileSafely(const paths::DriveMap& drives, std::string_view from, std::string_view to, bool replace) {
  const fs::path source = drives.resolve(from);
  const fs::path target = drives.resolve(to);
  const fs::path folder = target.parent_path();
  std::error_code ec;
  // A bare file name has an empty parent, which means the current directory.
  if (!fs::is_directory(folder.empty() ? fs::path(".") : folder, ec))
    fail(from, to, "the destination folder does not exist");
  if (fs::is_directory(target, ec)) fail(from, to, "the destination is a folder");
  // This early check spares the copy work; renameWithoutReplacing checks again at the moment the
  // copy is put in place.
  if (!replace && fs::exists(fs::symlink_status(target, ec))) fail(from, to, "the destination exists");
  // For target A.TXT the temporary file is .A.TXT.kelvast-XXXXXX on POSIX and .A.TXT.kelvast-tmp
  // on Windows; keeping it in the same folder keeps the rename on one file system.
  const std::string stem = "." + target.filename().string() + ".kelvast-";

#ifndef _WIN32
  Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) fail(from, to, "cannot open the source: " + reason());
  struct stat info {};
  // fstat on the open descriptor checks the same file that will be read; a folder can be opened
  // read-only, so it is refused by the S_ISREG check below.
  if (::fstat(in.get(), &info) != 0) fail(from, to, "cannot read the source: " + reason());
  if (!S_ISREG(info.st_mode)) fail(from, to, "the source is not a file");

  std::string pattern = (folder / (stem + "XXXXXX")).string();
  // mkostemp replaces the XXXXXX in pattern in place, so pattern then holds the real name for
  // TemporaryFile.
  Descriptor out(::mkostemp(pattern.data(), O_CLOEXEC));
  if (out.get() < 0) fail(from, to, "cannot create a temporary file: " + reason());
  // The guard is created right after the file, so every later fail() removes it.
  TemporaryFile temporary(pattern);
  // mkostemp creates the file as 0600; copying the mode, masked to 07777, keeps the source's
  // execute bits.
  if (::fchmod(out.get(), info.st_mode & 07777) != 0) fail(from, to, "cannot set permissions: " + reason());

  // A 64 KiB buffer: larger files take several reads.
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      fail(from, to, "cannot read the source: " + reason());
    }
    if (got == 0) break;
    if (!writeAll(out.get(), buffer, static_cast<std::size_t>(got))) fail(from, to, "cannot write: " + reason());
  }
  // Data is flushed before the rename so the destination name never points at unwritten bytes.
  if (::fsync(out.get()) != 0) fail(from, to, "cannot write: " + reason());
  if (out.close() != 0) fail(from, to, "cannot write: " + reason());

  // Plain rename replaces an existing target in one step.
  const bool renamed = replace ? ::rename(temporary.path().c_str(), target.c_str()) == 0
                               : renameWithoutReplacing(temporary.path(), target);
  // On failure the destructor removes the temporary file and the target stays as it was.
  if (!renamed) fail(from, to, "cannot put the copy in place: " + reason());
  temporary.keep();
  // Make the new name itself durable; a failure here loses nothing already written.
  Descriptor directory(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Any failure to open or sync the folder is ignored, because the copy is already in place.
  if (directory.get() >= 0) ::fsync(directory.get());
#else
  if (!fs::is_regular_file(source, ec)) fail(from, to, "the source is not a file");
  // A fixed name, so a leftover from an earlier copy is simply overwritten, since CopyFileW is
  // called with FALSE.
  TemporaryFile temporary(folder / (stem + "tmp"));
  // The system's own copy, onto a temporary file a killed copy may have left: the
  // compiler's std::filesystem::copy_file refuses every overwrite on Windows.
  if (!CopyFileW(source.c_str(), temporary.path().c_str(), FALSE))
    fail(from, to,
         "cannot write a temporary copy: " +
             std::error_code(static_cast<int>(GetLastError()), std::system_category()).message());
  // Checked again after the copy, right before the move that would replace the destination.
  if (!replace && fs::exists(target, ec)) fail(from, to, "the destination exists");
  fs::rename(temporary.path(), target, ec);  // MoveFileEx with MOVEFILE_REPLACE_EXISTING
  if (ec) fail(from, to, "cannot put the copy in place: " + ec.message());
  temporary.keep();
#endif
}

}  // namespace updater
