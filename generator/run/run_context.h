// The state of one generation run: the command line, the front end, both
// connections to the body's database, the fields the generators share, the lookup
// sets prepared once per run and the gauges. Owned by the window or the headless
// runner; nothing of it is global.
#pragma once

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "run/arguments.h"
#include "fb/connection.h"
#include "paths/drive_map.h"
#include "paths/files.h"
#include "sim_rows/counted_insert.h"
#include "sim_rows/held_inserts.h"
#include "run/memory_table.h"
#include "sim_rows/refusal_explanation.h"
#include "run/run_lock.h"
#include "sim_rows/run_report.h"
#include "sim_rows/sim_writes.h"
#include "fb/statement.h"
#include "run/stored_month.h"
#include "run/user_interface.h"
#include "sim/agent_key.h"

namespace gen {

class ConcessionKeys;

// The caption of the program's plain message boxes.
inline constexpr const char* kProgramCaption = "Tovrane";

// How long a write waits for a row that another connection holds before the run
// stops. The payroll program holds a row for the seconds of a save; a lock held for
// minutes is a transaction left open (a program or a tool session) that will not end
// by itself. Waiting on would hang the run with no end; two minutes lets any ordinary
// save finish, then the run stops naming the cause, and since a stopped run keeps
// nothing the operator closes the other program and generates again.
inline constexpr int kLockWaitLimitSeconds = 120;

// An agent's key as the agent records share it (AP row, DS row, key list).
struct SimApParse {
  std::string am, tpdocument;
  sim::AgentKey agent;
  std::string cdtcmce, dtverorca, matricula;
  bool operator==(const SimApParse&) const = default;
};

// Number, type, date and publication date of the act that grants the current item.
struct ValorConcessoes {
  std::string numero, tipo, data, publicacao;
};

// Thrown by a generator after it has shown its own message: the run stops without a
// second message.
class RunStopped : public std::exception {
 public:
  const char* what() const noexcept override { return "run stopped"; }
};

// Thrown by RunContext::commitAll, after its commit, when a held row's own fault (a
// refusal that is not one, such as a summing that overflows) stopped the run at the
// last flush, or earlier where the run did not learn of it: the rows written before
// that row are committed, those after it were never sent. Not a failure of the machine:
// the message is the row's, as the run would have shown it at the row's own insert.
class StoppedAtHeldRow : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The lookup sets that the preparation step loads once per run.
struct Lookups {
  MemoryTable cboCargo;                 // positions (codigo, cbo_sim, tcmdados, horatrab)
  MemoryTable pensionistas;             // dependants with a note
  MemoryTable nivel;                    // weekly hours by position, class and level
  MemoryTable caracter;                 // bond types filed with the court
  std::optional<MemoryTable> table220;  // organs and units of the accounting program, when loaded
  MemoryTable pesqEvento;               // active events of the month's event table
  MemoryTable retIncVinculo;            // contribution incidence per bond type
};

class RunContext : public SimWrites {
 public:
  RunContext(Arguments args, UserInterface& ui, paths::DriveMap drives);
  ~RunContext();
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  const Arguments& args() const { return args_; }
  UserInterface& ui() { return ui_; }
  const paths::Files& files() const { return files_; }

  // The fifteen parameter lines of the payroll connection (the password line holds
  // the password setting: never show or log these lines).
  std::vector<std::string> connectionLines() const;

  // Takes the body's run lock (run_lock.h) and connects both connections to the
  // body's database. Throws BodyBusy while another run holds the body, db::Error with
  // the database's message otherwise; a connection that failed is left closed. With
  // readOnly the lock is taken only where it exists (RunLock::takeWhereItExists) and
  // both connections only read: the database refuses any write.
  void connect();
  bool payrollConnected() const { return payroll_ != nullptr; }

  // The payroll connection (source tables) and the SIM connection (SIM inserts).
  // After a failed start-up, the first use tries to attach that connection again and
  // throws the database's message when that fails too; the other connection and its
  // statements are left as they are.
  db::Connection& payroll();
  db::Connection& sim() override;

  // A statement prepared once per run and reused; for statements whose text does
  // not change from row to row. Its cursor must not be kept open across another use
  // of the same text.
  db::Statement& payrollStatement(const std::string& sql);
  db::Statement& simStatement(const std::string& sql) override;

  // Makes everything written so far durable (at the end of a run and at a stop),
  // held rows first. A held row's own fault stops the run at that row: what came before
  // it is committed, then StoppedAtHeldRow is thrown, unless the run was already told
  // (held_inserts.h). A failure of the machine is thrown before anything is committed.
  void commitAll();
  // Undoes everything the run wrote (after a failure of the machine or the connection).
  // A connection already lost has nothing left to undo: its failure is ignored.
  void rollbackAll() noexcept;

  // The rows of the busiest SIM tables held back and sent many per round trip.
  HeldInserts& heldInserts() override { return held_; }
  // Every row the run wrote, summed or was refused, per SIM table.
  RunReport& report() override { return report_; }
  const RunReport& report() const { return report_; }
  TableCatalogue& simCatalogue() override { return simCatalogue_; }

  // What the start-up found: the folder of the accounting files (from the database
  // path) and the key file's name (argument 12).
  void setAccountingFiles(std::string folder, std::string key) {
    accountingFolder_ = std::move(folder);
    accountingKey_ = std::move(key);
  }
  const std::string& accountingFolder() const { return accountingFolder_; }
  const std::string& accountingKey() const { return accountingKey_; }
  // The accounting file folder + key + extension, as a Windows path text.
  std::string accountingFile(const std::string& extension) const {
    return accountingFolder_ + accountingKey_ + extension;
  }

  // What the start-up found, for the window: database status, client name (8-bit).
  void setDatabaseOn(bool on) { databaseOn_ = on; }
  bool databaseOn() const { return databaseOn_; }
  void setClientName(std::string name) { clientName_ = std::move(name); }
  const std::string& clientName() const { return clientName_; }
  // All bond types of the month, opened at start-up.
  std::optional<MemoryTable>& monthBonds() { return monthBonds_; }

  // What the run does when the competence already has rows (stored_month.h): the
  // window asks; a run without a window stops unless an option chose beforehand.
  void setStoredMonthPolicy(StoredMonthPolicy policy) { storedMonthPolicy_ = policy; }
  StoredMonthPolicy storedMonthPolicy() const { return storedMonthPolicy_; }

  // The lookup sets the preparation step loads once per run.
  Lookups& lookups() { return lookups_; }
  const Lookups& lookups() const { return lookups_; }
  Gauge& gauge(GaugeId id) { return gauges_[static_cast<int>(id)]; }

  // The agents' keys as the agent records share them: one per agent, and a second one
  // after an agent's termination row (the AP generator fills it; the benefit rows read it).
  std::vector<SimApParse>& agentKeys() { return agentKeys_; }
  // The first digit of every item code (argument 4), set by the item generators.
  void setOrganType(std::string type) { organType_ = std::move(type); }
  const std::string& organType() const { return organType_; }
  // Whether the concessions take their act from the individual acts' table
  // (SIM_CONCESSOES) instead of the item catalogue; set by the payroll items' step.
  void setIndividualConcessions(bool individual) { individualConcessions_ = individual; }
  bool individualConcessions() const { return individualConcessions_; }
  // The act that grants the concession last generated.
  ValorConcessoes& grantingAct() { return grantingAct_; }
  // The concession keys of the competence already stored, read at the run's first
  // concession and kept up to date with every concession the run stores (only the
  // run's own inserts change SIMCR once its steps have begun); shared with the held
  // rows that add to it.
  std::shared_ptr<ConcessionKeys>& concessionKeys() { return concessionKeys_; }
  // Memo of organ codes by (suffix, secretariat, sector): the departments table does
  // not change during a run.
  std::map<std::string, std::string>& organCodes() { return organCodes_; }

  std::string linha, linha2;

  // A mode that only reads the body (--check, --export): set before the start-up. The
  // body is left as it was found: no table, row or lock is created, nothing committed.
  void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
  bool readOnly() const { return readOnly_; }

 private:
  db::Connection& connectionOrReconnect(std::unique_ptr<db::Connection>& slot);
  db::ConnectParams params() const;
  // Says on the front end that a write waits for a locked row and for how long (the
  // layer's seconds, read on a monotonic clock from the start of the wait); gives up
  // once kLockWaitLimitSeconds have passed; clears the status line when the wait ends.
  db::LockWaitHandler lockWaitHandler();

  Arguments args_;
  UserInterface& ui_;
  paths::Files files_;
  std::optional<RunLock> lock_;  // held from the connection to the end of the run
  std::unique_ptr<db::Connection> payroll_;
  std::unique_ptr<db::Connection> sim_;
  std::unordered_map<std::string, std::unique_ptr<db::Statement>> payrollStatements_;
  std::unordered_map<std::string, std::unique_ptr<db::Statement>> simStatements_;
  std::string accountingFolder_;
  std::string accountingKey_;
  bool databaseOn_ = false;
  std::string clientName_;
  std::optional<MemoryTable> monthBonds_;
  StoredMonthPolicy storedMonthPolicy_ = StoredMonthPolicy::Ask;
  bool readOnly_ = false;
  Lookups lookups_;
  Gauge gauges_[4];
  RunReport report_;
  TableCatalogue simCatalogue_;
  std::vector<SimApParse> agentKeys_;
  std::string organType_;
  bool individualConcessions_ = false;
  ValorConcessoes grantingAct_;
  std::shared_ptr<ConcessionKeys> concessionKeys_;
  std::map<std::string, std::string> organCodes_;
  HeldInserts held_{*this};
};

// The table name base + suffix, for a suffix of letters and digits only (empty
// allowed). Any other suffix would change the statement's meaning: it is refused
// with a clear message (std::invalid_argument, UTF-8: the suffix, Windows-1252 as the
// payroll program passes its arguments, is quoted converted, so "JANÇ" reads right).
std::string tableName(const std::string& base, const std::string& suffix);

}  // namespace gen
