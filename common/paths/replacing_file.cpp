/*
 * Writes a file under a temporary name beside its target and renames it onto the target only in
 * commit(), after flushing and syncing its bytes. The constructor takes the first free name of the
 * form target.tmpN, write() appends, and commit() closes, renames and syncs the folder. Each
 * failure path calls discard(), which closes the stream and removes the temporary, before fail()
 * throws the PathError; the destructor also calls discard().
 */
#include "paths/replacing_file.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "paths/drive_map.h"
#include "paths/path_error.h"

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace gen::sim_export {

namespace {

// Opens path for writing only when it does not exist yet.
std::FILE* createExclusive(const fs::path& path) {
#ifdef _WIN32
  return _wfopen(path.c_str(), L"wbx");
#else
  return std::fopen(path.c_str(), "wbx");
#endif
}

bool syncToDisk(std::FILE* file) {
#ifdef _WIN32
  return _commit(_fileno(file)) == 0;
#else
  return ::fsync(fileno(file)) == 0;
#endif
}

// Makes a rename in folder durable (POSIX; Windows has nothing to do here).
void syncFolder([[maybe_unused]] const fs::path& folder) noexcept {
#ifndef _WIN32
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
#endif
}

std::string reasonOf(int error) {
  return error ? std::generic_category().message(error) : std::string("unknown reason");
}

}  // namespace

ReplacingFile::ReplacingFile(fs::path target, std::string written)
    : target_(std::move(target)), written_(std::move(written)) {
  const fs::path folder = target_.parent_path();
  // Tries AP202401.CPF.tmp0, then .tmp1 and so on; the exclusive "x" open skips a name already
  // taken (EEXIST), and any other error stops the loop at once.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    fs::path name = target_.filename();
    name += ".tmp" + std::to_string(attempt);
    temporary_ = folder / name;
    // Cleared so that a failure which sets no errno reaches reasonOf as 0 and reads "unknown
    // reason".
    errno = 0;
    file_ = createExclusive(temporary_);
    if (file_) return;
    if (errno != EEXIST) break;
  }
  fail("cannot create", reasonOf(errno));
}

ReplacingFile::~ReplacingFile() { discard(); }

void ReplacingFile::discard() noexcept {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!committed_ && !temporary_.empty()) {
    std::error_code ec;
    fs::remove(temporary_, ec);
  }
}

void ReplacingFile::fail(std::string_view action, const std::string& reason) const {
  std::string where = written_;
  if (paths::nativeText(target_) != written_) where += " (" + paths::nativeText(target_) + ")";
  throw paths::PathError(written_, std::string(action) + " " + where + ": " + reason);
}

void ReplacingFile::write(std::string_view bytes) {
  if (!file_) fail("cannot write", "the file is closed");
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    int error = errno;
    discard();
    fail("cannot write", reasonOf(error));
  }
}

void ReplacingFile::commit() {
  if (!file_) fail("cannot write", "the file is closed");
  errno = 0;
  bool ok = std::fflush(file_) == 0 && syncToDisk(file_);
  int error = errno;
  // fclose runs even when flush or sync failed, so the stream is always released, and the earlier
  // error is kept in preference to its.
  ok = (std::fclose(file_) == 0) && ok;
  if (!ok && !error) error = errno;
  // Cleared before discard() so the stream is not closed a second time.
  file_ = nullptr;
  if (!ok) {
    discard();
    fail("cannot write", reasonOf(error));
  }
  std::error_code ec;
  fs::rename(temporary_, target_, ec);
  if (ec) {
    discard();
    fail("cannot replace", ec.message());
  }
  // Set only after the rename, so a later discard() from the destructor no longer removes the
  // temporary name.
  committed_ = true;
  syncFolder(target_.parent_path());
}

}  // namespace gen::sim_export
