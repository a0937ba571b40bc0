// The Windows services on POSIX. Windows path texts go through the drive map.
//  - NET USE: the drive's mapped folder is looked up in the mount table; a network
//    mount's source is reported as "\\server\share" in NET USE's own output form.
//  - Starting a program: the mapped file is run when it is executable (a detached
//    process); a Windows program that this machine cannot run is an error.
//  - A web page: "xdg-open" when it is on the PATH, else the address is printed.
//  - Waiting: the thread sleeps.
#pragma once

#include <filesystem>
#include <iosfwd>

#include "paths/drive_map.h"
#include "updater/services.h"

namespace updater {

class PosixServices : public Services {
 public:
  // mountTable: the file that lists the mounts; pageOutput: where an address is printed
  // when no browser can be opened (must outlive this object).
  PosixServices(paths::DriveMap drives, std::filesystem::path mountTable, std::ostream& pageOutput);
  // The system's mount table and standard output.
  explicit PosixServices(paths::DriveMap drives);

  void queryNetUse(std::string_view drive, std::string_view outputFile) override;
  void startProgram(std::string_view path) override;
  void openWebPage(std::string_view address) override;
  void wait(std::chrono::milliseconds duration) override;

 private:
  paths::DriveMap drives_;
  std::filesystem::path mountTable_;
  std::ostream& pageOutput_;
};

}  // namespace updater
