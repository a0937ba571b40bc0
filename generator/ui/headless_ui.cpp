/*
 * Writes a run's messages, questions, status lines and gauge progress as plain text to one stdio
 * stream and never waits for input: ask always returns the unattended choice. On a terminal a
 * gauge rewrites one live line in place, and liveLineOpen_ records that this line is open. Any
 * other output first ends that line with a newline.
 */
#include "ui/headless_ui.h"

#include <string>
#include <unistd.h>

#include "run/run_context.h"
#include "text/text.h"

namespace gen {

HeadlessUi::HeadlessUi(std::FILE* out) : out_(out), terminal_(isatty(fileno(out)) != 0) {}

void HeadlessUi::endLiveLine() {
  if (liveLineOpen_) {
    std::fputc('\n', out_);
    liveLineOpen_ = false;
  }
}

void HeadlessUi::showMessage(std::string_view message, std::string_view caption, Icon) {
  endLiveLine();
  std::string shown = text::forDisplay(message);
  std::fprintf(out_, "[%.*s] %s\n", static_cast<int>(caption.size()), caption.data(), shown.c_str());
  std::fflush(out_);
}

std::size_t HeadlessUi::ask(std::string_view message, std::string_view caption,
                            const std::vector<std::string>& choices, std::size_t unattended) {
  std::string shown(message);
  if (unattended < choices.size()) shown += " [" + choices[unattended] + "]";
  showMessage(shown, caption, Icon::Warning);
  return unattended;
}

void HeadlessUi::showError(std::string_view message) { showMessage(message, kProgramCaption, Icon::Error); }

void HeadlessUi::showStatus(std::string_view message) {
  if (message.empty()) return;
  endLiveLine();
  std::string shown = text::forDisplay(message);
  std::fprintf(out_, "%s\n", shown.c_str());
  std::fflush(out_);
}

void HeadlessUi::gaugeChanged(GaugeId gauge, int position, int maximum) {
  const std::string_view caption = gaugeCaption(gauge);
  // The gauge's code is the first word of its caption. A caption with no space is used whole.
  const std::string_view code = caption.substr(0, caption.find(' '));
  if (terminal_) {
    std::fprintf(out_, "\r%-4.*s %d/%d\x1b[K", static_cast<int>(code.size()), code.data(), position, maximum);
    liveLineOpen_ = true;
    if (position >= maximum) endLiveLine();
    std::fflush(out_);
    return;
  }
  // Sparse lines: the start, every tenth and the end.
  int tenth = maximum > 0 ? position * 10 / maximum : 10;
  int& last = lastTenth_[static_cast<int>(gauge)];
  if (position <= 1 || tenth != last) {
    last = tenth;
    std::fprintf(out_, "%.*s %d/%d\n", static_cast<int>(code.size()), code.data(), position, maximum);
    std::fflush(out_);
  }
}

}  // namespace gen
