// write-limit: the database's own write speed for the rows one generation wrote.
//
//   write-limit --source DB --target DB [--month TAG] [--extra AY1,AZ1,AC1] [--blocks auto|on|off]
//               [--rows-per-block 8]
//
// Reads every row of the eight SIM tables from the generated database SOURCE, creates
// TARGET (which must not exist) with the same page size and forced-writes setting and
// the body's whole schema for that layout (SIMAF and SIMCR with their run-time
// columns), then times inserting exactly those rows the fastest way the engine takes
// them: one transaction, no lookups; in-process, one prepared insert per table and
// row; through a server, rows in blocks of --rows-per-block rows (one round trip per
// block: bench::insertInBlocks; 8 by default, the size this server took fastest: from
// 64 rows up a block costs the server more per row than it saves in round trips, see
// bench/results/RESULTS.md). --blocks on/off forces either way. DB is a local path (embedded engine) or
// "host/port:path" (server); the password is the ISC_PASSWORD setting.
//
// Prints one JSON object on standard output: the seconds of the inserts and their
// commit, this process's CPU seconds meanwhile (through a server, the client's only),
// the rows, the seconds per table, the page size and the forced-writes setting of
// both databases. Exit 0 on success, 2 for a bad command line, 1 for any
// failure (message on standard error). After the commit it checks that every table
// of TARGET holds as many rows as SOURCE's.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "body_schema/body_schema.h"
#include "bench/command_options.h"
#include "paths/database_path.h"
#include "fb/catalogue.h"
#include "fb/connection.h"
#include "fb/error.h"
#include "bench/sim_rows.h"
#include "fb/statement.h"
#include "text/text.h"

namespace {

struct Options {
  std::string source, target, blocks = "auto", rowsPerBlock = "8";
  bench::LayoutOptions layout;
};

Options parse(int argc, char** argv) {
  Options o;
  o.layout = bench::parseOptions(argc, argv, {{"--source", &o.source}, {"--target", &o.target}, {"--blocks", &o.blocks}, {"--rows-per-block", &o.rowsPerBlock}});
  if (o.blocks != "auto" && o.blocks != "on" && o.blocks != "off") throw bench::Usage{"--blocks wants auto, on or off"};
  return o;
}

db::ConnectParams paramsFor(const std::string& database) {
  db::ConnectParams p;
  p.database = database;
  p.password = db::defaultPassword();
  return p;
}

struct DatabaseSettings {
  int pageSize = 0;
  bool forcedWrites = false;
};

DatabaseSettings settingsOf(db::Connection& c) {
  db::Statement st(c, "SELECT MON$PAGE_SIZE, MON$FORCED_WRITES FROM MON$DATABASE");
  if (!st.openFirst()) throw db::Error("MON$DATABASE returned no row");
  return {static_cast<int>(st.asInteger(0)), st.asInteger(1) != 0};
}

double secondsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// CPU seconds (user + system) this process has used so far.
double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::string boolText(bool b) { return b ? "true" : "false"; }

}  // namespace

int main(int argc, char** argv) {
  Options options;
  try {
    options = parse(argc, argv);
  } catch (const bench::Usage& u) {
    std::cerr << "write-limit: " << u.message
              << "\nusage: write-limit --source DB --target DB [--month TAG] [--extra AY1,AZ1,AC1] [--blocks auto|on|off] [--rows-per-block N]\n";
    return 2;
  }

  try {
    schema::BodyLayout layout;
    layout.monthTag = options.layout.monthTag;
    layout.extraSuffixes = options.layout.extraSuffixes;
    layout.sim.withRunTimeColumns = true;

    // Everything the generation wrote, read before any timing.
    std::vector<bench::TableRows> tables;
    DatabaseSettings sourceSettings;
    {
      db::Connection source = db::Connection::attach(paramsFor(options.source));
      sourceSettings = settingsOf(source);
      for (const schema::Table& t : schema::simTables(layout.sim))
        if (db::tableExists(source, t.name)) tables.push_back(bench::readTable(source, t.name));
      source.commit();
    }

    db::Connection target =
        db::Connection::create(paramsFor(options.target), sourceSettings.pageSize, sourceSettings.forcedWrites);
    const DatabaseSettings targetSettings = settingsOf(target);
    target.commit();
    schema::createBody(target, layout);

    const bool inBlocks =
        options.blocks == "on" || (options.blocks == "auto" && !paths::splitServerPrefix(options.target).server.empty());
    std::size_t rowsPerBlock = 1;
    std::vector<double> tableSeconds;
    const double cpu0 = cpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    for (const bench::TableRows& rows : tables) {
      const auto t1 = std::chrono::steady_clock::now();
      if (inBlocks)
        rowsPerBlock = std::max(rowsPerBlock, bench::insertInBlocks(target, rows, std::stoul(options.rowsPerBlock)));
      else
        bench::insertAll(target, rows);
      tableSeconds.push_back(secondsSince(t1));
    }
    const auto tCommit = std::chrono::steady_clock::now();
    target.commit();
    const double commitSeconds = secondsSince(tCommit);
    const double totalSeconds = secondsSince(t0);
    const double totalCpuSeconds = cpuSeconds() - cpu0;

    long totalRows = 0;
    for (const bench::TableRows& rows : tables) {
      const long stored = bench::countRows(target, rows.table);
      if (stored != static_cast<long>(rows.rowCount))
        throw std::runtime_error(rows.table + ": " + std::to_string(rows.rowCount) + " rows read but " +
                                 std::to_string(stored) + " stored");
      totalRows += stored;
    }
    target.commit();

    std::string json = "{\"seconds\": " + std::to_string(totalSeconds) + ", \"rows\": " + std::to_string(totalRows) +
                       ", \"rowsPerBlock\": " + std::to_string(rowsPerBlock) +
                       ", \"commitSeconds\": " + std::to_string(commitSeconds) +
                       ", \"cpuSeconds\": " + std::to_string(totalCpuSeconds) +
                       ", \"pageSize\": " + std::to_string(targetSettings.pageSize) +
                       ", \"forcedWrites\": {\"source\": " + boolText(sourceSettings.forcedWrites) +
                       ", \"target\": " + boolText(targetSettings.forcedWrites) + "}, \"tables\": {";
    for (std::size_t i = 0; i < tables.size(); ++i)
      json += (i ? ", \"" : "\"") + tables[i].table + "\": {\"rows\": " + std::to_string(tables[i].rowCount) +
              ", \"seconds\": " + std::to_string(tableSeconds[i]) + "}";
    std::cout << json << "}}\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "write-limit: " << e.what() << "\n";
    return 1;
  }
}
