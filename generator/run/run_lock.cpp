#include "run/run_lock.h"

#include "fb/catalogue.h"
#include "fb/statement.h"

namespace gen {

namespace {

// GDS codes of a row held by another transaction (no wait) and of a file held by
// another engine.
constexpr long kDeadlock = 335544336;
constexpr long kLockConflict = 335544345;
constexpr long kUpdateConflict = 335544451;
constexpr long kConcurrentTransaction = 335544878;
constexpr long kIoError = 335544344;

bool heldByAnother(const db::Error& e) {
  return e.has(kDeadlock) || e.has(kLockConflict) || e.has(kUpdateConflict) || e.has(kConcurrentTransaction);
}

// The embedded engine refuses a file that another process's engine has open with an
// I/O error on its lock.
bool fileHeldByAnotherEngine(const db::Error& e) {
  const std::string m = e.what();
  return e.has(kIoError) && m.find("lock") != std::string::npos;
}

void ensureLockRow(db::Connection& c) {
  if (!db::tableExists(c, kRunLockTable)) {
    try {
      c.execute(std::string("CREATE TABLE ") + kRunLockTable + " (ID SMALLINT NOT NULL PRIMARY KEY, INICIO TIMESTAMP)");
    } catch (const db::Error&) {
      if (!db::tableExists(c, kRunLockTable)) throw;  // else another run created it meanwhile
    }
  }
  db::Statement count(c, std::string("SELECT COUNT(*) FROM ") + kRunLockTable + " WHERE ID = 1");
  count.openFirst();
  if (count.asInteger(0) == 0) {
    c.execute(std::string("INSERT INTO ") + kRunLockTable + " (ID) VALUES (1)");
    c.commit();
  }
}

}  // namespace

std::string bodyBusyMessage(const std::string& shownName) {
  return "O banco de dados " + shownName +
         " está em uso por outra geração do S.I.M. Aguarde o fim dela e inicie esta geração novamente.";
}

namespace {

// Runs take on an attachment of its own that never waits on a lock, and turns the
// refusals of a body held by another run into BodyBusy.
template <typename Take>
auto withLockAttachment(const db::ConnectParams& params, const std::string& shownName, Take take) {
  db::ConnectParams p = params;
  p.waitOnLocks = false;
  p.readOnly = false;  // the lock is an update, never committed
  try {
    return take(db::Connection::attach(p));
  } catch (const db::Error& e) {
    if (heldByAnother(e)) throw BodyBusy(bodyBusyMessage(shownName), e.codes());
    if (fileHeldByAnotherEngine(e))
      throw BodyBusy(bodyBusyMessage(shownName) + " (" + e.what() + ")", e.codes());
    throw;
  }
}

void lockRow(db::Connection& c) {
  c.execute(std::string("UPDATE ") + kRunLockTable + " SET INICIO = CURRENT_TIMESTAMP WHERE ID = 1");
}

}  // namespace

RunLock RunLock::take(const db::ConnectParams& params, const std::string& shownName) {
  return withLockAttachment(params, shownName, [](db::Connection c) {
    ensureLockRow(c);
    lockRow(c);
    return RunLock(std::move(c));
  });
}

std::optional<RunLock> RunLock::takeWhereItExists(const db::ConnectParams& params, const std::string& shownName) {
  return withLockAttachment(params, shownName, [](db::Connection c) -> std::optional<RunLock> {
    if (!db::tableExists(c, kRunLockTable)) return std::nullopt;
    db::Statement row(c, std::string("SELECT COUNT(*) FROM ") + kRunLockTable + " WHERE ID = 1");
    if (!row.openFirst() || row.asInteger(0) == 0) return std::nullopt;
    row.close();
    lockRow(c);
    return RunLock(std::move(c));
  });
}

}  // namespace gen
