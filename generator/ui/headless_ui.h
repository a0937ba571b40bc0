// The front end of a run without a window: message boxes go to standard error as
// "[Caption] text"; each gauge shows its progress there, as a live line on a
// terminal and as a few lines otherwise.
#pragma once

#include <cstdio>

#include "run/user_interface.h"

namespace gen {

class HeadlessUi : public UserInterface {
 public:
  explicit HeadlessUi(std::FILE* out = stderr);
  void showMessage(std::string_view text, std::string_view caption, Icon icon) override;
  void showError(std::string_view text) override;
  // Shows "[caption] text" and the choice taken: the unattended one.
  std::size_t ask(std::string_view text, std::string_view caption, const std::vector<std::string>& choices,
                  std::size_t unattended) override;
  void gaugeChanged(GaugeId gauge, int position, int maximum) override;
  void processEvents() override {}
  void showStatus(std::string_view text) override;  // one line per state; nothing when it ends

 private:
  void endLiveLine();
  std::FILE* out_;
  bool terminal_;
  bool liveLineOpen_ = false;
  int lastTenth_[4] = {-1, -1, -1, -1};
};

}  // namespace gen
