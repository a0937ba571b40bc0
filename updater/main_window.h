// The updater's window: a thin Qt layer over Updater. It shows what the core reports
// (View) and drives the core through the window's life: start() when it is created,
// the update once when it is first shown, the button, and the version page when it is
// destroyed. A run that ends the program closes the window.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "updater/updater.h"
#include "updater/view.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace updater {

class CopyAnimation;

class MainWindow : public QWidget, public View {
  Q_OBJECT
 public:
  // services must outlive the window.
  MainWindow(Folders folders, paths::DriveMap drives, Services& services, Settings settings,
             QWidget* parent = nullptr);
  // Opens the version web page, as every end of the program with its window does.
  ~MainWindow() override;

  // The window is created: connects and shows the installed version. False when the
  // program must end (the message was shown).
  bool start();

  // How the run that ended the program ended; nothing while none has.
  std::optional<RunResult> result() const { return result_; }
  const Updater& updater() const { return *updater_; }

  // Shows a message box; by default a modal QMessageBox. Tests replace it.
  using MessagePresenter = std::function<void(std::string_view text, std::string_view caption, Icon icon)>;
  void setMessagePresenter(MessagePresenter presenter) { presentMessage_ = std::move(presenter); }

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

 public slots:
  // The window has been shown for the first time: lists the waiting files and updates.
  void activate();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildWidgets();
  void run(RunResult (Updater::*procedure)());
  void syncHiddenLists();

  std::unique_ptr<Updater> updater_;
  MessagePresenter presentMessage_;
  std::optional<RunResult> result_;
  bool activated_ = false;

  QLabel* labelInstalledCaption_ = nullptr;  // Label11
  QLabel* labelInstalled_ = nullptr;         // Label_VersaoAtual
  QLabel* labelWaitingCaption_ = nullptr;    // Label2
  QLabel* labelWaiting_ = nullptr;           // Label_Versao
  QLabel* labelRelease_ = nullptr;           // lblRelease
  QLabel* labelStatus_ = nullptr;            // lbl_atualiza
  QPushButton* buttonUpdate_ = nullptr;      // SB_Atualizar
  CopyAnimation* animation_ = nullptr;
  QPlainTextEdit* memoLog_ = nullptr;        // Memo_Acompanha
  QPlainTextEdit* memoWaiting_ = nullptr;    // Memo_Atualizacoes
  QPlainTextEdit* memoConfig_ = nullptr;     // MemoConfig_banco
};

}  // namespace updater
