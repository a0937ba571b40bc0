/*
 * Gathers where the running executable is, its current directory and the drive map, and chooses
 * the Services implementation for the platform at compile time.
 */
#include "updater/process_context.h"

#ifdef _WIN32
#include "updater/windows_services.h"
#else
#include "updater/posix_services.h"
#endif

namespace fs = std::filesystem;

namespace updater {

ProcessContext contextOfThisProcess(const char* argv0) {
  std::error_code ec;
  fs::path executable;
#ifndef _WIN32
  executable = fs::read_symlink("/proc/self/exe", ec);
#endif
  // On Linux /proc/self/exe gives the path; when it fails, or on Windows, argv0 made absolute is
  // used instead.
  if (executable.empty() || ec) executable = fs::absolute(argv0 ? argv0 : "", ec);
  // An error leaves the path empty instead of throwing.
  fs::path current = fs::current_path(ec);
  return {executable, current, paths::DriveMap::fromEnvironment()};
}

std::unique_ptr<Services> systemServices([[maybe_unused]] const paths::DriveMap& drives) {
#ifdef _WIN32
  return std::make_unique<WindowsServices>();
#else
  return std::make_unique<PosixServices>(drives);
#endif
}

}  // namespace updater
