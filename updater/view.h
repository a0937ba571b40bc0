// What the updater's core asks of its front end: the window (main_window.h), the
// headless runner (headless.h), or a recorder in tests. Texts are UTF-8.
#pragma once

#include <string_view>

namespace updater {

enum class Icon { None, Information, Warning, Error };

// The caption of the program's standard message box: the program's name.
inline constexpr std::string_view kProgramName = "Kelvast";
// The window's caption.
inline constexpr std::string_view kWindowCaption = "Zantro Ririvida";

class View {
 public:
  virtual ~View() = default;
  // A message box; returns when the user has closed it.
  virtual void showMessage(std::string_view text, std::string_view caption, Icon icon) = 0;
  // The installed version (Label_VersaoAtual) and the waiting one (Label_Versao).
  virtual void setInstalledVersion(std::string_view version) = 0;
  virtual void setWaitingVersion(std::string_view version) = 0;
  // Release mode: the four version labels hidden, lblRelease shown.
  virtual void showReleaseMode() = 0;
  // The status label along the bottom (lbl_atualiza).
  virtual void setStatus(std::string_view status) = 0;
  // The hidden log list (Memo_Acompanha).
  virtual void clearLog() = 0;
  virtual void addLogLine(std::string_view line) = 0;
  // The animation over the button: shown and started, then stopped and hidden. Starting
  // may throw (a missing animation); the core ignores that.
  virtual void startAnimation() = 0;
  virtual void stopAnimation() = 0;
  // Hides the update button once an update has been carried out.
  virtual void hideUpdateButton() = 0;
  // Lets the window repaint and handle pending input (the button may be clicked).
  virtual void processEvents() = 0;
};

}  // namespace updater
