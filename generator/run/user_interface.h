// What the generator's core asks of a front end. The Qt window and the headless
// runner implement it; tests record it. Texts are UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gen {

enum class Icon { None, Information, Warning, Error };

// The four progress gauges of the main window, one per generator.
enum class GaugeId { AP, IR, AFCR, FP };
std::string_view gaugeCaption(GaugeId gauge);

class UserInterface {
 public:
  virtual ~UserInterface() = default;
  // A message box with its caption and icon; returns when the user has closed it.
  virtual void showMessage(std::string_view text, std::string_view caption, Icon icon) = 0;
  // A question with its choices (the buttons' texts, in order); returns the index of
  // the choice made. A front end without an operator shows the question and takes the
  // choice unattended.
  virtual std::size_t ask(std::string_view text, std::string_view caption, const std::vector<std::string>& choices,
                          std::size_t unattended) = 0;
  // The application's standard error box, for errors the generators do not report.
  virtual void showError(std::string_view text) = 0;
  // A gauge's new state (0 <= position <= maximum).
  virtual void gaugeChanged(GaugeId gauge, int position, int maximum) = 0;
  // Lets the window repaint and handle input (once per source row).
  virtual void processEvents() = 0;
  // A passing state of the run that needs no answer ("waiting for a row another
  // connection holds"); empty text: the state is over.
  virtual void showStatus(std::string_view text) = 0;
};

// A gauge as the generators drive it: the maximum comes from a count query and the
// position starts at 1; each row advances it by one. The position never passes the
// maximum nor goes below zero; a maximum of 0 leaves the gauge empty.
class Gauge {
 public:
  Gauge(UserInterface& ui, GaugeId id) : ui_(ui), id_(id) {}
  void start(long long maximum);  // maximum := count, position := 1
  void advance();                 // position + 1
  int position() const { return position_; }
  int maximum() const { return maximum_; }

 private:
  void publish();
  UserInterface& ui_;
  GaugeId id_;
  int position_ = 0;
  int maximum_ = 0;
};

}  // namespace gen
