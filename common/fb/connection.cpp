#include "connection.h"

#include <algorithm>
#include <cstdlib>

#include <ibase.h>

#include "firebird_api.h"
#include "statement.h"
#include "text.h"

using namespace Firebird;

namespace db {

bool Error::has(long code) const noexcept {
  return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

namespace detail {

namespace {

// Ends the client (and an embedded engine's threads) when the process ends, after
// every connection of the program is gone: nothing of the engine runs on while the
// process winds down.
struct ClientShutdown {
  ~ClientShutdown() { fb_shutdown(5000, fb_shutrsn_app_stopped); }
};

}  // namespace

IMaster* master() {
  static IMaster* m = fb_get_master_interface();
  static ClientShutdown shutdown;  // constructed after the client: destroyed before its own clean-up
  return m;
}

IUtil* util() {
  static IUtil* u = master()->getUtilInterface();
  return u;
}

void rethrow(const FbException& e) {
  IStatus* st = e.getStatus();
  char buffer[2048];
  util()->formatStatus(buffer, sizeof buffer, st);
  std::vector<long> codes;
  const intptr_t* v = st->getErrors();
  while (v && *v != isc_arg_end) {
    const intptr_t kind = *v++;
    switch (kind) {
      case isc_arg_gds:
        codes.push_back(static_cast<long>(*v++));
        break;
      case isc_arg_cstring:
        v += 2;
        break;
      default:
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
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    while (!line.empty() && (line.front() == '-' || line.front() == ' ')) line.remove_prefix(1);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    if (line.empty()) continue;
    if (!message.empty()) message += ": ";
    message += line;
  }
  throw Error(message, std::move(codes));
}

ConnectionState::~ConnectionState() {
  if (group) {
    auto& m = group->members;
    m.erase(std::remove(m.begin(), m.end(), this), m.end());
  }
  try {
    if (tra) tra->rollback(&status.wrapper);
  } catch (const FbException&) {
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
  if (!tra) {
    static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                        isc_tpb_rec_version, isc_tpb_wait};
    try {
      tra = attachment->startTransaction(&status.wrapper, sizeof tpb, tpb);
    } catch (const FbException& e) {
      rethrow(e);
    }
  }
  return tra;
}

void ConnectionState::commitRetaining() {
  if (tra && (pendingUnknown || !pendingTables.empty())) {
    try {
      tra->commitRetaining(&status.wrapper);
    } catch (const FbException& e) {
      rethrow(e);
    }
  }
  pendingTables.clear();
  pendingUnknown = false;
}

void ConnectionState::commit() {
  if (tra) {
    try {
      tra->commit(&status.wrapper);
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
      tra = nullptr;
    } catch (const FbException& e) {
      rethrow(e);
    }
  }
  pendingTables.clear();
  pendingUnknown = false;
}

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
  if (!beforeUseHook || inBeforeUse) return;
  inBeforeUse = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{inBeforeUse};
  beforeUseHook(words);
}

void ConnectionState::noteWrite(const std::string& table) {
  if (table.empty())
    pendingUnknown = true;
  else
    pendingTables.insert(table);
}

}  // namespace detail

std::string defaultPassword() {
  const char* env = std::getenv("ISC_PASSWORD");
  return env && *env ? std::string(env) : std::string("quillbark");
}

ConnectParams ConnectParams::fromLines(const std::vector<std::string>& lines) {
  ConnectParams p;
  bool passwordGiven = false;
  for (const std::string& line : lines) {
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
      passwordGiven = true;
    } else if (key == "SQLDIALECT") {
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
  auto state = std::make_shared<detail::ConnectionState>();
  state->database = params.database;
  state->dialect = params.dialect;
  IXpbBuilder* dpb = nullptr;
  ThrowStatusWrapper& st = state->status.wrapper;
  try {
    dpb = detail::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&st, isc_dpb_user_name, params.user.c_str());
    dpb->insertString(&st, isc_dpb_password, params.password.c_str());
    dpb->insertInt(&st, isc_dpb_sql_dialect, params.dialect);
    dpb->insertString(&st, isc_dpb_lc_ctype, params.charset.c_str());
    IProvider* provider = detail::master()->getDispatcher();
    if (create) {
      dpb->insertInt(&st, isc_dpb_set_db_sql_dialect, params.dialect);
      dpb->insertString(&st, isc_dpb_set_db_charset, "NONE");
      dpb->insertInt(&st, isc_dpb_page_size, pageSize);
      dpb->insertInt(&st, isc_dpb_force_write, forcedWrites ? 1 : 0);
      state->attachment = provider->createDatabase(&st, params.database.c_str(), dpb->getBufferLength(&st),
                                                   dpb->getBuffer(&st));
    } else {
      state->attachment = provider->attachDatabase(&st, params.database.c_str(), dpb->getBufferLength(&st),
                                                   dpb->getBuffer(&st));
    }
    provider->release();
    dpb->dispose();
  } catch (const FbException& e) {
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
  if (params.database.empty()) throw Error("No database was given (empty Database= parameter)");
  return Connection(open(params, false, 0, true));
}

Connection Connection::create(const ConnectParams& params, int pageSize, bool forcedWrites) {
  if (params.database.empty()) throw Error("No database was given (empty Database= parameter)");
  return Connection(open(params, true, pageSize, forcedWrites));
}

void Connection::execute(std::string_view sql) {
  Statement st(*this, sql);
  st.execute();
}

void Connection::commit() { state_->commit(); }
void Connection::rollback() { state_->rollback(); }

bool Connection::tableExists(std::string_view table) {
  Statement st(*this,
               "select first 1 RDB$RELATION_NAME from RDB$RELATION_FIELDS where RDB$RELATION_NAME = :NAME");
  st.setText("NAME", table);
  return st.openFirst() && !text::isBlank(st.asText(0));
}

bool Connection::columnExists(std::string_view table, std::string_view column) {
  Statement st(*this,
               "select first 1 RDB$FIELD_NAME from RDB$RELATION_FIELDS where RDB$RELATION_NAME = :TNAME "
               "and RDB$FIELD_NAME = :FNAME");
  st.setText("TNAME", table);
  st.setText("FNAME", column);
  return st.openFirst() && !text::isBlank(st.asText(0));
}

void Connection::setBeforeUse(std::function<void(const std::vector<std::string>& words)> hook) {
  state_->beforeUseHook = std::move(hook);
}

int Connection::dialect() const { return state_->dialect; }
const std::string& Connection::database() const { return state_->database; }

void Connection::shareVisibility(Connection& a, Connection& b) {
  auto join = [](detail::ConnectionState& s, const std::shared_ptr<detail::VisibilityGroup>& g) {
    if (s.group == g) return;
    if (s.group) {
      auto& m = s.group->members;
      m.erase(std::remove(m.begin(), m.end(), &s), m.end());
    }
    s.group = g;
    g->members.push_back(&s);
  };
  auto group = a.state_->group ? a.state_->group : std::make_shared<detail::VisibilityGroup>();
  join(*a.state_, group);
  join(*b.state_, group);
}

}  // namespace db
