// sample-body-bench: how fast sample bodies are created (1,000 and 10,000 agents),
// each into a fresh temporary folder that is removed afterwards.
#include <chrono>

#include "fb/testing/test_database.h"
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>

#include "sample_body/accounting_files.h"
#include "sample_body/body.h"
#include "sample_body/population.h"

namespace {

namespace fs = std::filesystem;
using db::testing::TempFolder;

// Converts a steady-clock span to fractional seconds, e.g. 750 ms gives 0.75.
double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  // Any argument but --version prints the usage text; --help and -h then exit 0, anything else
  // exits 2.
  if (argc > 1) {
    const std::string a = argv[1];
    if (a == "--version") {
      std::cout << "sample-body-bench 0.1.0\n";
      return 0;
    }
    std::cout << "uso/usage: sample-body-bench\n"
                 "  Mede a criação de corpos de exemplo de 1.000 e 10.000 agentes (agentes/s).\n"
                 "  Times the creation of sample bodies of 1,000 and 10,000 agents (agents/s).\n"
                 "  Saída / exit status: 0 medido / measured; 1 falha / failure.\n";
    return a == "--help" || a == "-h" ? 0 : 2;
  }
  try {
    for (int agents : {1000, 10000}) {
      TempFolder folder;
      sample::PopulationOptions options;
      options.agents = agents;
      options.extraSuffixes = {"AY1", "AC1"};
      const auto t0 = std::chrono::steady_clock::now();
      // Building the population is timed apart from writing it, so memory work and database work
      // show up as separate figures.
      const sample::Population population = sample::buildPopulation(options);
      const auto t1 = std::chrono::steady_clock::now();
      long rows = 0;
      {
        // The inner scope ends the body's life before the folder is destroyed at the end of the
        // iteration, so the database is released before its folder is removed.
        sample::Body body = sample::Body::create(folder.path() / "bench.fdb", sample::layoutFor(options));
        const auto t2 = std::chrono::steady_clock::now();
        const sample::Manifest m = sample::writePopulation(body, population);
        // The row total sums every table's count in the manifest and feeds the rows/s figure.
        for (const auto& [table, n] : m.rowsPerTable) rows += n;
        const auto t3 = std::chrono::steady_clock::now();
        // The accounting files are written into the same folder from the same population, timed on
        // their own.
        sample::writeAccountingFiles(folder.path(), "CE1159", sample::accountingFiles(population));
        const auto t4 = std::chrono::steady_clock::now();
        // The total runs from before the build to after the accounting files, so agents/s covers
        // every step.
        std::printf(
            "%6d agents: build %.3f s, create database %.3f s, insert %ld rows %.3f s (%.0f rows/s), "
            "accounting files %.3f s; total %.3f s = %.0f agents/s\n",
            agents, seconds(t1 - t0), seconds(t2 - t1), rows, seconds(t3 - t2), static_cast<double>(rows) / seconds(t3 - t2),
            seconds(t4 - t3), seconds(t4 - t0), agents / seconds(t4 - t0));
      }
    }
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "sample-body-bench: " << e.what() << "\n";
    return 1;
  }
}
