// A connection to a body's Firebird database, built from a parameter list like the
// one the generator's start-up fills ("Database=...", "user_name=...", ...).
//
// Transactions: callers never start or commit one for each statement. A connection
// keeps one read-committed transaction open and commits it:
//  - when the owner calls commit() (at the end of a run, and at a stop);
//  - before a statement on another connection of the same visibility group names a
//    table that this connection has written and not yet committed.
// Handles made by share() use one attachment and one transaction: every read through
// either sees every write through the other, and nothing is committed before commit().
// A statement that changes the database's structure (ALTER, CREATE...) runs in a
// transaction of its own, committed at once (the database needs the change committed
// before it is used); the rows of the open transaction stay uncommitted.
// A refused statement is undone on its own by the database; the rows before it stay.
// Destroying the last handle with unfinished work rolls that work back, as does a
// process killed or a server lost: owners that must keep what was written call
// commit() first.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db {

struct ConnectParams {
  std::string database;  // local path: embedded engine; "host:path" or "host/port:path": server
  std::string user = "SYSDBA";
  std::string password;  // never logged nor shown
  int dialect = 1;
  std::string charset = "NONE";
  // false: a row locked by another transaction is refused at once (lock conflict)
  // instead of waited for.
  bool waitOnLocks = true;
  // true: every transaction of the connection is read-only, so the database refuses any
  // write (a mode that only reads cannot leave a trace in the body by mistake).
  bool readOnly = false;
  // true: what travels between this program and a database server is compressed (the
  // client's wire compression, asked for this attachment; the server follows the
  // client). Fewer bytes on a slow link for some CPU on both sides; no effect on an
  // engine in this process.
  bool wireCompression = false;

  // Reads "Name=Value" lines (names without regard to case): Database, user_name,
  // password, sqldialect, and lc_ctype/charset; other lines are ignored. A missing
  // password takes defaultPassword().
  static ConnectParams fromLines(const std::vector<std::string>& lines);
};

// The database password setting: the environment variable ISC_PASSWORD when set,
// else the payroll product's documented default.
std::string defaultPassword();

// The wire compression setting: the environment variable ZANTRO_WIRE_COMPRESSION, "on"
// or "off" (also 1/0, true/false, yes/no, any case); nullopt when it is unset, empty or
// anything else, for the caller's default.
std::optional<bool> wireCompressionSetting();

// Told while a write waits for a row that another connection holds: the table the
// statement writes and the whole seconds waited so far (at least 1), measured on a
// monotonic clock from the start of the first attempt that met the held row. Told
// after each kLockWaitPeriodSeconds of waiting; returns true to go on waiting, false to
// give up: the statement then fails with the database's lock time-out (a
// MachineFailure). Told once more with 0 seconds when the wait ended, however it ended
// (the statement done, the wait given up, or another failure on a retry), so that a
// front end can clear what it said; the answer to that call is ignored.
using LockWaitHandler = std::function<bool(std::string_view table, int waitedSeconds)>;

// How long a statement waits for a lock before the handler is told again.
inline constexpr int kLockWaitPeriodSeconds = 5;

namespace detail {
struct ConnectionState;
}

class Statement;

class Connection {
 public:
  // Attaches to an existing database. Throws db::Error with the database's message
  // (wrong password, missing file, server down...).
  static Connection attach(const ConnectParams& params);

  // Creates a new database in the dialect of params, default character set NONE.
  // forcedWrites false speeds up bulk creation of test and sample databases.
  static Connection create(const ConnectParams& params, int pageSize = 8192, bool forcedWrites = true);

  Connection(Connection&&) noexcept;
  Connection& operator=(Connection&&) noexcept;
  ~Connection();

  // Runs a statement that takes no parameters and returns no rows.
  void execute(std::string_view sql);

  // Makes every write of this connection durable and visible to every other one.
  void commit();
  // Undoes the writes since the last commit.
  void rollback();

  // The columns of each active unique index of table (primary key, unique constraints,
  // unique indexes), in index order, as the catalogue reader gives them; indexes on
  // expressions are left out. Read once per connection and table: keys do not change
  // while a program runs.
  const std::vector<std::vector<std::string>>& uniqueKeys(std::string_view table);

  // A hook run before each statement of this connection executes or opens, with the
  // statement's words (upper case, a superset of the tables it names): lets an owner
  // that holds rows back send them before a statement that could see their table.
  // Statements run by the hook itself do not call it again. An empty hook removes it.
  void setBeforeUse(std::function<void(const std::vector<std::string>& words)> hook);

  int dialect() const;
  const std::string& database() const;

  // Another handle on this connection's attachment and transaction (see the header
  // comment); the attachment ends with its last handle.
  Connection share();

  // Sets what is told while a write waits for a row another connection holds (see
  // LockWaitHandler). Without one, a write waits as long as the lock is held.
  void onLockWait(LockWaitHandler handler);

  // Puts two connections into one visibility group (see the header comment).
  static void shareVisibility(Connection& a, Connection& b);

 private:
  friend class Statement;
  explicit Connection(std::shared_ptr<detail::ConnectionState> state);
  std::shared_ptr<detail::ConnectionState> state_;
};

}  // namespace db
