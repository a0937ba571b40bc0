// The Windows services the updater uses, behind one small interface: the NET USE query
// of its drive, starting a program, opening a web page, and waiting. posix_services.h
// implements it on this platform, windows_services.cpp on Windows; tests use a fake.
#pragma once

#include <chrono>
#include <stdexcept>
#include <string_view>

namespace updater {

// A service that could not do its work; what() says what and why.
class ServiceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Services {
 public:
  virtual ~Services() = default;

  // Runs "NET USE <drive>" with its output sent to outputFile (a Windows path text, an
  // 8-bit text file that is replaced), and returns once that output is complete, so the
  // caller reads what this query produced. Throws ServiceError when the query cannot run.
  virtual void queryNetUse(std::string_view drive, std::string_view outputFile) = 0;

  // Starts the program at path (a Windows path text) in a normal window, without
  // arguments, and returns without waiting for it. Throws ServiceError when it cannot be
  // started (missing, not a program).
  virtual void startProgram(std::string_view path) = 0;

  // Opens a web address in the default browser and returns. Throws ServiceError when
  // nothing could be opened.
  virtual void openWebPage(std::string_view address) = 0;

  // Blocks for the given time.
  virtual void wait(std::chrono::milliseconds duration) = 0;
};

}  // namespace updater
