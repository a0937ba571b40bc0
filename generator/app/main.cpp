// The generator program: the window the payroll product starts, or a run without a
// window for scripts and tests.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <iostream>

#include "after_run_check.h"
#include "check_command.h"
#include "check_json.h"
#include "command_line.h"
#include "export_sim_files.h"
#include "generation_run.h"
#include "headless_ui.h"
#include "main_window.h"
#include "production_generators.h"
#include "report_output.h"
#include "run_context.h"
#include "size_limit.h"
#include "startup.h"

namespace {

paths::DriveMap driveMap() {
  try {
    return paths::DriveMap::fromEnvironment();
  } catch (const std::exception&) {
    return paths::DriveMap("/nonexistent-drives");
  }
}

// Writes the report when one was asked for: false (with the reason on standard error)
// when it could not be written.
bool writeReport(const gen::CommandLine& cl, const gen::RunContext& ctx, gen::RunOutcome outcome,
                 const text::Json& check = nullptr) {
  if (cl.reportFile.empty()) return true;
  try {
    gen::writeReportFile(cl.reportFile, ctx.report, outcome, check);
    return true;
  } catch (const std::exception& e) {
    std::cerr << "tovrane: " << e.what() << "\n";
    return false;
  }
}

int runHeadless(const gen::CommandLine& cl) {
  gen::HeadlessUi ui;
  gen::ProductionGenerators generators;
  gen::RunContext ctx(gen::Arguments(cl.arguments), ui, driveMap());
  ctx.replaceMonth = cl.replaceMonth;
  if (!gen::startUp(ctx, gen::StartUpFailure::Stop)) {
    writeReport(cl, ctx, gen::RunOutcome::Stopped);
    return 1;
  }
  gen::RunOutcome outcome = gen::runGeneration(ctx, generators);
  std::cerr << gen::reportSummary(ctx.report);
  text::Json check;
  if (outcome == gen::RunOutcome::Completed) {
    gen::check::AfterRunCheck checked = gen::check::checkAfterRun(ctx, false);
    std::cerr << (checked.result ? gen::check::summaryText(*checked.result) : checked.message + "\n");
    if (checked.result) check = gen::check::checkJson(*checked.result);
  }
  const bool reported = writeReport(cl, ctx, outcome, check);
  return outcome == gen::RunOutcome::Completed && reported ? 0 : 1;
}

// The month's text files without a window: prints each file written.
int runExport(const gen::CommandLine& cl) {
  gen::HeadlessUi ui;
  gen::RunContext ctx(gen::Arguments(cl.arguments), ui, driveMap());
  if (!gen::startUp(ctx, gen::StartUpFailure::Stop)) return 1;
  std::string folder = cl.exportFolder;
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  gen::ExportResult result = gen::exportSimFiles(ctx, ctx.args().compMonth(), ctx.args().compYear(), folder);
  for (const gen::ExportedFile& f : result.files) std::cout << f.nativePath.string() << " (" << f.lines << ")\n";
  for (const gen::ExportedFile& f : result.removed)
    std::cout << f.nativePath.string() << " (removido: a tabela não tem linhas da competência)\n";
  return result.completed ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  paths::reportWritesPastTheSizeLimit();
  std::vector<std::string> args(argv + 1, argv + argc);
  gen::CommandLine cl = gen::parseCommandLine(args);
  switch (cl.mode) {
    case gen::CommandLine::Mode::Help:
      std::cout << gen::helpText();
      return 0;
    case gen::CommandLine::Mode::Version:
      std::cout << gen::versionText();
      return 0;
    case gen::CommandLine::Mode::Invalid:
      std::cerr << "tovrane: " << cl.error << "\n";
      return 2;
    case gen::CommandLine::Mode::Export:
      return runExport(cl);
    case gen::CommandLine::Mode::Check:
      return gen::runCheckCommand(cl, driveMap());
    case gen::CommandLine::Mode::Headless:
      return runHeadless(cl);
    case gen::CommandLine::Mode::Window:
      break;
  }
  QApplication app(argc, argv);
  gen::ProductionGenerators generators;
  gen::MainWindow window(gen::Arguments(cl.arguments), driveMap(), generators);
  window.context().replaceMonth = cl.replaceMonth;
  // TOVRANE_SCREENSHOT=PREFIX keeps pictures of the window for the documentation:
  // PREFIX-before.png once started up, PREFIX-after.png when the run has finished.
  const QString screenshot = QString::fromLocal8Bit(qgetenv("TOVRANE_SCREENSHOT"));
  QObject::connect(&window, &gen::MainWindow::runFinished, [&](gen::RunOutcome outcome) {
    writeReport(cl, window.context(), outcome);
    if (!screenshot.isEmpty()) window.grab().save(screenshot + "-after.png");
  });
  if (!screenshot.isEmpty())
    QTimer::singleShot(1000, &window, [&] { window.grab().save(screenshot + "-before.png"); });
  window.show();
  return app.exec();
}
