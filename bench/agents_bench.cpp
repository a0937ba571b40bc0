// agents-bench: how long generateAgents takes on sample bodies of 1,000 and 10,000
// agents (embedded engine, accounting link on: managers and per diems included), each
// in a fresh temporary folder removed afterwards. Prints the time and the rows written.
#include <chrono>

#include "fb/testing/test_database.h"
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>

#include "records/ap_ds_bs_pn/generate_agents.h"
#include "run/generation_run.h"
#include "run/run_context.h"
#include "sample_body/sample_body.h"
#include "run/startup.h"

namespace {

namespace fs = std::filesystem;
using db::testing::TempFolder;

// A front end that shows nothing.
class SilentUi : public gen::UserInterface {
 public:
  // Messages and errors are written to standard error with their caption, so anything the run
  // reports still shows up while standard output keeps only the figures.
  void showMessage(std::string_view text, std::string_view caption, gen::Icon) override {
    std::cerr << "[" << caption << "] " << text << "\n";
  }
  void showError(std::string_view text) override { std::cerr << text << "\n"; }
  std::size_t ask(std::string_view, std::string_view, const std::vector<std::string>&,
                  std::size_t unattended) override {
    // Every question gets the choice the caller marks for unattended runs, so the benchmark never
    // stops for input.
    return unattended;
  }
  void gaugeChanged(gen::GaugeId, int, int) override {}
  void processEvents() override {}
  void showStatus(std::string_view) override {}
};

// Converts a steady-clock span to fractional seconds, e.g. 1,500 ms gives 1.5.
double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  try {
    std::vector<int> sizes = {1000, 10000};
    // One number on the command line replaces both sizes; std::stoi throws on a non-number, which
    // the catch below turns into exit status 1.
    if (argc > 1) sizes = {std::stoi(argv[1])};
    for (int agents : sizes) {
      // The folder lives for one iteration, so each size's body and drives are removed before the
      // next size starts.
      TempFolder folder;
      sample::SampleRequest request;
      request.outDir = folder.path();
      request.population.agents = agents;
      request.accountingLink = true;
      const sample::SampleResult body = sample::createSample(request);
      SilentUi ui;
      gen::RunContext ctx(gen::Arguments(body.generatorArguments), ui, paths::DriveMap(folder.path() / "drives"));
      gen::startUp(ctx);
      const gen::Arguments& a = ctx.args();
      gen::prepareGeneration(ctx, a.compYear(), a.compMonth(), a.monthTag());
      // Start-up and preparation happen before t0, so the figure covers only generateAgents and
      // its commit.
      const auto t0 = std::chrono::steady_clock::now();
      gen::generateAgents(ctx, a.compYear(), a.compMonth(), a.monthTag());
      // The commit is inside the timed span, so the time includes the database writing the rows.
      ctx.commitAll();
      const auto t1 = std::chrono::steady_clock::now();
      // The rate is agents over elapsed seconds: 10,000 agents in 2.5 s prints 4000 agents/s.
      std::printf("%6d agents: generateAgents %.3f s (%.0f agents/s);", agents, seconds(t1 - t0),
                  agents / seconds(t1 - t0));
      for (const auto& [table, counts] : ctx.report().counts())
        std::printf(" %s %ld written, %ld refused by key, %ld refused otherwise;", table.c_str(), counts.written,
                    counts.refusedByKey, counts.refusedOther);
      std::printf("\n");
      std::size_t shown = 0;
      // Only the first five refusals are printed; shown keeps counting past five while the loop
      // still visits every refusal.
      for (const auto& r : ctx.report().refusals())
        if (shown++ < 5) std::printf("    refused: %s %s: %s\n", r.table.c_str(), r.subject.c_str(), r.reason.c_str());
    }
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "agents-bench: " << e.what() << "\n";
    return 1;
  }
}
