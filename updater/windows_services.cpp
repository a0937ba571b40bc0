// Windows implementation. Not built nor tested by the Linux build: it is kept here so
// that the interface stays portable, and must be compiled and tested on Windows before
// it is relied on.
#ifdef _WIN32

#include "updater/windows_services.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace updater {

namespace {

std::string lastError() { return "Windows error " + std::to_string(::GetLastError()); }

}  // namespace

void WindowsServices::queryNetUse(std::string_view drive, std::string_view outputFile) {
  // "command.com /c  NET USE <drive> > <file>", hidden; waited for so that the caller
  // reads the complete output.
  std::string command = "cmd.exe /c  NET USE " + std::string(drive) + " > " + std::string(outputFile);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &process))
    throw ServiceError("NET USE: " + lastError());
  ::WaitForSingleObject(process.hProcess, INFINITE);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
}

void WindowsServices::startProgram(std::string_view path) {
  std::string command = "\"" + std::string(path) + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    throw ServiceError(lastError());
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
}

void WindowsServices::openWebPage(std::string_view address) {
  const std::string target(address);
  const auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteA(nullptr, "open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result <= 32) throw ServiceError("cannot open " + target + ": shell error " + std::to_string(result));
}

void WindowsServices::wait(std::chrono::milliseconds duration) { ::Sleep(static_cast<DWORD>(duration.count())); }

}  // namespace updater

#endif
