// Internal: access to the Firebird client's OO API and the state shared by
// connections and statements. Not part of the layer's public interface.
#pragma once

#include <firebird/Interface.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fb/connection.h"
#include "fb/error.h"

namespace db::detail {

Firebird::IMaster* master();
Firebird::IUtil* util();

// Turns the status of a failed call into db::Error with the database's message and codes.
[[noreturn]] void rethrow(const Firebird::FbException& e);

// One status wrapper per connection: the programs are single-threaded.
struct Status {
  Status() : wrapper(master()->getStatus()) {}
  ~Status() { wrapper.dispose(); }
  Status(const Status&) = delete;
  Status& operator=(const Status&) = delete;
  Firebird::ThrowStatusWrapper wrapper;
};

struct VisibilityGroup;

struct ConnectionState {
  ~ConnectionState();

  Firebird::ITransaction* transaction();  // started on first use
  void commitRetaining();                 // durable and visible; cursors stay open
  void commit();
  void rollback();
  // Runs a prepared structure change (ALTER, CREATE...) in a transaction of its own
  // and commits that one only.
  void executeStructureChange(Firebird::IStatement& statement, Firebird::IMessageMetadata* inMeta, void* in);

  // Before a statement naming these words runs here: commit every other member of
  // the group that has pending writes to one of them (or to an unknown table).
  void prepareToUse(const std::vector<std::string>& words, bool changesStructure);
  void noteWrite(const std::string& table);  // empty table: unknown target
  // Runs the owner's hook (Connection::setBeforeUse) for a statement naming these words;
  // statements the hook itself runs do not call it again.
  void beforeUse(const std::vector<std::string>& words);
  std::function<void(const std::vector<std::string>&)> beforeUseHook;
  bool inBeforeUse = false;

  Status status;
  Firebird::IAttachment* attachment = nullptr;
  Firebird::ITransaction* tra = nullptr;
  std::string database;
  int dialect = 1;
  bool waitOnLocks = true;
  bool readOnly = false;
  std::set<std::string> pendingTables;  // written since the last commit
  bool pendingUnknown = false;          // a write whose table is not known
  std::shared_ptr<VisibilityGroup> group;
  LockWaitHandler lockWait;  // empty: wait for as long as the lock is held
  std::map<std::string, std::vector<std::vector<std::string>>, std::less<>> uniqueKeys;  // by table, read once
};

struct VisibilityGroup {
  std::vector<ConnectionState*> members;
};

}  // namespace db::detail
