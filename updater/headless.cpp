/*
 * Gives the updater a front end without a window. StreamView writes each View call as a line on a
 * stream and ignores the purely visual ones. runHeadless drives the Updater through create,
 * activate and destroy and turns the outcome into an exit status.
 */
#include "updater/headless.h"

#include <ostream>

namespace updater {

void StreamView::showMessage(std::string_view text, std::string_view caption, Icon) {
  out_ << '[' << caption << "] " << text << std::endl;
}

void StreamView::setInstalledVersion(std::string_view version) {
  out_ << "Sua versão atual é : " << version << std::endl;
}

void StreamView::setWaitingVersion(std::string_view version) { out_ << "Nova versão " << version << std::endl; }

void StreamView::showReleaseMode() {
  // The flag is needed because it may be called more than once.
  if (releaseModeShown_) return;  // the window's line, shown once
  releaseModeShown_ = true;
  out_ << "Você tem pacote release do sistema para atualizar" << std::endl;
}

void StreamView::setStatus(std::string_view status) { out_ << status << std::endl; }

void StreamView::addLogLine(std::string_view line) { out_ << "  " << line << std::endl; }

int runHeadless(Updater& updater, View& view) {
  // The status starts at 1, so a failed create or a caught exception exits with 1; destroy runs in
  // all these cases.
  int status = 1;
  if (updater.create()) {
    try {
      // Only RunResult::Completed maps to 0; every other result maps to 1.
      status = updater.activate() == RunResult::Completed ? 0 : 1;
    } catch (const std::exception& e) {
      view.showMessage(e.what(), kProgramName, Icon::Error);
    }
  }
  updater.destroy();
  return status;
}

}  // namespace updater
