// What the rows of the SIM tables need of the run that writes them: the SIM
// connection and its statements prepared once per run, the run's report that counts
// every row, the catalogue that explains a refusal, and the rows held back. The run's
// context provides them (run/run_context.h); sim_rows/ knows nothing more of the run.
#pragma once

#include <string>

namespace db {
class Connection;
class Statement;
}  // namespace db

namespace gen {

class HeldInserts;
class RunReport;
class TableCatalogue;

class SimWrites {
 public:
  // The SIM connection (attached again on first use after a failed start-up).
  virtual db::Connection& sim() = 0;
  // A statement of the SIM connection prepared once per run and reused.
  virtual db::Statement& simStatement(const std::string& sql) = 0;
  virtual RunReport& report() = 0;
  // The SIM tables' columns and keys, read on a table's first refusal to explain it.
  virtual TableCatalogue& simCatalogue() = 0;
  virtual HeldInserts& heldInserts() = 0;

 protected:
  ~SimWrites() = default;
};

}  // namespace gen
