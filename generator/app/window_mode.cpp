// The window mode with the Qt window (builds with the GUI toolkit).
#include "app/window_mode.h"

#include <QApplication>
#include <QTimer>
#include <utility>

#include "ui/window/main_window.h"
#include "app/production_generators.h"
#include "app/report_output.h"

namespace gen {

int runWindow(const CommandLine& cl, paths::DriveMap drives, int argc, char** argv) {
  QApplication app(argc, argv);
  ProductionGenerators generators;
  MainWindow window(Arguments(cl.arguments), std::move(drives), generators);
  window.context().storedMonthPolicy = storedMonthPolicy(cl, StoredMonthPolicy::Ask);
  // TOVRANE_SCREENSHOT=PREFIX keeps pictures of the window for the
  // documentation: PREFIX-before.png once started up, PREFIX-after.png when the
  // run has finished.
  const QString screenshot = QString::fromLocal8Bit(qgetenv("TOVRANE_SCREENSHOT"));
  QObject::connect(&window, &MainWindow::runFinished, [&](RunOutcome outcome) {
    writeAskedReport(cl.reportFile, window.context().report, outcome);
    if (!screenshot.isEmpty()) window.grab().save(screenshot + "-after.png");
  });
  if (!screenshot.isEmpty()) QTimer::singleShot(1000, &window, [&] { window.grab().save(screenshot + "-before.png"); });
  window.show();
  return app.exec();
}

}  // namespace gen
