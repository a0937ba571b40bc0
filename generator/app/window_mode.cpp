// The window mode with the Qt window (builds with the GUI toolkit).
#include "app/window_mode.h"

#include <QApplication>
#include <QTimer>
#include <utility>

#include "ui/window/main_window.h"
#include "app/month_run.h"
#include "app/production_generators.h"

namespace gen {

int runWindow(const CommandLine& cl, paths::DriveMap drives, int argc, char** argv) {
  QApplication app(argc, argv);
  ProductionGenerators generators;
  MonthRun month(cl, generators, FrontEnd::Window);
  MainWindow window(Arguments(cl.arguments), std::move(drives), month);
  // TOVRANE_SCREENSHOT=PREFIX keeps pictures of the window for the
  // documentation: PREFIX-before.png once started up, PREFIX-after.png when the
  // run has finished.
  const QString screenshot = QString::fromLocal8Bit(qgetenv("TOVRANE_SCREENSHOT"));
  QObject::connect(&window, &MainWindow::runFinished, [&](RunOutcome) {
    if (!screenshot.isEmpty()) window.grab().save(screenshot + "-after.png");
  });
  if (!screenshot.isEmpty()) QTimer::singleShot(1000, &window, [&] { window.grab().save(screenshot + "-before.png"); });
  window.show();
  return app.exec();
}

}  // namespace gen
