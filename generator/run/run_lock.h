// One generation at a time on a body's database. A run holds, for its whole life, a
// lock on the single row of the table TOVRANE_GERACAO, taken without waiting by a
// transaction of an attachment of its own and never committed. A second generator
// (another process, this machine or another, embedded or through a server) finds the
// row locked and is refused at once. The lock lives in the database's own lock
// manager: a killed generator's attachment dies with it and its lock goes too, so no
// stale lock blocks the next run. The embedded engine also holds the database file
// for its process: a second process cannot even attach; that refusal is reported in
// the same words.
#pragma once

#include <optional>
#include <string>

#include "fb/connection.h"
#include "fb/error.h"

namespace gen {

// The lock table: created, with its one row, the first time a body is run.
inline constexpr const char* kRunLockTable = "TOVRANE_GERACAO";

// Another run holds the body (message in Portuguese, naming the database).
class BodyBusy : public db::Error {
 public:
  using db::Error::Error;
};

class RunLock {
 public:
  // Attaches to params.database and takes the lock. Throws BodyBusy when another run
  // holds it or holds the file; db::Error with the database's message for any other
  // failure (wrong password, missing file...). shownName is the database as the
  // operator gave it, for the message.
  static RunLock take(const db::ConnectParams& params, const std::string& shownName);
  // The same for a mode that only reads the body (the check, the export): the lock is
  // taken only where its table and row already exist, so that a body never generated
  // gets no table, no row and no lock. Nothing is committed either way. Empty when there
  // is no lock to take.
  static std::optional<RunLock> takeWhereItExists(const db::ConnectParams& params, const std::string& shownName);

  RunLock(RunLock&&) noexcept = default;
  RunLock& operator=(RunLock&&) noexcept = default;
  // Releases the lock (its transaction is rolled back: the row is left as it was).
  ~RunLock() = default;

 private:
  explicit RunLock(db::Connection connection) : connection_(std::move(connection)) {}
  db::Connection connection_;
};

// The refusal's text for a database.
std::string bodyBusyMessage(const std::string& shownName);

}  // namespace gen
