// The Windows services on Windows itself: the command interpreter for NET USE, the
// process and shell functions for programs and web pages. Compiled only on Windows;
// the POSIX build uses posix_services.h.
#pragma once

#ifdef _WIN32

#include "updater/services.h"

namespace updater {

class WindowsServices : public Services {
 public:
  void queryNetUse(std::string_view drive, std::string_view outputFile) override;
  void startProgram(std::string_view path) override;
  void openWebPage(std::string_view address) override;
  void wait(std::chrono::milliseconds duration) override;
};

}  // namespace updater

#endif
