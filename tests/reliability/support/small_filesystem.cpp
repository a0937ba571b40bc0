/*
 * Mounts a tmpfs with a fixed size limit on a folder, and unmounts it on destruction, for tests
 * that need writes to fail for lack of space.
 */
#include "support/small_filesystem.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace reliability {

std::unique_ptr<SmallFileSystem> SmallFileSystem::mount(const std::filesystem::path& folder, std::size_t size,
                                                        std::string& whyNot) {
  std::error_code ec;
  // A failure to create the folder is not reported here; the mount then fails and whyNot carries
  // the reason.
  std::filesystem::create_directories(folder, ec);
  const std::string options = "size=" + std::to_string(size) + ",mode=0700";
  if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    whyNot = "cannot mount a small tmpfs on " + folder.string() + " (" + std::strerror(errno) +
             "): this needs root with CAP_SYS_ADMIN";
    return nullptr;
  }
  return std::unique_ptr<SmallFileSystem>(new SmallFileSystem(folder));
}

SmallFileSystem::~SmallFileSystem() { ::umount2(folder_.c_str(), MNT_DETACH); }

}  // namespace reliability
