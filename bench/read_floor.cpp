// read-floor: the time a generation cannot save on its reads of the payroll.
//
//   read-floor --database DB [--month TAG] [--extra AY1,AZ1,AC1]
//
// The run selects its agents with fixed statements: the agent query and its count for
// the AP step, and for each payroll of the month (the main one, then each extra
// payroll named) the agent selection and its count for the items step. The texts are
// the generator's own, fixed by the rules it follows: a faster run executes them as
// they are. This program times exactly those statements on DB, every row fetched, in
// one read-only pass: with the write limit (write-limit) and the month check, the least
// a month run one statement after another can take, whatever the rules cost.
//
// DB is a local path (embedded engine) or "host/port:path" (server); the password is
// the ISC_PASSWORD setting. Prints one JSON object on standard output: the seconds of
// each statement (open and every fetch), its rows, and their sum. Exit 0 on success,
// 2 for a bad command line, 1 for any failure (message on standard error).
#include <chrono>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "records/ap_ds_bs_pn/agent_source.h"
#include "bench/command_options.h"
#include "fb/connection.h"
#include "records/af_cr/generate_payroll_items.h"
#include "fb/statement.h"
#include "text/text.h"

namespace {

struct Options {
  std::string database;
  bench::LayoutOptions layout;
};

Options parse(int argc, char** argv) {
  Options o;
  o.layout = bench::parseOptions(argc, argv, {{"--database", &o.database}});
  return o;
}

struct Timed {
  std::string name;
  long rows = 0;
  double seconds = 0;
};

// Opens sql and fetches every row, as the run's loop does.
Timed timeStatement(db::Connection& c, std::string name, const std::string& sql) {
  const auto t0 = std::chrono::steady_clock::now();
  db::Statement st(c, sql);
  long rows = 0;
  for (st.open(); st.next();) ++rows;
  return {std::move(name), rows, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count()};
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  try {
    options = parse(argc, argv);
  } catch (const bench::Usage& u) {
    std::cerr << "read-floor: " << u.message
              << "\nusage: read-floor --database DB [--month TAG] [--extra AY1,AZ1,AC1]\n";
    return 2;
  }

  try {
    db::ConnectParams params;
    params.database = options.database;
    params.password = db::defaultPassword();
    db::Connection c = db::Connection::attach(params);

    const std::string& tag = options.layout.monthTag;
    std::vector<Timed> timed;
    timed.push_back(timeStatement(c, "AP count", gen::agentCountText(tag)));
    timed.push_back(timeStatement(c, "AP agents", gen::agentQueryText(tag)));
    std::vector<std::string> payrolls = {tag};
    for (const std::string& extra : options.layout.extraSuffixes) payrolls.push_back(extra);
    for (const std::string& payroll : payrolls) {
      timed.push_back(timeStatement(c, "AF agents " + payroll, gen::agentSelectionText(tag, payroll)));
      timed.push_back(timeStatement(c, "AF count " + payroll, gen::payrollAgentCountText(payroll)));
    }
    c.commit();

    double total = 0;
    std::string json = "{\"statements\": [";
    for (std::size_t i = 0; i < timed.size(); ++i) {
      total += timed[i].seconds;
      json += std::string(i ? ", " : "") + "{\"name\": \"" + timed[i].name +
              "\", \"rows\": " + std::to_string(timed[i].rows) + ", \"seconds\": " + std::to_string(timed[i].seconds) +
              "}";
    }
    std::cout << json << "], \"seconds\": " << std::to_string(total) << "}\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "read-floor: " << e.what() << "\n";
    return 1;
  }
}
