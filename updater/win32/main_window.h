// The updater's window on Windows, with the system's own controls: a thin view over
// Updater, as the Qt window (updater/main_window.h) is on Linux, with the same size,
// texts, colours and button. It drives the core through the window's life: start()
// before it is shown, the update once it is on the screen, the button, and the version
// page when it is destroyed. A run that ends the program closes the window. Sizes are
// those of a 96-dpi screen, scaled by the DPI.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "updater/updater.h"
#include "updater/view.h"

namespace win32 {
class ScreenUnits;
class Font;
template <typename Handle>
class GdiObject;
}  // namespace win32

namespace updater {

class Win32CopyAnimation;

class Win32MainWindow : public View {
 public:
  // services must outlive the window.
  Win32MainWindow(Folders folders, paths::DriveMap drives, Services& services, Settings settings);
  // Opens the version web page, as every end of the program with its window does.
  ~Win32MainWindow() override;
  Win32MainWindow(const Win32MainWindow&) = delete;
  Win32MainWindow& operator=(const Win32MainWindow&) = delete;

  // The window is created: connects and shows the installed version. False when the
  // program must end (the message was shown).
  bool start();
  // Shows the window and runs its messages until it is gone.
  void run();
  // How the run that ended the program ended; nothing while none has.
  std::optional<RunResult> result() const { return result_; }

  // View.
  void showMessage(std::string_view text, std::string_view caption, Icon icon) override;
  void setInstalledVersion(std::string_view version) override;
  void setWaitingVersion(std::string_view version) override;
  void showReleaseMode() override;
  void setStatus(std::string_view status) override;
  void clearLog() override;
  void addLogLine(std::string_view line) override;
  void startAnimation() override;
  void stopAnimation() override;
  void hideUpdateButton() override;
  void processEvents() override;

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  void create();
  void layOutVersionRow();
  void paintHeader(HDC dc);
  void drawButton(const DRAWITEMSTRUCT& item);
  void runProcedure(RunResult (Updater::*step)());

  std::unique_ptr<win32::ScreenUnits> units_;
  std::unique_ptr<win32::Font> font_, bold_, title_;
  std::unique_ptr<win32::GdiObject<HBRUSH>> white_;
  HWND window_ = nullptr;
  HWND installedCaption_ = nullptr;  // Label11
  HWND installed_ = nullptr;         // Label_VersaoAtual
  HWND waitingCaption_ = nullptr;    // Label2
  HWND waiting_ = nullptr;           // Label_Versao
  HWND release_ = nullptr;           // lblRelease
  HWND status_ = nullptr;            // lbl_atualiza
  HWND button_ = nullptr;            // SB_Atualizar
  std::unique_ptr<Win32CopyAnimation> animation_;
  std::vector<std::string> log_;     // Memo_Acompanha, never shown
  std::unique_ptr<Updater> updater_;
  std::optional<RunResult> result_;
  bool activated_ = false;
};

}  // namespace updater
