/*
 * Test doubles that write every request into calls as text before acting, so a test can check both
 * the order of service calls and their effect. Each fake can be made to fail through a flag or an
 * unset value. queryNetUse writes the preset output through the drive map into the file that was
 * asked for, where the updater then reads it.
 */
#include "updater/testing/fakes.h"

#include <stdexcept>

#include "paths/files.h"

namespace updater::testing {

void FakeServices::queryNetUse(std::string_view drive, std::string_view outputFile) {
  // The call is recorded before the failure check, so a query that fails still shows up in calls.
  calls.push_back("netuse " + std::string(drive) + " " + std::string(outputFile));
  if (!netUseOutput) throw ServiceError("NET USE is not available");
  paths::Files(drives_).createForWriting(outputFile) << *netUseOutput;
}

void FakeServices::startProgram(std::string_view path) {
  calls.push_back("start " + std::string(path));
  if (failStart) throw ServiceError("no such program");
  started.emplace_back(path);
}

void FakeServices::openWebPage(std::string_view address) {
  calls.push_back("page " + std::string(address));
  pages.emplace_back(address);
}

void FakeServices::wait(std::chrono::milliseconds duration) {
  calls.push_back("wait " + std::to_string(duration.count()));
}

void RecordingView::showMessage(std::string_view text, std::string_view caption, Icon icon) {
  messages.push_back({std::string(text), std::string(caption), icon});
}

void RecordingView::startAnimation() {
  ++animationStarts;
  if (failAnimation) throw std::runtime_error("copy_to_disk_large.avi not found");
}

void RecordingView::processEvents() {
  ++repaints;
  // Lets a test act in the middle of a procedure, for example by clicking again while update is
  // running.
  if (onProcessEvents) onProcessEvents();
}

std::vector<std::string> RecordingView::messageTexts() const {
  std::vector<std::string> out;
  for (const auto& m : messages) out.push_back(m.text);
  return out;
}

}  // namespace updater::testing
