/*
 * Implements db::Connection over the client's interface API. open() builds the attachment
 * parameters and attaches or creates the database. One ConnectionState, shared by every handle
 * from share(), holds the attachment, a lazily started read-committed transaction and the tables
 * written since the last commit. Connections joined by shareVisibility form a VisibilityGroup:
 * prepareToUse commit-retains another member's pending writes before a statement could need them.
 * Every client exception goes through rethrow, which turns the status vector into a db::Error, or
 * a MachineFailure when a code is in the machine table.
 */
#include "fb/connection.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <string_view>

#ifndef _WIN32
#include <langinfo.h>
#endif

#include <ibase.h>

#include "fb/catalogue.h"
#include "fb/client_library.h"
#include "fb/firebird_api.h"
#include "fb/statement.h"
#include "text/text.h"

using namespace Firebird;

namespace db {

// Linear search over the gds codes that rethrow collected from the status vector, in their
// original order.
bool Error::has(long code) const noexcept {
  return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

namespace {

// The machine's and the connection's failures, each with what failed in words an
// operator can act on.
struct MachineCode {
  // A database error code from the status vector.
  long code;
  // Points at one of the five shared texts below, so codes of the same kind give identical words.
  const char* kind;
};
constexpr const char* kDisk = "falha de gravação ou leitura no disco do banco de dados (disco cheio ou limite de tamanho de arquivo?)";
constexpr const char* kConnection = "a conexão com o banco de dados foi perdida";
constexpr const char* kShutdown = "o banco de dados foi desligado (shutdown)";
constexpr const char* kInternal = "erro interno do banco de dados";
constexpr const char* kLock = "um registro continua bloqueado por outra conexão depois da espera";
// A code not in this table is treated as the row's own fault (key, truncation, conversion,
// check...), which the rules may drop.
constexpr MachineCode kMachineCodes[] = {
    {isc_io_error, kDisk},           {isc_io_write_err, kDisk},        {isc_io_read_err, kDisk},
    {isc_io_create_err, kDisk},      {isc_io_open_err, kDisk},         {isc_io_access_err, kDisk},
    {isc_io_close_err, kDisk},       {isc_io_32bit_exceeded_err, kDisk}, {isc_sys_request, kDisk},
    {isc_network_error, kConnection}, {isc_net_read_err, kConnection}, {isc_net_write_err, kConnection},
    {isc_net_connect_err, kConnection}, {isc_conn_lost, kConnection},  {isc_lost_db_connection, kConnection},
    {isc_bad_db_handle, kConnection}, {isc_shutdown, kShutdown},       {isc_shutinprog, kShutdown},
    {isc_att_shutdown, kShutdown},   {isc_bug_check, kInternal},       {isc_virmemexh, kInternal},
    {isc_unavailable, kInternal},    {isc_lock_timeout, kLock},        {isc_lock_conflict, kLock},
    {isc_deadlock, kLock},           {isc_update_conflict, kLock},
};

// Returns the kind of the first code, in status-vector order, that appears in the table. The order
// of the status vector wins over the order of the table. For example, codes {isc_io_error,
// isc_lock_timeout} give the disk text. An empty vector gives nullptr.
const char* machineKindOf(const std::vector<long>& codes) noexcept {
  for (long code : codes)
    for (const MachineCode& m : kMachineCodes)
      if (m.code == code) return m.kind;
  return nullptr;
}

}  // namespace

bool Error::isMachineFailure() const noexcept { return machineKindOf(codes_) != nullptr; }

// Empty string, not null, when no code is a machine failure, so callers can test or print it
// directly.
std::string Error::machineFailureKind() const {
  const char* kind = machineKindOf(codes_);
  return kind ? kind : "";
}

namespace detail {

namespace {

// Ends the client (and an embedded engine's threads) when the process ends, after
// every connection of the program is gone: nothing of the engine runs on while the
// process winds down.
struct ClientShutdown {
  // Waits at most 5000 ms for the client's threads. Runs from static destruction, after main
  // returns.
  ~ClientShutdown() { shutdownClient(5000); }
};

}  // namespace

// The client converts file names between UTF-8 and the process's character type
// (LC_CTYPE), once, on first use: a process left in the "C" locale could not name a
// file with an accent. File names on this machine are UTF-8.
bool utf8FileNames() {
#ifndef _WIN32
  // Switches LC_CTYPE only when the current codeset is not UTF-8. Returning true lets master() run
  // this once through a static initialiser.
  const char* codeset = nl_langinfo(CODESET);
  if (!codeset || std::string_view(codeset) != "UTF-8") std::setlocale(LC_CTYPE, "C.UTF-8");
#endif
  return true;
}

IMaster* master() {
  // Function-local statics are initialised once, in this order, on the first call. If clientMaster
  // throws, m stays uninitialised and the next call tries again, and shutdown is not constructed,
  // so no shutdown is registered for a client that never loaded.
  static const bool utf8 = utf8FileNames();
  (void)utf8;
  static IMaster* m = clientMaster();
  static ClientShutdown shutdown;  // constructed after the client: destroyed before its own clean-up
  return m;
}

IUtil* util() {
  // Cached for the process; calling util() also sets up the client through master().
  static IUtil* u = master()->getUtilInterface();
  return u;
}

// Never returns. It always throws, either db::Error or MachineFailure, carrying the formatted
// text, the gds codes and the string and number arguments.
void rethrow(const FbException& e) {
  IStatus* st = e.getStatus();
  // formatStatus writes at most sizeof buffer bytes.
  char buffer[2048];
  util()->formatStatus(buffer, sizeof buffer, st);
  std::vector<long> codes;
  std::vector<std::string> arguments;
  const intptr_t* v = st->getErrors();
  // The status vector is a run of tags, each followed by its values, ending at isc_arg_end. Most
  // tags take one slot. isc_arg_cstring takes two: a length, then a pointer.
  while (v && *v != isc_arg_end) {
    const intptr_t kind = *v++;
    switch (kind) {
      case isc_arg_gds:
        codes.push_back(static_cast<long>(*v++));
        break;
      case isc_arg_string:
        // Null string pointers are skipped, but the slot is still consumed so the walk stays
        // aligned.
        if (*v) arguments.emplace_back(reinterpret_cast<const char*>(*v));
        ++v;
        break;
      case isc_arg_cstring:
        // Built with an explicit length because the counted string need not be zero-terminated.
        if (v[1]) arguments.emplace_back(reinterpret_cast<const char*>(v[1]), static_cast<std::size_t>(v[0]));
        v += 2;
        break;
      case isc_arg_number:
        arguments.push_back(std::to_string(*v++));
        break;
      default:
        // An unhandled tag is assumed to carry one value; skipping it keeps later codes readable.
        ++v;
        break;
    }
  }
  // The client formats one line per status entry, the later ones led by '-':
  // join them into one line, "first: second: third".
  std::string message;
  std::string_view rest(buffer);
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // The last line may lack a newline: npos ends the loop after it. For example, "a\n-b" gives
    // "a: b".
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    while (!line.empty() && (line.front() == '-' || line.front() == ' ')) line.remove_prefix(1);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    // Blank lines, including a trailing one after the final newline, add no separator.
    if (line.empty()) continue;
    if (!message.empty()) message += ": ";
    message += line;
  }
  Error error(message, std::move(codes), std::move(arguments));
  // MachineFailure is a distinct type, so callers can catch a machine or connection failure apart
  // from a row's own fault.
  if (error.isMachineFailure()) throw MachineFailure(error);
  throw error;
}

// Leaves the group first, so no other member's prepareToUse reaches this state after it is gone.
ConnectionState::~ConnectionState() {
  if (group) {
    auto& m = group->members;
    m.erase(std::remove(m.begin(), m.end(), this), m.end());
  }
  try {
    // Rolls back unfinished work. That is why dropping the last handle without commit() loses the
    // rows.
    if (tra) tra->rollback(&status.wrapper);
  } catch (const FbException&) {
    // If rollback fails, the interface is only released so it does not leak. The destructor never
    // throws.
    if (tra) tra->release();
  }
  tra = nullptr;
  try {
    if (attachment) attachment->detach(&status.wrapper);
  } catch (const FbException&) {
    if (attachment) attachment->release();
  }
  attachment = nullptr;
}

ITransaction* ConnectionState::transaction() {
  // Started lazily on first use, so a connection that only attaches holds no transaction.
  if (!tra) {
    // A wait for a lock ends after a period, so that the statement can say it is
    // waiting and try again (Statement::execute). The run lock does not wait at all.
    const unsigned char access = readOnly ? isc_tpb_read : isc_tpb_write;
    // The isc_tpb_lock_timeout entry is followed by a one-byte length (1) and the seconds, so
    // kLockWaitPeriodSeconds must fit in one byte.
    const unsigned char waiting[] = {isc_tpb_version3,    access,       isc_tpb_read_committed,
                                     isc_tpb_rec_version, isc_tpb_wait, isc_tpb_lock_timeout,
                                     1,                   kLockWaitPeriodSeconds};
    const unsigned char noWait[] = {isc_tpb_version3, access, isc_tpb_read_committed, isc_tpb_rec_version,
                                    isc_tpb_nowait};
    const unsigned char* tpb = waitOnLocks ? waiting : noWait;
    const unsigned tpbLength = waitOnLocks ? sizeof waiting : sizeof noWait;
    try {
      // On failure tra stays null, so the next call tries to start a transaction again.
      tra = attachment->startTransaction(&status.wrapper, tpbLength, tpb);
    } catch (const FbException& e) {
      rethrow(e);
    }
  }
  return tra;
}

void ConnectionState::commitRetaining() {
  // Only commits when something was written. commitRetaining keeps the same transaction and its
  // open cursors, which is why a cursor can stay open while another connection's statement commits
  // these rows.
  if (tra && (pendingUnknown || !pendingTables.empty())) {
    try {
      tra->commitRetaining(&status.wrapper);
    } catch (const FbException& e) {
      rethrow(e);
    }
  }
  // Reached only on success: if the commit throws, the pending tables are kept, so a later
  // prepareToUse tries again.
  pendingTables.clear();
  pendingUnknown = false;
}

void ConnectionState::commit() {
  if (tra) {
    try {
      tra->commit(&status.wrapper);
      // Cleared only after success; transaction() then starts a fresh transaction on next use.
      tra = nullptr;  // commit releases the interface
    } catch (const FbException& e) {
      rethrow(e);
    }
  }
  pendingTables.clear();
  pendingUnknown = false;
}

void ConnectionState::rollback() {
  if (tra) {
    try {
      tra->rollback(&status.wrapper);
      // After a failed rollback, tra and the pending tables stay as they were.
      tra = nullptr;
    } catch (const FbException& e) {
      rethrow(e);
    }
  }
  pendingTables.clear();
  pendingUnknown = false;
}

// Runs DDL in a transaction of its own that waits on locks with no time-out. The shared
// transaction tra is not touched, so its rows stay uncommitted.
void ConnectionState::executeStructureChange(IStatement& statement, IMessageMetadata* inMeta, void* in) {
  const unsigned char tpb[] = {isc_tpb_version3, static_cast<unsigned char>(readOnly ? isc_tpb_read : isc_tpb_write),
                               isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};
  ITransaction* own = nullptr;
  try {
    own = attachment->startTransaction(&status.wrapper, sizeof tpb, tpb);
    statement.execute(&status.wrapper, own, inMeta, in, nullptr, nullptr);
    own->commit(&status.wrapper);  // releases the interface
  } catch (const FbException& e) {
    // A failed rollback falls back to release, and then the original error is rethrown, not the
    // rollback's.
    if (own) {
      try {
        own->rollback(&status.wrapper);
      } catch (const FbException&) {
        own->release();
      }
    }
    rethrow(e);
  }
}

// Does nothing outside a group. For each other member with pending writes, it commits them when
// this statement changes structure, when that member wrote to an unknown table, or when one of
// words is a pending table. For example, pending {T} with words {SELECT, COUNT, FROM, T} commits.
// Words not naming a pending table leave the member's rows uncommitted.
void ConnectionState::prepareToUse(const std::vector<std::string>& words, bool changesStructure) {
  if (!group) return;
  for (ConnectionState* other : group->members) {
    if (other == this || (!other->pendingUnknown && other->pendingTables.empty())) continue;
    bool named = changesStructure || other->pendingUnknown;
    for (std::size_t i = 0; !named && i < words.size(); ++i) named = other->pendingTables.count(words[i]) > 0;
    if (named) other->commitRetaining();
  }
}

void ConnectionState::beforeUse(const std::vector<std::string>& words) {
  // inBeforeUse keeps statements run by the hook from calling the hook again.
  if (!beforeUseHook || inBeforeUse) return;
  inBeforeUse = true;
  // Resets the flag even when the hook throws, so a failed hook does not disable later calls.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{inBeforeUse};
  beforeUseHook(words);
}

void ConnectionState::noteWrite(const std::string& table) {
  // An empty table name means the table is unknown. It forces a commit before any statement of
  // another group member, whatever it names.
  if (table.empty())
    pendingUnknown = true;
  else
    pendingTables.insert(table);
}

}  // namespace detail

std::string defaultPassword() {
  const char* env = std::getenv("ISC_PASSWORD");
  // An unset or empty variable falls back to the built-in default password.
  return env && *env ? std::string(env) : std::string("quillbark");
}

std::optional<bool> wireCompressionSetting() {
  const char* env = std::getenv("ZANTRO_WIRE_COMPRESSION");
  // Trimmed and upper-cased before matching, so " Yes " reads as YES, which is true.
  const std::string value = text::asciiUpper(text::trim(env ? env : ""));
  if (value == "ON" || value == "1" || value == "TRUE" || value == "YES") return true;
  if (value == "OFF" || value == "0" || value == "FALSE" || value == "NO") return false;
  return std::nullopt;
}

ConnectParams ConnectParams::fromLines(const std::vector<std::string>& lines) {
  ConnectParams p;
  bool passwordGiven = false;
  for (const std::string& line : lines) {
    // Splits at the first '='. Only the key is trimmed and upper-cased; the value is kept byte for
    // byte. Lines without '=' are skipped, and a repeated key keeps the last value.
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = text::asciiUpper(text::trim(line.substr(0, eq)));
    std::string value = line.substr(eq + 1);
    if (key == "DATABASE") {
      p.database = value;
    } else if (key == "USER_NAME") {
      p.user = value;
    } else if (key == "PASSWORD") {
      p.password = value;
      // An explicit empty password still counts as given and does not take the default.
      passwordGiven = true;
    } else if (key == "SQLDIALECT") {
      // Only the exact text "3" gives dialect 3; any other value, including "3 ", gives 1.
      p.dialect = value == "3" ? 3 : 1;
    } else if (key == "LC_CTYPE" || key == "CHARSET") {
      p.charset = value;
    }
  }
  if (!passwordGiven) p.password = defaultPassword();
  return p;
}

namespace {

std::shared_ptr<detail::ConnectionState> open(const ConnectParams& params, bool create, int pageSize,
                                              bool forcedWrites) {
  // The fields are copied before the attach, so a state that fails to attach never escapes:
  // rethrow throws first.
  auto state = std::make_shared<detail::ConnectionState>();
  state->database = params.database;
  state->dialect = params.dialect;
  state->waitOnLocks = params.waitOnLocks;
  state->readOnly = params.readOnly;
  IXpbBuilder* dpb = nullptr;
  ThrowStatusWrapper& st = state->status.wrapper;
  try {
    dpb = detail::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&st, isc_dpb_user_name, params.user.c_str());
    dpb->insertString(&st, isc_dpb_password, params.password.c_str());
    dpb->insertInt(&st, isc_dpb_sql_dialect, params.dialect);
    dpb->insertString(&st, isc_dpb_lc_ctype, params.charset.c_str());
    // The file name goes as UTF-8, as this machine names files: a path given in
    // Windows-1252 (as the payroll program passes its arguments) is converted first,
    // so "São" reaches the file whichever way it came.
    dpb->insertTag(&st, isc_dpb_utf8_filename);
    if (params.wireCompression) dpb->insertString(&st, isc_dpb_config, "WireCompression=true");
    // A path that is valid UTF-8 is passed as is; any other is read as Windows-1252 and converted.
    // For example, a lone byte 0xE3 is not valid UTF-8, so it is converted.
    const std::string file =
        text::isValidUtf8(params.database) ? params.database : text::cp1252ToUtf8(params.database);
    IProvider* provider = detail::master()->getDispatcher();
    if (create) {
      // These items apply only to a new database: its dialect, default character set NONE, page
      // size and forced writes.
      dpb->insertInt(&st, isc_dpb_set_db_sql_dialect, params.dialect);
      dpb->insertString(&st, isc_dpb_set_db_charset, "NONE");
      dpb->insertInt(&st, isc_dpb_page_size, pageSize);
      dpb->insertInt(&st, isc_dpb_force_write, forcedWrites ? 1 : 0);
      state->attachment = provider->createDatabase(&st, file.c_str(), dpb->getBufferLength(&st),
                                                   dpb->getBuffer(&st));
    } else {
      state->attachment = provider->attachDatabase(&st, file.c_str(), dpb->getBufferLength(&st),
                                                   dpb->getBuffer(&st));
    }
    provider->release();
    dpb->dispose();
  } catch (const FbException& e) {
    // The parameter builder is disposed on both paths; the client error then becomes a db::Error.
    if (dpb) dpb->dispose();
    detail::rethrow(e);
  }
  return state;
}

}  // namespace

Connection::Connection(std::shared_ptr<detail::ConnectionState> state) : state_(std::move(state)) {}
Connection::Connection(Connection&&) noexcept = default;
Connection& Connection::operator=(Connection&&) noexcept = default;
Connection::~Connection() = default;

Connection Connection::attach(const ConnectParams& params) {
  // Rejected before touching the client, so an empty Database= line gives this message instead of
  // the engine's.
  if (params.database.empty()) throw Error("No database was given (empty Database= parameter)");
  return Connection(open(params, false, 0, true));
}

Connection Connection::create(const ConnectParams& params, int pageSize, bool forcedWrites) {
  if (params.database.empty()) throw Error("No database was given (empty Database= parameter)");
  return Connection(open(params, true, pageSize, forcedWrites));
}

// The Statement goes out of scope here, freeing the prepared statement after its single run.
void Connection::execute(std::string_view sql) {
  Statement st(*this, sql);
  st.execute();
}

void Connection::commit() { state_->commit(); }
void Connection::onLockWait(LockWaitHandler handler) { state_->lockWait = std::move(handler); }
void Connection::rollback() { state_->rollback(); }

// Cached in the shared state, so handles from share() share the cache. An empty list is cached
// too, so a table with no keys is read only once.
const std::vector<std::vector<std::string>>& Connection::uniqueKeys(std::string_view table) {
  auto known = state_->uniqueKeys.find(table);
  if (known != state_->uniqueKeys.end()) return known->second;
  std::vector<std::vector<std::string>> keys;
  for (const UniqueKey& key : readUniqueKeys(*this, table))
    if (key.active && !key.columns.empty()) keys.push_back(key.columns);
  return state_->uniqueKeys.emplace(std::string(table), std::move(keys)).first->second;
}

void Connection::setBeforeUse(std::function<void(const std::vector<std::string>& words)> hook) {
  state_->beforeUseHook = std::move(hook);
}

// The new handle holds the same state; the attachment ends when the last holder goes.
Connection Connection::share() { return Connection(state_); }

int Connection::dialect() const { return state_->dialect; }
const std::string& Connection::database() const { return state_->database; }

void Connection::shareVisibility(Connection& a, Connection& b) {
  // Moves a state out of any previous group before adding it, so a state is never a member of two
  // groups.
  auto join = [](detail::ConnectionState& s, const std::shared_ptr<detail::VisibilityGroup>& g) {
    if (s.group == g) return;
    if (s.group) {
      auto& m = s.group->members;
      m.erase(std::remove(m.begin(), m.end(), &s), m.end());
    }
    s.group = g;
    g->members.push_back(&s);
  };
  // Reuses a's group when it has one. Other members of b's old group stay in that old group.
  auto group = a.state_->group ? a.state_->group : std::make_shared<detail::VisibilityGroup>();
  join(*a.state_, group);
  join(*b.state_, group);
}

}  // namespace db
