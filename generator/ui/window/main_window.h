// The generator's window: a thin view over the run context. It shows the start-up
// state and the four gauges, and runs the generation when its single button is
// clicked. Object names match the parts of the window (btnGerarSIM, barraAP, ...),
// so that tests and screenshots can find them.
#pragma once

#include <QWidget>
#include <memory>

#include "run/generation_run.h"
#include "run/month_steps.h"
#include "run/run_context.h"
#include "run/user_interface.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace gen {

class MainWindow : public QWidget, public UserInterface {
  Q_OBJECT
 public:
  // The window owns the run context built from args; month (app/month_run.h) runs the
  // month's steps and must outlive it.
  MainWindow(Arguments args, paths::DriveMap drives, MonthSteps& month, QWidget* parent = nullptr);
  ~MainWindow() override;

  RunContext& context() { return *ctx_; }

  // The start-up: connections, client name, bond query (run once, when first shown).
  void startUp();
  // The button's click: disables it for good and runs the month (the generation, the
  // report, the check's message). A completed run ends the application; a stopped one
  // leaves the window open.
  RunOutcome runGeneration();

  // UserInterface
  void showMessage(std::string_view text, std::string_view caption, Icon icon) override;
  std::size_t ask(std::string_view text, std::string_view caption, const std::vector<std::string>& choices,
                  std::size_t unattended) override;
  void showError(std::string_view text) override;
  void gaugeChanged(GaugeId gauge, int position, int maximum) override;
  void processEvents() override;
  // In the status bar, in place of the client's name until the state is over.
  void showStatus(std::string_view text) override;

 signals:
  // After every run, completed or stopped (after the check's message, before a
  // completed run closes the window).
  void runFinished(gen::RunOutcome outcome);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QProgressBar* gauge(GaugeId id) const;
  void refreshStartUpState();

  std::unique_ptr<RunContext> ctx_;
  MonthSteps& month_;
  bool started_ = false;
  QPushButton* button_ = nullptr;
  QLabel* statusPanel_ = nullptr;
  QLabel* statusBD_ = nullptr;
  QLabel* pathBD_ = nullptr;
  QProgressBar* gauges_[4] = {};
};

}  // namespace gen
