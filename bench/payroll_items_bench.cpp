// payroll-items-bench: how long the item records take on sample bodies of 1,000 and
// 10,000 agents (embedded engine; the main payroll and the extra payrolls AY1 and
// AC1): the IR catalogue, then the AF and CR rows, against the database's raw write
// speed for the same number of SIMAF-shaped rows. Each body lives in a fresh
// temporary folder removed afterwards.
//   payroll-items-bench [AGENTS] [--link] [--catalogue]
//     --link: command-line argument 8 "1" (organ file and class file)
//     --catalogue: concessions from the IR catalogue instead of SIM_CONCESSOES
#include <chrono>

#include "fb/testing/test_database.h"
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>

#include "records/ir/generate_items.h"
#include "records/af_cr/generate_payroll_items.h"
#include "run/generation_run.h"
#include "run/run_context.h"
#include "sample_body/sample_body.h"
#include "run/startup.h"
#include "fb/statement.h"

namespace {

namespace fs = std::filesystem;
using db::testing::TempFolder;

class SilentUi : public gen::UserInterface {
 public:
  // Messages and errors go to standard error with their caption, so whatever the run reports is
  // visible next to the printed figures.
  void showMessage(std::string_view text, std::string_view caption, gen::Icon) override {
    std::cerr << "[" << caption << "] " << text << "\n";
  }
  void showError(std::string_view text) override { std::cerr << text << "\n"; }
  std::size_t ask(std::string_view, std::string_view, const std::vector<std::string>&,
                  std::size_t unattended) override {
    // Each question takes the choice marked for unattended runs, so nothing waits for input.
    return unattended;
  }
  void gaugeChanged(gen::GaugeId, int, int) override {}
  void processEvents() override {}
  void showStatus(std::string_view) override {}
};

// Converts a steady-clock span to fractional seconds, e.g. 2,250 ms gives 2.25.
double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Inserts SIMAF-shaped rows into a scratch table through one prepared statement:
// the database's raw write speed on this machine.
double rawWriteSeconds(gen::RunContext& ctx, long rows) {
  // The scratch table is made on the same connection the run wrote through, so the raw figure uses
  // the same database and engine.
  db::Connection& c = ctx.sim();
  // The eleven-column primary key makes every insert also maintain and check a unique index.
  c.execute(
      "create table BENCH_RAW (AM varchar(6), TPDOCUMENT varchar(3), CDTCMCE varchar(3), DTVERORCA varchar(6), "
      "CDORGAO varchar(2), CDUNIDADE varchar(2), DTCOMPFPAG varchar(6), TPFOPAGAME varchar(2), DTEMISFPAG varchar(8), "
      "CDCPFAGENT varchar(11), FRMINGRESS varchar(1), TIPOVINCUL varchar(1), NUEXPENOME varchar(10), "
      "CDITEMREMU varchar(4), VLITEMREMU double precision, CLASSIITEM varchar(1), JUNCAO varchar(6), "
      "DTREFDOC varchar(6), CHM varchar(3), MATRICULA varchar(10), "
      "primary key (DTVERORCA, CDORGAO, CDUNIDADE, DTCOMPFPAG, TPFOPAGAME, DTEMISFPAG, CDCPFAGENT, FRMINGRESS, "
      "TIPOVINCUL, NUEXPENOME, CDITEMREMU))");
  // One prepared statement is reused for every row: the fixed columns are literals and only six
  // named parameters change, AM filling three columns.
  db::Statement insert(c,
                       "insert into BENCH_RAW values (:AM, '959', '063', :V, '01', '02', :AM, 'AN', '20240105', :CPF, "
                       "'1', 'A', '12', :ITEM, :VALUE, 'O', '0102AN', :AM, '040', :MATRICULA)");
  const auto t0 = std::chrono::steady_clock::now();
  for (long i = 0; i < rows; ++i) {
    insert.setText("AM", "202401");
    insert.setText("V", "202400");
    // Rows come in groups of 20 per CPF and registration, with items 2000 to 2019, so keys never
    // repeat: row 45 gets CPF 10000000002, registration 100002 and item 2005.
    insert.setText("CPF", std::to_string(10000000000L + i / 20));
    insert.setText("MATRICULA", std::to_string(100000 + i / 20));
    insert.setText("ITEM", std::to_string(2000 + i % 20));
    insert.setDouble("VALUE", 100.0 + static_cast<double>(i));
    insert.execute();
  }
  // A single commit at the end, inside the timed span, as the run does with commitAll.
  c.commit();
  return seconds(std::chrono::steady_clock::now() - t0);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    std::vector<int> sizes = {1000, 10000};
    bool link = false, individual = true;
    // Any argument other than the two flags is read as the agent count and replaces both sizes;
    // the last one given wins.
    for (int i = 1; i < argc; ++i) {
      const std::string a = argv[i];
      if (a == "--link")
        link = true;
      else if (a == "--catalogue")
        individual = false;
      else
        sizes = {std::stoi(a)};
    }
    for (int agents : sizes) {
      TempFolder folder;
      sample::SampleRequest request;
      request.outDir = folder.path();
      request.population.agents = agents;
      // These suffixes must match the ones the items and payroll items are generated for below.
      request.population.extraSuffixes = {"AY1", "AC1"};
      request.accountingLink = link;
      request.population.individualConcessions = individual;
      std::fprintf(stderr, "creating a sample body of %d agents...\n", agents);
      const sample::SampleResult body = sample::createSample(request);
      std::fprintf(stderr, "running...\n");
      SilentUi ui;
      gen::RunContext ctx(gen::Arguments(body.generatorArguments), ui, paths::DriveMap(folder.path() / "drives"));
      gen::startUp(ctx);
      const gen::Arguments& a = ctx.args();
      gen::prepareGeneration(ctx, a.compYear(), a.compMonth(), a.monthTag());

      // Timing starts after start-up and preparation, so neither is counted in the IR figure.
      const auto t0 = std::chrono::steady_clock::now();
      gen::generateItems(ctx, a.compYear(), a.compMonth(), a.monthTag());
      // Items are made for the main payroll first, then for each extra payroll by its suffix.
      for (const char* s : {"AY1", "AC1"}) gen::generateItems(ctx, a.compYear(), a.compMonth(), s);
      ctx.commitAll();
      const auto t1 = std::chrono::steady_clock::now();
      // Each payroll is generated with its own code, 0 for the main one and 1 and 2 for the
      // extras, passed with its suffix.
      gen::generatePayrollItems(ctx, a.compYear(), a.compMonth(), a.monthTag(), "0", a.monthTag());
      gen::generatePayrollItems(ctx, a.compYear(), a.compMonth(), a.monthTag(), "1", "AY1");
      gen::generatePayrollItems(ctx, a.compYear(), a.compMonth(), a.monthTag(), "2", "AC1");
      ctx.commitAll();
      const auto t2 = std::chrono::steady_clock::now();

      const auto& counts = ctx.report().counts();
      // A table with no entry in counts gives 0 instead of letting at() throw.
      auto written = [&](const char* table) { return counts.count(table) ? counts.at(table).written : 0L; };
      const long afRows = written("SIMAF");
      // Attempts add both tables' key refusals to their written rows, so the printout recovers the
      // refusals by subtraction: 900 AF plus 50 refused plus 100 CR gives 1050 attempts and 50
      // refused.
      const long attempts = afRows + (counts.count("SIMAF") ? counts.at("SIMAF").refusedByKey : 0) +
                            written("SIMCR") + (counts.count("SIMCR") ? counts.at("SIMCR").refusedByKey : 0);
      // The raw insert gets as many rows as the run wrote, so the two rows/s figures compare the
      // same volume; it runs after t2, outside the run's timing.
      const double raw = rawWriteSeconds(ctx, afRows + written("SIMCR"));
      std::printf(
          "%6d agents%s%s: IR %.3f s; AF+CR %.3f s = %.0f agents/s, %ld AF + %ld CR rows written (%ld statements "
          "refused by key), %.0f rows/s; raw insert of the same %ld rows %.3f s = %.0f rows/s\n",
          agents, link ? " (accounting link)" : "", individual ? " (individual concessions)" : " (concessions from the catalogue)", seconds(t1 - t0), seconds(t2 - t1), agents / seconds(t2 - t1),
          afRows, written("SIMCR"), attempts - afRows - written("SIMCR"),
          static_cast<double>(afRows + written("SIMCR")) / seconds(t2 - t1), afRows + written("SIMCR"), raw,
          static_cast<double>(afRows + written("SIMCR")) / raw);
      const auto& refusals = ctx.report().refusals();
      for (std::size_t i = 0; i < refusals.size() && i < 4; ++i)
        std::printf("  refused %s %s: %s\n", refusals[i].table.c_str(), refusals[i].subject.c_str(),
                    refusals[i].reason.c_str());
      // Only the first four refusals are shown, then the total when there are more.
      if (refusals.size() > 4) std::printf("  ... %zu refusals in all\n", refusals.size());
    }
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "payroll-items-bench: " << e.what() << "\n";
    return 1;
  }
}
