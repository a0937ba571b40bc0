// The generator program: the window the payroll product starts, or a run without a
// window for scripts and tests.
#include <cstdio>
#include <iostream>

#include "app/check_command.h"
#include "app/command_line.h"
#include "app/month_run.h"
#include "export/export_sim_files.h"
#include "ui/headless_ui.h"
#include "app/production_generators.h"
#include "run/run_context.h"
#include "paths/size_limit.h"
#include "run/startup.h"
#include "app/window_mode.h"

namespace {

// The drive folders the environment names; with neither ZANTRO_DRIVES nor HOME set, a
// map that has none, so that a path with a drive letter is refused saying so.
paths::DriveMap driveMap() {
  try {
    return paths::DriveMap::fromEnvironment();
  } catch (const std::exception&) {
    return paths::DriveMap::unset();
  }
}

int runHeadless(const gen::CommandLine& cl) {
  gen::HeadlessUi ui;
  gen::ProductionGenerators generators;
  gen::RunContext ctx(gen::Arguments(cl.arguments), ui, driveMap());
  gen::MonthRun month(cl, generators, gen::FrontEnd::Headless);
  if (!month.startUp(ctx)) return 1;
  return month.exitStatus(month.run(ctx));
}

// The month's text files without a window: prints each file written.
int runExport(const gen::CommandLine& cl) {
  gen::HeadlessUi ui;
  gen::RunContext ctx(gen::Arguments(cl.arguments), ui, driveMap());
  ctx.setReadOnly(true);  // the export only reads: the body is left as it was found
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
  return gen::runWindow(cl, driveMap(), argc, argv);
}
