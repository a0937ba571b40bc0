// The generator's window under the offscreen platform: what it shows, and the
// button and gauges through a run.
#include "ui/window/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <filesystem>

#include "app/month_run.h"
#include "fb/statement.h"
#include "run/testing/test_body.h"

using gen::testing::insertRow;
using gen::testing::BodyDatabase;

namespace {

// Builds the one QApplication on first call; argc and argv are static because Qt requires them to
// stay valid for the whole life of the application object.
QApplication& app() {
  static int argc = 1;
  static char name[] = "window_test";
  static char* argv[] = {name, nullptr};
  // Set before the first construction so the window needs no display; on later calls the instance
  // already exists and the setting changes nothing.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication instance(argc, argv);
  // A completed run closes its window; that must not end the test's application.
  instance.setQuitOnLastWindowClosed(false);
  return instance;
}

// Closes every message box as soon as it opens, keeping its text.
class MessageCloser {
 public:
  // Polls every 5 ms; a message box's exec runs a nested event loop, so this timer still fires
  // while the box is open, records its text and closes it with result 0.
  MessageCloser() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      // When no modal widget is active, or it is not a message box, qobject_cast yields null and
      // the tick does nothing.
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        texts.push_back(box->text().toStdString());
        box->done(0);
      }
    });
    timer_.start();
  }
  std::vector<std::string> texts;

 private:
  QTimer timer_;
};

// Drives the AP gauge through three rows; optionally stops the run after that.
class GaugeGenerators : public gen::Generators {
 public:
  // Starts the AP gauge at 3 and advances it three times, so it ends full at 3 of 3; processEvents
  // between steps lets the window repaint and lets the test's closing timers fire.
  void generateAgents(gen::RunContext& ctx, const std::string&, const std::string&, const std::string&) override {
    ctx.gauge(gen::GaugeId::AP).start(3);
    for (int i = 0; i < 3; ++i) {
      ctx.ui().processEvents();
      ctx.gauge(gen::GaugeId::AP).advance();
    }
    // When stopping, shows the run's error and then throws RunStopped, which the tests expect
    // runGeneration to report as RunOutcome::Stopped.
    if (stop) {
      ctx.ui().showMessage("Impossível geração do < AP >.", "Error", gen::Icon::Error);
      throw gen::RunStopped();
    }
  }
  void generateItems(gen::RunContext& ctx, const std::string&, const std::string&, const std::string&) override {
    // A gauge started with zero steps stands for an empty table; the run test checks that the bar
    // stays empty rather than busy.
    ctx.gauge(gen::GaugeId::IR).start(0);
  }
  void generatePayrollItems(gen::RunContext&, const std::string&, const std::string&, const std::string&,
                            const std::string&, const std::string&) override {}
  void generatePayrollTotals(gen::RunContext&, const std::string&, const std::string&, const std::string&) override {}
  bool stop = false;
};

// Files one payroll-totals row of a group that has no items: a month the check faults.
class TotalsWithoutItems : public GaugeGenerators {
 public:
  // Writes a SIMFP row for month 202401 with no matching items; the month check then finds exactly
  // one problem, as the last test expects.
  void generatePayrollTotals(gen::RunContext& ctx, const std::string&, const std::string&,
                             const std::string&) override {
    db::Statement insert(ctx.sim(),
                         "insert into SIMFP (SEQ, AM, TPFOPAGAME, DTEMISFPAG, CDORGAO, CDUNIDADE, TTPROVORCA, "
                         "TTDEDUCOES, TTPROVEXTR) values (1, '202401', 'AN', '20240105', '02', '01', 100, 0, 0)");
    insert.execute();
  }
};

// Looks the widget up by object name and records a test failure naming it when it is absent.
template <typename T>
T* child(QWidget& w, const char* name) {
  T* found = w.findChild<T*>(name);
  EXPECT_NE(found, nullptr) << name;
  return found;
}

}  // namespace

TEST(MainWindow, ShowsWhatTheStartUpFound) {
  app();
  BodyDatabase body;
  // The description is stored as single-byte text; the expected label below shows it converted to
  // UTF-8.
  insertRow(body.setup(), "RVQ003", {{"DESCRICAO", std::string("PREFEITURA DE S\xC3O JO\xC3O")}});
  body.commit();
  GaugeGenerators g;
  gen::MonthRun month(gen::CommandLine{}, g, gen::FrontEnd::Window);
  gen::MainWindow w(body.arguments(), paths::DriveMap(body.drives()), month);
  w.startUp();
  EXPECT_EQ(w.size(), QSize(420, 325));
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Nova versão S.I.M  (Versão 25.03-A)"));
  EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(child<QLabel>(w, "statusPanel")->text(), QString::fromUtf8("PREFEITURA DE SÃO JOÃO"));
  EXPECT_EQ(child<QLabel>(w, "lblStatusBD")->text(), "ON");
  EXPECT_EQ(child<QGroupBox>(w, "grpAndamento")->title(), QString::fromUtf8("[  Andamento da geração   ]"));
  auto* button = child<QPushButton>(w, "btnGerarSIM");
  EXPECT_EQ(button->text(), QString::fromUtf8("Iniciar geração"));
  EXPECT_EQ(button->size(), QSize(161, 50));
  for (const char* name : {"barraAP", "barraIR", "BarraAFCR", "barraFP"}) {
    auto* bar = child<QProgressBar>(w, name);
    EXPECT_EQ(bar->size(), QSize(386, 6)) << name;
    EXPECT_FALSE(bar->isTextVisible()) << name;
    EXPECT_EQ(bar->value(), 0) << name;  // empty before a run, not a busy bar
    EXPECT_GT(bar->maximum(), bar->minimum()) << name;
  }
  // isVisibleTo answers relative to the window itself, so these hidden parts are checked even
  // though the window is never shown.
  EXPECT_FALSE(child<QGroupBox>(w, "grpBanco")->isVisibleTo(&w));
  EXPECT_FALSE(child<QPushButton>(w, "btnExportar")->isVisibleTo(&w));
}

TEST(MainWindow, AFailedStartUpShowsOffAndKeepsTheButton) {
  app();
  BodyDatabase body;
  GaugeGenerators g;
  MessageCloser closer;
  gen::MonthRun month(gen::CommandLine{}, g, gen::FrontEnd::Window);
  // Argument 9 is replaced by a database file that does not exist, so startUp cannot connect.
  gen::MainWindow w(body.arguments({{9, (body.folder() / "MISSING.FDB").string()}}), paths::DriveMap(body.drives()), month);
  w.startUp();
  EXPECT_EQ(child<QLabel>(w, "lblStatusBD")->text(), "OFF");
  EXPECT_TRUE(child<QPushButton>(w, "btnGerarSIM")->isEnabled());
  // The closer catches both boxes the failed start-up shows; the button stays enabled so the user
  // can try again.
  EXPECT_EQ(closer.texts.size(), 2u);
}

TEST(MainWindow, ButtonIsDisabledForGoodAndGaugesKeepTheirState) {
  app();
  // Each pass gets a fresh body, generators and window, so the stopped pass sees none of the
  // completed pass's state.
  for (bool stop : {false, true}) {
    BodyDatabase body;
    GaugeGenerators g;
    g.stop = stop;
    MessageCloser closer;
    gen::MonthRun month(gen::CommandLine{}, g, gen::FrontEnd::Window);
    gen::MainWindow w(body.arguments(), paths::DriveMap(body.drives()), month);
    // Shown before the run so that a completed run has a window to close.
    w.show();
    w.startUp();
    auto outcome = w.runGeneration();
    EXPECT_EQ(outcome, stop ? gen::RunOutcome::Stopped : gen::RunOutcome::Completed);
    // Whether the run completes or stops, the button stays disabled afterwards.
    EXPECT_FALSE(child<QPushButton>(w, "btnGerarSIM")->isEnabled());
    auto* ap = child<QProgressBar>(w, "barraAP");
    EXPECT_EQ(ap->maximum(), 3);
    EXPECT_EQ(ap->value(), 3);
    // A stop shows only the generator's own error; a completed run with these generators shows no
    // box.
    EXPECT_EQ(closer.texts.size(), stop ? 1u : 0u);
    if (!stop) {
      auto* ir = child<QProgressBar>(w, "barraIR");
      EXPECT_EQ(ir->value(), 0);  // an empty table leaves the gauge empty, not busy
      EXPECT_GT(ir->maximum(), ir->minimum());
    }
  }
}

// A month the SIM tables already hold: one box with the counts and three buttons, and
// the button chosen decides what happens to the stored rows. Substituir followed by a
// stop keeps the stored month as it was, and says so.
TEST(MainWindow, AStoredMonthIsAskedAboutInOneBox) {
  app();
  struct Case {
    const char* button;
    bool stop;  // the generators stop the run
    gen::RunOutcome outcome;
    long rowsAfter;     // SIMIR rows of the month (the generators here write none)
    std::size_t boxes;  // message boxes shown, the question first
  } cases[] = {
      {"choice0", false, gen::RunOutcome::Completed, 0, 2},  // Substituir: also says what it does
      {"choice1", false, gen::RunOutcome::Completed, 2, 1},  // Somar
      {"choice2", false, gen::RunOutcome::Stopped, 2, 1},    // Cancelar
      {"choice0", true, gen::RunOutcome::Stopped, 2, 4},     // Substituir, then the payroll's stop
  };
  // Each case seeds two SIMIR rows for 202401, so the question can report SIMIR 2. Substituir
  // leaves 0 rows, Somar keeps 2, Cancelar stops and keeps 2, and Substituir followed by a stop
  // restores 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.stop ? " then a stop" : ""));
    BodyDatabase body;
    for (const char* item : {"2101", "2102"})
      insertRow(body.setup(), "SIMIR", {{"AM", std::string("202401")}, {"TPDOCUMENT", std::string("954")},
                                        {"CDITEMREMU", std::string(item)}});
    body.commit();
    GaugeGenerators g;
    g.stop = c.stop;
    std::vector<std::string> texts, buttons;
    QTimer clicker;
    clicker.setInterval(5);
    // Records each box's text and button labels, then clicks the button whose object name the case
    // gives; a box without that button is closed with result 0.
    QObject::connect(&clicker, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      texts.push_back(box->text().toStdString());
      for (QAbstractButton* b : box->buttons()) buttons.push_back(b->text().toStdString());
      if (auto* chosen = box->findChild<QPushButton*>(c.button))
        chosen->click();
      else
        box->done(0);
    });
    clicker.start();
    {
      gen::MonthRun month(gen::CommandLine{}, g, gen::FrontEnd::Window);
      gen::MainWindow w(body.arguments(), paths::DriveMap(body.drives()), month);
      w.show();
      w.startUp();
      EXPECT_EQ(w.runGeneration(), c.outcome);
    }
    // Stopped before the counts are checked, so no later tick can add a text.
    clicker.stop();
    ASSERT_EQ(texts.size(), c.boxes);
    // After a stop, the last box says that the stored rows were kept as they were.
    if (c.stop) EXPECT_NE(texts.back().find("foram mantidas como estavam"), std::string::npos) << texts.back();
    EXPECT_NE(texts[0].find("SIMIR 2"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("os valores desta geração serão somados aos já gravados"), std::string::npos);
    // Only the first three labels are compared; they come from the question box, which is always
    // shown first.
    EXPECT_EQ(std::vector<std::string>(buttons.begin(), buttons.begin() + 3),
              (std::vector<std::string>{"Substituir", "Somar", "Cancelar"}));
    // A separate embedded attachment to the body file reads the rows that the run left behind.
    db::Connection check = db::Connection::attach(db::testing::paramsFor(db::testing::Engine::Embedded, body.file()));
    db::Statement count(check, "select count(*) from SIMIR where AM = '202401'");
    ASSERT_TRUE(count.openFirst());
    EXPECT_EQ(count.asInteger(0), c.rowsAfter);
  }
}

TEST(MainWindow, AMonthWithProblemsIsToldInOneMessageWithThePagesPathBeforeTheWindowCloses) {
  app();
  BodyDatabase body;
  TotalsWithoutItems g;
  MessageCloser closer;
  gen::MonthRun month(gen::CommandLine{}, g, gen::FrontEnd::Window);
  gen::MainWindow w(body.arguments(), paths::DriveMap(body.drives()), month);
  w.show();
  w.startUp();
  // The run still completes; the month check's findings do not stop it.
  ASSERT_EQ(w.runGeneration(), gen::RunOutcome::Completed);
  ASSERT_EQ(closer.texts.size(), 1u);
  // The check page is written next to the database file and is named after the month.
  const std::string page = (body.file().parent_path() / "verificacao-SIM-202401.html").string();
  EXPECT_NE(closer.texts[0].find("encontrou 1 problema"), std::string::npos) << closer.texts[0];
  EXPECT_NE(closer.texts[0].find(page), std::string::npos) << closer.texts[0];
  EXPECT_TRUE(std::filesystem::is_regular_file(page));
  // The single message is shown before the window closes.
  EXPECT_FALSE(w.isVisible());
}
