/*
 * Provides the Services operations on POSIX. Every Windows path text passes through the drive map
 * before it touches the file system. queryNetUse finds the drive's folder in the mount table and
 * writes NET USE style output to a file. startProgram runs a mapped executable as a detached
 * process, openWebPage falls back to printing the address, and wait sleeps the calling thread.
 */
#include "updater/posix_services.h"

#include <unistd.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <thread>

#include "paths/files.h"
#include "updater/mount_table.h"
#include "paths/path_error.h"
#include "paths/path_text.h"
#include "updater/spawn.h"

namespace fs = std::filesystem;

namespace updater {

PosixServices::PosixServices(paths::DriveMap drives, fs::path mountTable, std::ostream& pageOutput)
    : drives_(std::move(drives)), mountTable_(std::move(mountTable)), pageOutput_(pageOutput) {}

// Uses the running process's own mount table and prints fallback addresses to standard output.
PosixServices::PosixServices(paths::DriveMap drives)
    : PosixServices(std::move(drives), "/proc/self/mounts", std::cout) {}

void PosixServices::queryNetUse(std::string_view drive, std::string_view outputFile) {
  const auto letter = paths::driveOf(drive);
  // Only a two-character drive text such as "L:" is accepted.
  if (!letter || drive.size() != 2) throw ServiceError("NET USE: '" + std::string(drive) + "' is not a drive");
  const paths::Files files(drives_);
  std::ifstream in(mountTable_, std::ios::binary);
  const std::string table{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in && !in.eof()) throw ServiceError("NET USE: cannot read the mount table " + mountTable_.string());
  if (!in.is_open()) throw ServiceError("NET USE: cannot open the mount table " + mountTable_.string());
  std::error_code ec;
  // weakly_canonical resolves symbolic links, which mountHolding expects. If that fails, the
  // absolute, lexically normalised path is used instead.
  fs::path folder = fs::weakly_canonical(drives_.driveFolder(*letter), ec);
  if (ec) folder = fs::absolute(drives_.driveFolder(*letter), ec).lexically_normal();
  const auto mount = mountHolding(parseMountTable(table), folder);
  // A drive not on a network mount gets empty output, which the server lookup reads as no server.
  const std::string output = netUseOutputFor(drive, mount ? remoteNameOf(*mount) : std::nullopt);
  try {
    // The output path is a Windows path text, so it is created through the drive map. A write
    // failure is raised as PathError and then rewrapped below, so callers only ever see
    // ServiceError.
    std::ofstream out = files.createForWriting(outputFile);
    out << output;
    out.close();
    if (!out) throw paths::PathError(std::string(outputFile), "cannot write " + std::string(outputFile));
  } catch (const paths::PathError& e) {
    throw ServiceError(std::string("NET USE: ") + e.what());
  }
}

void PosixServices::startProgram(std::string_view path) {
  const fs::path native = drives_.resolve(path);
  std::error_code ec;
  // The file must exist and carry the execute permission before anything is spawned, so a Windows
  // program copied here fails with a clear reason.
  if (!fs::is_regular_file(native, ec)) throw ServiceError(native.string() + ": no such file");
  if (::access(native.c_str(), X_OK) != 0)
    throw ServiceError(native.string() + ": not a program this machine can run (not executable)");
  try {
    spawnDetached(native, {});
  } catch (const ServiceError& e) {
    throw ServiceError(native.string() + ": " + e.what());
  }
}

void PosixServices::openWebPage(std::string_view address) {
  const fs::path opener = findInPath("xdg-open");
  // With no xdg-open on the PATH, the address is printed to pageOutput_ instead.
  if (!opener.empty()) {
    spawnDetached(opener, {std::string(address)});
    return;
  }
  pageOutput_ << "Página de versões: " << address << std::endl;
}

void PosixServices::wait(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

}  // namespace updater
