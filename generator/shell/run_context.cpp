/*
 * Holds one run's two attachments to the body, payroll and sim. Both are opened together from the
 * same parameters, linked so each run sees its own uncommitted writes, and both report lock waits
 * to the front end's status line. Each connection has a cache of prepared statements keyed by SQL
 * text, and these must be destroyed before their connection. tryInsert and tableName are helpers
 * for per-row inserts and for table names built from a suffix.
 */
#include "run_context.h"

#include <stdexcept>

#include "database_path.h"
#include "error.h"
#include "text.h"

namespace gen {

RunContext::RunContext(Arguments args, UserInterface& ui, paths::DriveMap drives)
    : gaugeAP(ui, GaugeId::AP),
      gaugeIR(ui, GaugeId::IR),
      gaugeAFCR(ui, GaugeId::AFCR),
      gaugeFP(ui, GaugeId::FP),
      args_(std::move(args)),
      ui_(ui),
      files_(std::move(drives)) {}

RunContext::~RunContext() {
  // Statements first: they belong to the connections.
  payrollStatements_.clear();
  simStatements_.clear();
}

std::vector<std::string> RunContext::connectionLines() const {
  return {"drivername=FIREBIRD",
          "librarynameosx=libsqlfb.dylib",
          "vendorlibwin64=fbclient.dll",
          "vendorlibosx=/Library/Frameworks/Firebird.framework/Firebird",
          "blobsize=-1",
          "commitretain=False",
          "Database=" + args_.databasePath(),
          "localecode=0000",
          "password=" + db::defaultPassword(),
          "rolename=RoleName",
          "sqldialect=1",
          "isolationlevel=ReadCommitted",
          "user_name=sysdba",
          "waitonlocks=True",
          "trim char=False"};
}

db::ConnectParams RunContext::params() const {
  db::ConnectParams p = db::ConnectParams::fromLines(connectionLines());
  // A database on this machine named with a drive letter opens through the drive map.
  p.database = paths::mapLocalDatabasePath(files_.drives(), p.database);
  return p;
}

// Drops every cached statement before the connections they were prepared on, then attaches both
// anew from the same parameters.
void RunContext::connect() {
  payrollStatements_.clear();
  simStatements_.clear();
  sim_.reset();
  payroll_.reset();
  db::ConnectParams p = params();
  payroll_ = std::make_unique<db::Connection>(db::Connection::attach(p));
  sim_ = std::make_unique<db::Connection>(db::Connection::attach(p));
  // Makes what one connection writes before commit visible through the other; the run test counts
  // a row written through sim() on payroll().
  db::Connection::shareVisibility(*payroll_, *sim_);
  payroll_->onLockWait(lockWaitHandler());
  sim_->onLockWait(lockWaitHandler());
}

db::LockWaitHandler RunContext::lockWaitHandler() {
  // With waited 0 the status is cleared and true returned. Past kLockWaitLimitSeconds it is
  // cleared and false returned. Otherwise the seconds waited are shown and true returned.
  return [this](std::string_view table, int waited) {
    if (waited == 0 || waited > kLockWaitLimitSeconds) {
      ui_.showStatus("");
      return waited == 0;
    }
    const std::string row = table.empty() ? "um registro" : "um registro de " + std::string(table);
    ui_.showStatus("Aguardando " + row + " bloqueado por outra conexão há " + std::to_string(waited) +
                   " s (a geração para depois de " + std::to_string(kLockWaitLimitSeconds) + " s)");
    return true;
  };
}

// One empty slot reconnects both connections, which also drops the other connection and every
// cached statement.
db::Connection& RunContext::connectionOrReconnect(std::unique_ptr<db::Connection>& slot) {
  if (!slot) connect();
  return *slot;
}

db::Connection& RunContext::payroll() { return connectionOrReconnect(payroll_); }
db::Connection& RunContext::sim() { return connectionOrReconnect(sim_); }

// The key is the exact SQL text, so texts that differ only in blanks get separate statements. The
// returned reference lasts until connect() or destruction clears the map.
db::Statement& RunContext::payrollStatement(const std::string& sql) {
  auto it = payrollStatements_.find(sql);
  if (it != payrollStatements_.end()) return *it->second;
  auto st = std::make_unique<db::Statement>(payroll(), sql);
  return *payrollStatements_.emplace(sql, std::move(st)).first->second;
}

db::Statement& RunContext::simStatement(const std::string& sql) {
  auto it = simStatements_.find(sql);
  if (it != simStatements_.end()) return *it->second;
  auto st = std::make_unique<db::Statement>(sim(), sql);
  return *simStatements_.emplace(sql, std::move(st)).first->second;
}

void RunContext::commitAll() {
  if (payroll_) payroll_->commit();
  if (sim_) sim_->commit();
}

// Returns true only when the row was written. Key violations are only counted; other database
// errors are counted and listed with the subject and message.
bool tryInsert(RunContext& ctx, db::Statement& statement, const std::string& table, const std::string& subject) {
  try {
    statement.execute();
  } catch (const db::MachineFailure&) {
    throw;  // the machine's or the connection's failure: the run stops
  } catch (const db::Error& e) {
    ctx.report.refused(table, e.isKeyViolation(), subject, e.what());
    return false;
  }
  ctx.report.written(table);
  return true;
}

// Only ASCII letters and digits may follow the base: "A1" gives base + "A1", "A-1" throws, and an
// empty suffix returns the base unchanged.
std::string tableName(const std::string& base, const std::string& suffix) {
  for (char c : suffix) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!ok)
      throw std::invalid_argument("Sufixo de tabela inválido: \"" + text::cp1252ToUtf8(suffix) +
                                  "\" (use apenas letras e dígitos) / invalid table suffix");
  }
  return base + suffix;
}

}  // namespace gen
