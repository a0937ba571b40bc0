// The window over the updater, offscreen: its layout and texts, release mode, a run that
// closes it, a click during a run, and an error that leaves it open. Set
// KELVAST_SCREENSHOT to a file name to keep a picture of the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "updater/main_window.h"
#include "updater/testing/updater_fixture.h"

namespace updater {
namespace {

using testing::Place;
using testing::releaseMarker;
using testing::ShownMessage;
using testing::versionLine;
using testing::Workstation;

// Builds a single QApplication for the whole test binary and hands it to every test. It is static,
// so repeated calls reuse it. The platform variable is set before the first construction, so
// widgets render offscreen with no display.
QApplication& application() {
  static int argc = 1;
  static char name[] = "updater_window_test";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

// Each test gets a fresh network workstation whose database is at version "2503-A", which is the
// installed version the tests then expect in Label_VersaoAtual.
class WindowTest : public ::testing::Test {
 protected:
  WindowTest() : w(Place::Network) {
    application();
    w.createDatabase("2503-A");
  }

  // The window never opens a modal box here. Each message is recorded in shown, then onMessage
  // runs, so a test can act while a message would be on screen.
  std::unique_ptr<MainWindow> window() {
    auto win = std::make_unique<MainWindow>(w.folders(), w.drives(), w.services, Workstation::defaultSettings());
    win->setMessagePresenter([this](std::string_view text, std::string_view caption, Icon icon) {
      shown.push_back({std::string(text), std::string(caption), icon});
      if (onMessage) onMessage();
    });
    return win;
  }
  // Finds a child widget by its object name. A missing widget records a non-fatal failure naming
  // it and returns nullptr.
  template <typename T>
  static T* part(const MainWindow& win, const char* name) {
    T* found = win.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  static QString text(const MainWindow& win, const char* name) { return part<QLabel>(win, name)->text(); }
  // isVisibleTo(&win) judges visibility relative to the window itself, so it gives an answer even
  // before the window is shown.
  static bool shows(const MainWindow& win, const char* name) { return part<QWidget>(win, name)->isVisibleTo(&win); }

  Workstation w;
  std::vector<ShownMessage> shown;
  std::function<void()> onMessage;
};

TEST_F(WindowTest, LayoutAndTextsBeforeTheRun) {
  auto win = window();
  ASSERT_TRUE(win->start());
  EXPECT_EQ(win->windowTitle(), QString::fromUtf8("Zantro Ririvida"));
  EXPECT_EQ(win->size(), QSize(379, 175));
  EXPECT_EQ(win->minimumSize(), win->maximumSize());  // fixed size
  EXPECT_FALSE(win->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(win->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_EQ(part<QWidget>(*win, "Panel_Cabecalho")->geometry(), QRect(0, 0, 379, 46));
  EXPECT_EQ(text(*win, "Label_Titulo"), "FOLHA DE PAGAMENTO");
  EXPECT_TRUE(part<QLabel>(*win, "Label_Titulo")->font().bold());
  EXPECT_EQ(text(*win, "Label_Subtitulo"), QString::fromUtf8("Assistente de atualização do sistema."));
  EXPECT_EQ(text(*win, "Label11"), QString::fromUtf8("Sua versão atual é :"));
  EXPECT_EQ(text(*win, "Label_VersaoAtual"), "2503-A");
  EXPECT_EQ(text(*win, "Label2"), QString::fromUtf8("Nova versão"));
  EXPECT_EQ(text(*win, "Label_Versao"), "0.0.0.0");
  EXPECT_TRUE(part<QLabel>(*win, "Label_Versao")->font().bold());
  EXPECT_EQ(text(*win, "lbl_atualiza"), QString::fromUtf8("Atualização a iniciar"));
  EXPECT_EQ(part<QPushButton>(*win, "SB_Atualizar")->text(), QString::fromUtf8("Atualizar Versão"));
  EXPECT_TRUE(shows(*win, "SB_Atualizar"));
  EXPECT_FALSE(shows(*win, "lblRelease"));
  EXPECT_FALSE(shows(*win, "Animate_Copia"));
  EXPECT_FALSE(shows(*win, "Memo_Acompanha"));
  EXPECT_FALSE(shows(*win, "Memo_Atualizacoes"));
  EXPECT_FALSE(shows(*win, "MemoConfig_banco"));

  // The window is rendered to an image offscreen. Point (370,120) lies below the 46-pixel header
  // band and must be white, while (370,20) lies inside the band.
  const QImage picture = win->grab().toImage();
  EXPECT_EQ(picture.size(), QSize(379, 175));
  EXPECT_EQ(picture.pixelColor(370, 120), QColor(Qt::white));  // a white window
  EXPECT_NE(picture.pixelColor(370, 20), QColor(Qt::white));   // under the header band
  // When the environment variable names a file, the rendered picture is saved there.
  if (const QByteArray file = qgetenv("KELVAST_SCREENSHOT"); !file.isEmpty()) picture.save(QString::fromLocal8Bit(file));
}

// A release marker in the base's TXT folder makes start() switch the window to release mode: the
// four version labels hide and the release line shows.
TEST_F(WindowTest, ReleaseModeHidesTheVersionsAndShowsTheReleaseLine) {
  w.write(w.base + "\\TXT\\release.txt", releaseMarker("R1", "14/03/2025", "2503-B", "x"));
  auto win = window();
  ASSERT_TRUE(win->start());
  for (const char* name : {"Label11", "Label_VersaoAtual", "Label2", "Label_Versao"}) EXPECT_FALSE(shows(*win, name)) << name;
  EXPECT_TRUE(shows(*win, "lblRelease"));
  EXPECT_EQ(text(*win, "lblRelease"), QString::fromUtf8("Você tem pacote release do sistema para atualizar"));
}

// The waiting version 2503-B has one 'S' line that copies EML\A.TXT to EXE\A.TXT. Showing the
// window starts the update. The loop pumps events at most 100 times until a result appears, so a
// run that never ends cannot hang the test.
TEST_F(WindowTest, ShowingTheWindowRunsTheUpdateWhichClosesIt) {
  w.write(w.base + "\\EML\\A.TXT", "a");
  w.write(w.releaseFolder + "2503-B.VER", versionLine('S', "\\EML\\A.TXT", "\\EXE\\A.TXT"));
  auto win = window();
  ASSERT_TRUE(win->start());
  win->show();
  for (int i = 0; i < 100 && !win->result(); ++i) QCoreApplication::processEvents();
  ASSERT_TRUE(win->result().has_value());
  EXPECT_EQ(*win->result(), RunResult::Completed);
  EXPECT_FALSE(win->isVisible());
  EXPECT_EQ(text(*win, "lbl_atualiza"), QString::fromUtf8("Processo de atualização concluído."));
  EXPECT_EQ(text(*win, "Label_VersaoAtual"), "2503-B");
  EXPECT_FALSE(shows(*win, "SB_Atualizar"));
  EXPECT_FALSE(shows(*win, "Animate_Copia"));
  EXPECT_EQ(win->windowTitle(), QString::fromUtf8("Zantro Ririvida"));
  EXPECT_EQ(w.read(w.base + "\\EXE\\A.TXT"), "a");
  EXPECT_EQ(w.services.started, std::vector<std::string>{"L:\\EXE\\Brenlo.exe"});
  EXPECT_TRUE(shown.empty());
  // Destroying the window opens the version page, so pages is only checked after the reset.
  win.reset();
  EXPECT_EQ(w.services.pages, std::vector<std::string>{"https://example.invalid/versoes"});
}

// The destination folder NONE makes the copy fail, which shows a message. While that message is
// up, onMessage clicks the button. One message and one started program afterwards mean the click
// did not begin a second run. activate() is called directly, so the run happens inside this call.
TEST_F(WindowTest, AClickDuringTheRunDoesNotStartASecondOne) {
  w.write(w.base + "\\EML\\A.TXT", "a");
  w.write(w.releaseFolder + "2503-B.VER", versionLine('S', "\\EML\\A.TXT", "\\NONE\\A.TXT"));
  auto win = window();
  ASSERT_TRUE(win->start());
  onMessage = [&] { part<QPushButton>(*win, "SB_Atualizar")->click(); };  // while the copy error shows
  win->activate();
  EXPECT_EQ(win->result(), RunResult::NotCompleted);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(w.services.started.size(), 1u);
  EXPECT_EQ(text(*win, "lbl_atualiza"), QString::fromUtf8("Não concluída, feche todos os modulos e tente novamente."));
}

// The waiting file's name "25X3-B" has a number part that is not an integer, so the run stops with
// an error box. The result stays empty, the window stays open and the button stays available.
TEST_F(WindowTest, AnErrorShowsTheStandardBoxAndLeavesTheWindowOpen) {
  w.write(w.releaseFolder + "25X3-B.VER", versionLine('S', "\\EML\\A.TXT", "\\EXE\\A.TXT"));
  auto win = window();
  ASSERT_TRUE(win->start());
  win->show();
  for (int i = 0; i < 100 && shown.empty(); ++i) QCoreApplication::processEvents();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "'25X3' não é um valor inteiro válido");
  EXPECT_EQ(shown[0].caption, "Kelvast");
  EXPECT_EQ(shown[0].icon, Icon::Error);
  EXPECT_FALSE(win->result().has_value());
  EXPECT_TRUE(win->isVisible());
  EXPECT_TRUE(shows(*win, "SB_Atualizar"));
  EXPECT_FALSE(shows(*win, "Animate_Copia"));
  // The button runs the procedure again.
  part<QPushButton>(*win, "SB_Atualizar")->click();
  EXPECT_EQ(shown.size(), 2u);
}

// Removing the network INI makes start() fail with one message, yet destroying the window still
// opens exactly one page.
TEST_F(WindowTest, AFailedStartEndsTheProgramAndStillOpensThePage) {
  std::filesystem::remove(w.native("L:\\INS\\ZANTRO.INI"));
  auto win = window();
  EXPECT_FALSE(win->start());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Kelvast");
  win.reset();
  EXPECT_EQ(w.services.pages.size(), 1u);
}

}  // namespace
}  // namespace updater
