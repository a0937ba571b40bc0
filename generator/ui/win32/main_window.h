// The generator's window on Windows, with the system's own controls: a thin view over
// the run context, as the Qt window (ui/window/) is on Linux, with the same size,
// texts, four gauges, button, status bar, colours and fonts. It starts the month up
// once it is shown and runs it when its single button is clicked; the core reaches it
// only through UserInterface. Sizes are those of a 96-dpi screen, scaled by the DPI.
#pragma once

#include <windows.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "run/generation_run.h"
#include "run/month_steps.h"
#include "run/run_context.h"
#include "run/user_interface.h"

namespace win32 {
class ScreenUnits;
class Font;
template <typename Handle>
class GdiObject;
}  // namespace win32

namespace gen {

class Win32MainWindow : public UserInterface {
 public:
  // The window owns the run context built from args; month (app/month_run.h) runs the
  // month's steps and must outlive it. picturePrefix, when given, keeps
  // PREFIX-before.bmp once started up and PREFIX-after.bmp when a run has finished.
  Win32MainWindow(Arguments args, paths::DriveMap drives, MonthSteps& month,
                  std::optional<std::filesystem::path> picturePrefix);
  ~Win32MainWindow() override;
  Win32MainWindow(const Win32MainWindow&) = delete;
  Win32MainWindow& operator=(const Win32MainWindow&) = delete;

  // Shows the window and runs its messages until it is gone; returns the exit status
  // (0: the window closed).
  int run();

  // UserInterface
  void showMessage(std::string_view text, std::string_view caption, Icon icon) override;
  std::size_t ask(std::string_view text, std::string_view caption, const std::vector<std::string>& choices,
                  std::size_t unattended) override;
  void showError(std::string_view text) override;
  void gaugeChanged(GaugeId gauge, int position, int maximum) override;
  void processEvents() override;
  // In the status bar, in place of the client's name until the state is over.
  void showStatus(std::string_view text) override;

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  void create();
  void paintHeader(HDC dc);
  void startUp();
  void runGeneration();
  void setStatusText(std::string_view utf8);
  void keepPicture(const char* suffix);

  std::unique_ptr<RunContext> ctx_;
  MonthSteps& month_;
  std::optional<std::filesystem::path> picturePrefix_;
  std::unique_ptr<win32::ScreenUnits> units_;
  std::unique_ptr<win32::Font> font_, headerSmall_, headerBig_;
  std::unique_ptr<win32::GdiObject<HBRUSH>> white_;
  HWND window_ = nullptr;
  HWND group_ = nullptr;
  HWND button_ = nullptr;
  HWND status_ = nullptr;
  HWND gauges_[4] = {};
  bool started_ = false;
  bool running_ = false;
};

}  // namespace gen
