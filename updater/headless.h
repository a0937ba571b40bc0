// The updater without a window: the same procedure, with what the window would show
// written to a stream (standard error) instead.
#pragma once

#include <iosfwd>

#include "updater/updater.h"
#include "updater/view.h"

namespace updater {

// Writes message boxes as "[Caption] text", and the window's labels, status changes and
// log lines each as a line of its own. The stream must outlive the view.
class StreamView : public View {
 public:
  explicit StreamView(std::ostream& out) : out_(out) {}
  void showMessage(std::string_view text, std::string_view caption, Icon icon) override;
  void setInstalledVersion(std::string_view version) override;
  void setWaitingVersion(std::string_view version) override;
  void showReleaseMode() override;
  void setStatus(std::string_view status) override;
  void clearLog() override {}
  void addLogLine(std::string_view line) override;
  void startAnimation() override {}
  void stopAnimation() override {}
  void hideUpdateButton() override {}
  void processEvents() override {}

 private:
  std::ostream& out_;
  bool releaseModeShown_ = false;
};

// Runs the window's life without a window: create, activate (the update), destroy.
// Errors that would leave the window open are shown as messages of the program and end
// the run. Returns the exit status: 0 when the update was carried out, 1 otherwise.
int runHeadless(Updater& updater, View& view);

}  // namespace updater
