#include "run/run_context.h"

#include <stdexcept>

#include "paths/database_path.h"
#include "fb/error.h"
#include "text/text.h"

namespace gen {

RunContext::RunContext(Arguments args, UserInterface& ui, paths::DriveMap drives)
    : args_(std::move(args)),
      ui_(ui),
      files_(std::move(drives)),
      gauges_{{ui, GaugeId::AP}, {ui, GaugeId::IR}, {ui, GaugeId::AFCR}, {ui, GaugeId::FP}} {}

RunContext::~RunContext() {
  held_.drop();  // rows never flushed were never committed either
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
  // Compressed where the bytes cross a network: a server on another machine, unless the
  // office turned it off (README, Settings); a server on this machine only pays the CPU.
  p.wireCompression = db::wireCompressionSetting().value_or(!paths::isLocalDatabasePath(p.database));
  return p;
}

void RunContext::connect() {
  held_.drop();
  concessionKeys_.reset();  // read again in the new transaction
  payrollStatements_.clear();
  simStatements_.clear();
  sim_.reset();
  payroll_.reset();
  lock_.reset();
  db::ConnectParams p = params();
  if (readOnly_) {
    p.readOnly = true;
    if (auto lock = RunLock::takeWhereItExists(p, args_.databasePath())) lock_.emplace(std::move(*lock));
  } else {
    lock_.emplace(RunLock::take(p, args_.databasePath()));
  }
  // One attachment and one transaction under both: every read sees every earlier
  // write, and nothing of the run is durable before commitAll().
  payroll_ = std::make_unique<db::Connection>(db::Connection::attach(p));
  sim_ = std::make_unique<db::Connection>(payroll_->share());
  payroll_->onLockWait(lockWaitHandler());
  sim_->onLockWait(lockWaitHandler());
  // Held rows reach the database before any statement that could see their table or
  // that writes (held_inserts.h).
  sim_->setBeforeUse([this](const std::vector<std::string>& words) { held_.beforeStatement(words); });
  // Rows are held to save round trips to a server; an engine in this process has none
  // to save and runs single inserts faster than blocks.
  const bool throughServer = !paths::splitServerPrefix(p.database).server.empty();
  held_.setRowsPerBatch(throughServer ? HeldInserts::kDefaultRowsPerBatch : 1);
}

db::LockWaitHandler RunContext::lockWaitHandler() {
  return [this](std::string_view table, int waited) {
    if (waited == 0) {  // the wait ended, however it ended
      ui_.showStatus("");
      return true;
    }
    if (waited >= kLockWaitLimitSeconds) return false;  // the layer then says the wait ended
    const std::string row = table.empty() ? "um registro" : "um registro de " + std::string(table);
    ui_.showStatus("Aguardando " + row + " bloqueado por outra conexão há " + std::to_string(waited) +
                   " s (a geração para depois de " + std::to_string(kLockWaitLimitSeconds) + " s)");
    return true;
  };
}

db::Connection& RunContext::connectionOrReconnect(std::unique_ptr<db::Connection>& slot) {
  if (slot) return *slot;
  std::unique_ptr<db::Connection>& other = &slot == &payroll_ ? sim_ : payroll_;
  if (!other) {  // neither is attached (a failed start-up): attach as the start-up does
    connect();
    return *slot;
  }
  // Only the missing handle is made, on the other's attachment and transaction: the
  // other one, and every statement prepared on it (a caller may hold one open across
  // this call, as the termination look-up holds its movement query across the DS
  // insert), stays as it is. The missing handle's own cache holds nothing in use.
  (&slot == &payroll_ ? payrollStatements_ : simStatements_).clear();
  slot = std::make_unique<db::Connection>(other->share());
  return *slot;
}

db::Connection& RunContext::payroll() { return connectionOrReconnect(payroll_); }
db::Connection& RunContext::sim() { return connectionOrReconnect(sim_); }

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
  const std::exception_ptr rowFault = held_.finish();
  if (payroll_) payroll_->commit();
  if (sim_) sim_->commit();
  if (!rowFault) return;
  try {
    std::rethrow_exception(rowFault);
  } catch (const std::exception& e) {
    throw StoppedAtHeldRow(e.what());
  } catch (...) {
    throw StoppedAtHeldRow("Geração interrompida por uma falha desconhecida.");
  }
}

void RunContext::rollbackAll() noexcept {
  held_.drop();  // rows never sent are undone with the rest
  concessionKeys_.reset();  // it holds keys of rows now undone
  for (db::Connection* c : {payroll_.get(), sim_.get()}) {
    if (!c) continue;
    try {
      c->rollback();
    } catch (const std::exception&) {
      // the server or the connection is gone: the database undoes the work itself
    }
  }
}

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
