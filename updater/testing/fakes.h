// Test doubles of the updater's two interfaces: services that record what was asked of
// them, and a view that records what the window would show.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "paths/drive_map.h"
#include "updater/services.h"
#include "updater/view.h"

namespace updater::testing {

class FakeServices : public Services {
 public:
  explicit FakeServices(paths::DriveMap drives) : drives_(std::move(drives)) {}

  // What the NET USE query writes to its output file; nothing set: the query fails.
  std::optional<std::string> netUseOutput;
  bool failStart = false;  // startProgram throws

  // Every call, in order: "netuse L: C:\SERV.TXT", "wait 5000", "start C:\...", "page https://...".
  std::vector<std::string> calls;
  std::vector<std::string> started;
  std::vector<std::string> pages;

  void queryNetUse(std::string_view drive, std::string_view outputFile) override;
  void startProgram(std::string_view path) override;
  void openWebPage(std::string_view address) override;
  void wait(std::chrono::milliseconds duration) override;

 private:
  paths::DriveMap drives_;
};

struct ShownMessage {
  std::string text;
  std::string caption;
  Icon icon;
};

class RecordingView : public View {
 public:
  std::vector<ShownMessage> messages;
  std::vector<std::string> statuses;
  std::vector<std::string> logLines;
  std::string installedVersion = "0.0.0.0";
  std::string waitingVersion = "0.0.0.0";
  bool releaseMode = false;
  int animationStarts = 0;
  int animationStops = 0;
  bool failAnimation = false;  // startAnimation throws, as with a missing animation file
  bool buttonHidden = false;
  int repaints = 0;
  std::function<void()> onProcessEvents;  // runs inside processEvents (a click, say)

  void showMessage(std::string_view text, std::string_view caption, Icon icon) override;
  void setInstalledVersion(std::string_view version) override { installedVersion = version; }
  void setWaitingVersion(std::string_view version) override { waitingVersion = version; }
  void showReleaseMode() override { releaseMode = true; }
  void setStatus(std::string_view status) override { statuses.emplace_back(status); }
  void clearLog() override { logLines.clear(); }
  void addLogLine(std::string_view line) override { logLines.emplace_back(line); }
  void startAnimation() override;
  void stopAnimation() override { ++animationStops; }
  void hideUpdateButton() override { buttonHidden = true; }
  void processEvents() override;

  // The texts of the messages shown, in order.
  std::vector<std::string> messageTexts() const;
};

}  // namespace updater::testing
