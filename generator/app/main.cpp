// The generator program: the window the payroll product starts, or a run without a
// window for scripts and tests.
#include <QApplication>
#include <cstdio>
#include <iostream>

#include "command_line.h"
#include "generation_run.h"
#include "headless_ui.h"
#include "main_window.h"
#include "production_generators.h"
#include "report_output.h"
#include "run_context.h"
#include "startup.h"

namespace {

paths::DriveMap driveMap() {
  try {
    return paths::DriveMap::fromEnvironment();
  } catch (const std::exception&) {
    return paths::DriveMap("/nonexistent-drives");
  }
}

void writeReport(const gen::CommandLine& cl, const gen::RunContext& ctx, gen::RunOutcome outcome) {
  if (cl.reportFile.empty()) return;
  try {
    gen::writeReportFile(cl.reportFile, ctx.report, outcome);
  } catch (const std::exception& e) {
    std::cerr << "tovrane: " << e.what() << "\n";
  }
}

int runHeadless(const gen::CommandLine& cl) {
  gen::HeadlessUi ui;
  gen::ProductionGenerators generators;
  gen::RunContext ctx(gen::Arguments(cl.arguments), ui, driveMap());
  gen::startUp(ctx);
  gen::RunOutcome outcome = gen::runGeneration(ctx, generators);
  std::cerr << gen::reportSummary(ctx.report);
  writeReport(cl, ctx, outcome);
  return outcome == gen::RunOutcome::Completed ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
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
      std::cerr << "tovrane: --export: exportação ainda não disponível / export not available yet\n";
      return 2;
    case gen::CommandLine::Mode::Headless:
      return runHeadless(cl);
    case gen::CommandLine::Mode::Window:
      break;
  }
  QApplication app(argc, argv);
  gen::ProductionGenerators generators;
  gen::MainWindow window(gen::Arguments(cl.arguments), driveMap(), generators);
  QObject::connect(&window, &gen::MainWindow::runFinished, [&](gen::RunOutcome outcome) {
    writeReport(cl, window.context(), outcome);
  });
  window.show();
  return app.exec();
}
