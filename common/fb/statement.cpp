#include "fb/statement.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "fb/firebird_api.h"
#include "fb/sql_text.h"
#include "text/text.h"

using namespace Firebird;

namespace db {

namespace detail {

struct Param {
  enum class Kind { Null, Text, Double, Integer, Date } kind = Kind::Null;
  std::string textValue;
  double doubleValue = 0;
  std::int64_t integerValue = 0;
  DateTime dateValue;
};

// The shape of one input message: a type and a length per position.
struct InputShape {
  std::vector<std::pair<unsigned, unsigned>> fields;
  bool operator==(const InputShape&) const = default;
};

// Hashes names as views, so that a name can be looked up without a copy.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
};

// Whether name is already in upper case (ASCII), as most callers spell it.
bool isAsciiUpper(std::string_view name) {
  return std::none_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

struct OutputColumn {
  std::string name;  // alias, upper case as the database gives it
  unsigned type = 0;
  int scale = 0;
  unsigned length = 0;
  unsigned offset = 0;
  unsigned nullOffset = 0;
  int subType = 0;
};

struct StatementState {
  std::shared_ptr<ConnectionState> conn;
  std::string sql;
  std::vector<std::string> positionNames;  // one per "?"
  std::vector<std::string> distinctNames;
  std::unordered_map<std::string, std::vector<unsigned>, NameHash, std::equal_to<>>
      positionsOf;  // upper-case name → positions
  std::vector<Param> params;  // by distinct name index
  std::size_t nextParam = 0;  // the parameter tried first by the next param() call
  std::vector<unsigned> paramOfPosition;
  std::vector<std::string> words;
  std::vector<std::string> writtenTables;  // empty: unknown
  unsigned type = 0;  // isc_info_sql_stmt_*
  // INSERT ... VALUES changes exactly one row when it succeeds: its count is known
  // without asking the database (a round trip through a server).
  bool oneRowInsert = false;
  IStatement* statement = nullptr;
  // After a key refusal: the read that asks whether the key is visible (see
  // Statement::refusedKeyIsHeldElsewhere), and per its parameter the position of the
  // insert's value it takes.
  std::unique_ptr<Statement> keyProbe;
  std::vector<unsigned> keyProbePositions;

  // Look-ups compare as quoted text would: a text longer than the column it is
  // compared with matches nothing instead of raising "string right truncation". A
  // look-up whose value is longer than the type the database gave it runs on a variant
  // of the statement where that parameter is CAST to a text wide enough.
  std::string positionalText;
  std::vector<std::size_t> offsets;    // of each "?" in positionalText
  std::vector<unsigned> lookupLimit;   // per position: the described text length of a look-up, 0 otherwise
  std::vector<unsigned> textWidth;     // per position: the described length of a text parameter, 0 otherwise
  std::vector<DescribedType> described;  // per position, as the database described it
  IStatement* widened = nullptr;       // the variant last needed, or null
  std::vector<unsigned> widenedWidths;  // its width per position (0: not cast)

  IMessageMetadata* inMeta = nullptr;
  InputShape inShape;
  std::vector<std::pair<unsigned, unsigned>> inOffsets;  // value and null offsets by position
  std::vector<unsigned char> inBuffer;

  IMessageMetadata* outMeta = nullptr;
  std::vector<OutputColumn> columns;
  std::vector<unsigned char> outBuffer;
  IResultSet* cursor = nullptr;
  bool onRow = false;

  ~StatementState() {
    closeCursor();
    freeStatement(widened);
    freeStatement(statement);
    if (inMeta) inMeta->release();
    if (outMeta) outMeta->release();
  }

  void freeStatement(IStatement*& which) noexcept {
    if (!which) return;
    try {
      which->free(&conn->status.wrapper);
    } catch (const FbException&) {
      which->release();
    }
    which = nullptr;
  }

  IStatement* statementForValues();

  void closeCursor() noexcept {
    onRow = false;
    if (!cursor) return;
    try {
      cursor->close(&conn->status.wrapper);
    } catch (const FbException&) {
      cursor->release();
    }
    cursor = nullptr;
  }

  // Callers mostly set the parameters in the order the statement names them (a block
  // of a thousand): the one after the last found is tried before the look-up.
  Param& param(std::string_view name) {
    if (nextParam < distinctNames.size() && distinctNames[nextParam] == name) return params[nextParam++];
    auto it = isAsciiUpper(name) ? positionsOf.find(name) : positionsOf.find(text::asciiUpper(name));
    if (it == positionsOf.end())
      throw Error("Parameter '" + std::string(name) + "' not found in statement: " + sql);
    const unsigned index = paramOfPosition[it->second.front()];
    nextParam = index + 1;
    return params[index];
  }

  void buildInput();
  void readColumns();
};

// The layer's description of a database type.
DescribedType describedType(unsigned type, unsigned length, int scale) {
  DescribedType d;
  d.length = length;
  d.scale = scale;
  switch (type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
      d.kind = scale == 0 ? ColumnKind::Integer : ColumnKind::Number;
      break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      d.kind = ColumnKind::Number;
      break;
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
      d.kind = ColumnKind::Date;
      break;
    default:
      d.kind = ColumnKind::Text;
      break;
  }
  return d;
}

// The type and length of a parameter in the input message. A text, or a NULL, for a
// text parameter takes the parameter's described width when it fits in it, so that
// the message keeps one shape from row to row (a new shape is a new description for
// the client and the database to build); a longer text takes its exact length: the
// database names it when it refuses the value as too long.
std::pair<unsigned, unsigned> fieldOf(const Param& p, unsigned textWidth) {
  switch (p.kind) {
    case Param::Kind::Null:
      return {SQL_VARYING + 1, std::max(textWidth, 1u)};
    case Param::Kind::Text: {
      const auto length = static_cast<unsigned>(std::max<std::size_t>(p.textValue.size(), 1));
      return {SQL_VARYING + 1, length <= textWidth ? textWidth : length};
    }
    case Param::Kind::Double:
      return {SQL_DOUBLE + 1, 8u};
    case Param::Kind::Integer:
      return {SQL_INT64 + 1, 8u};
    case Param::Kind::Date:
      return {SQL_TIMESTAMP + 1, 8u};
  }
  return {SQL_VARYING + 1, 1u};
}

void StatementState::buildInput() {
  // The message's shape is built anew only when a parameter's type or length changed.
  auto field = [&](unsigned pos) { return fieldOf(params[paramOfPosition[pos]], textWidth.at(pos)); };
  bool sameShape = inMeta && inShape.fields.size() == positionNames.size();
  for (unsigned pos = 0; sameShape && pos < positionNames.size(); ++pos) sameShape = field(pos) == inShape.fields[pos];
  ThrowStatusWrapper& st = conn->status.wrapper;
  if (!sameShape) {
    InputShape shape;
    shape.fields.reserve(positionNames.size());
    for (unsigned pos = 0; pos < positionNames.size(); ++pos)
      shape.fields.push_back(field(pos));
    if (inMeta) {
      inMeta->release();
      inMeta = nullptr;
    }
    IMetadataBuilder* builder = master()->getMetadataBuilder(&st, static_cast<unsigned>(shape.fields.size()));
    try {
      for (unsigned i = 0; i < shape.fields.size(); ++i) {
        builder->setType(&st, i, shape.fields[i].first);
        builder->setLength(&st, i, shape.fields[i].second);
        if ((shape.fields[i].first & ~1u) == SQL_VARYING) builder->setCharSet(&st, i, 0);  // NONE
        if ((shape.fields[i].first & ~1u) == SQL_INT64) builder->setScale(&st, i, 0);
      }
      inMeta = builder->getMetadata(&st);
    } catch (...) {
      builder->release();
      throw;
    }
    builder->release();
    inShape = std::move(shape);
    inBuffer.assign(inMeta->getMessageLength(&st), 0);
    inOffsets.clear();
    for (unsigned pos = 0; pos < positionNames.size(); ++pos)
      inOffsets.emplace_back(inMeta->getOffset(&st, pos), inMeta->getNullOffset(&st, pos));
  }
  for (unsigned pos = 0; pos < positionNames.size(); ++pos) {
    const Param& p = params[paramOfPosition[pos]];
    unsigned char* data = inBuffer.data() + inOffsets[pos].first;
    auto* isNull = reinterpret_cast<short*>(inBuffer.data() + inOffsets[pos].second);
    *isNull = p.kind == Param::Kind::Null ? -1 : 0;
    switch (p.kind) {
      case Param::Kind::Null:
        break;
      case Param::Kind::Text: {
        auto len = static_cast<unsigned short>(p.textValue.size());
        std::memcpy(data, &len, sizeof len);
        std::memcpy(data + sizeof len, p.textValue.data(), p.textValue.size());
        break;
      }
      case Param::Kind::Double:
        std::memcpy(data, &p.doubleValue, sizeof p.doubleValue);
        break;
      case Param::Kind::Integer:
        std::memcpy(data, &p.integerValue, sizeof p.integerValue);
        break;
      case Param::Kind::Date: {
        ISC_TIMESTAMP ts;
        ts.timestamp_date = util()->encodeDate(static_cast<unsigned>(p.dateValue.year),
                                               static_cast<unsigned>(p.dateValue.month),
                                               static_cast<unsigned>(p.dateValue.day));
        ts.timestamp_time = util()->encodeTime(
            static_cast<unsigned>(p.dateValue.hour), static_cast<unsigned>(p.dateValue.minute),
            static_cast<unsigned>(p.dateValue.second), static_cast<unsigned>(p.dateValue.millisecond) * 10);
        std::memcpy(data, &ts, sizeof ts);
        break;
      }
    }
  }
}

// Widths of the look-ups whose text is longer than the type the database described
// for them (rounded up, so that a few variants serve every length); empty when none is.
std::vector<unsigned> overlongWidths(const StatementState& s) {
  std::vector<unsigned> widths;
  for (unsigned pos = 0; pos < s.lookupLimit.size(); ++pos) {
    const Param& p = s.params[s.paramOfPosition[pos]];
    if (s.lookupLimit[pos] == 0 || p.kind != Param::Kind::Text || p.textValue.size() <= s.lookupLimit[pos]) continue;
    if (widths.empty()) widths.assign(s.lookupLimit.size(), 0);
    unsigned width = 64;
    while (width < p.textValue.size()) width *= 2;
    widths[pos] = std::min(width, 32765u);
  }
  return widths;
}

// Whether two statements give rows of the same shape.
bool sameOutput(IMessageMetadata* a, IMessageMetadata* b, ThrowStatusWrapper& st) {
  if (a->getCount(&st) != b->getCount(&st) || a->getMessageLength(&st) != b->getMessageLength(&st)) return false;
  for (unsigned i = 0; i < a->getCount(&st); ++i)
    if (a->getType(&st, i) != b->getType(&st, i) || a->getOffset(&st, i) != b->getOffset(&st, i)) return false;
  return true;
}

IStatement* StatementState::statementForValues() {
  std::vector<unsigned> widths = overlongWidths(*this);
  if (widths.empty()) return statement;
  if (widened && widths == widenedWidths) return widened;
  freeStatement(widened);
  std::string text;
  std::size_t copied = 0;
  for (unsigned pos = 0; pos < offsets.size(); ++pos) {
    if (widths[pos] == 0) continue;
    text.append(positionalText, copied, offsets[pos] - copied);
    text += "CAST(? AS VARCHAR(" + std::to_string(widths[pos]) + "))";
    copied = offsets[pos] + 1;
  }
  text.append(positionalText, copied, std::string::npos);
  ThrowStatusWrapper& st = conn->status.wrapper;
  IStatement* variant =
      conn->attachment->prepare(&st, conn->transaction(), 0, text.c_str(), static_cast<unsigned>(conn->dialect),
                                IStatement::PREPARE_PREFETCH_METADATA);
  IMessageMetadata* variantOut = nullptr;
  bool usable = false;
  try {
    variantOut = variant->getOutputMetadata(&st);
    usable = sameOutput(outMeta, variantOut, st);
  } catch (const FbException&) {
  }
  if (variantOut) variantOut->release();
  if (!usable) {  // a cast that would change the rows: keep the statement as written
    freeStatement(variant);
    return statement;
  }
  widened = variant;
  widenedWidths = std::move(widths);
  return widened;
}

void StatementState::readColumns() {
  ThrowStatusWrapper& st = conn->status.wrapper;
  outMeta = statement->getOutputMetadata(&st);
  unsigned count = outMeta->getCount(&st);
  columns.resize(count);
  for (unsigned i = 0; i < count; ++i) {
    OutputColumn& c = columns[i];
    const char* alias = outMeta->getAlias(&st, i);
    const char* field = outMeta->getField(&st, i);
    c.name = text::asciiUpper(text::trimRight(alias && *alias ? alias : field ? field : ""));
    c.type = outMeta->getType(&st, i) & ~1u;
    c.scale = outMeta->getScale(&st, i);
    c.length = outMeta->getLength(&st, i);
    c.offset = outMeta->getOffset(&st, i);
    c.nullOffset = outMeta->getNullOffset(&st, i);
    c.subType = outMeta->getSubType(&st, i);
  }
  outBuffer.assign(outMeta->getMessageLength(&st), 0);
}

}  // namespace detail

using detail::isAsciiUpper;
using detail::Param;

Statement::Statement(Connection& connection, std::string_view sql) : state_(std::make_unique<detail::StatementState>()) {
  auto& s = *state_;
  s.conn = connection.state_;
  s.sql = std::string(sql);
  sql::Positional positional = sql::toPositional(sql);
  s.positionNames = positional.names;
  for (unsigned pos = 0; pos < s.positionNames.size(); ++pos) {
    const std::string& name = s.positionNames[pos];
    auto it = s.positionsOf.find(name);
    if (it == s.positionsOf.end()) {
      s.distinctNames.push_back(name);
      s.params.emplace_back();
      s.positionsOf[name] = {pos};
      s.paramOfPosition.push_back(static_cast<unsigned>(s.params.size() - 1));
    } else {
      it->second.push_back(pos);
      s.paramOfPosition.push_back(s.paramOfPosition[it->second.front()]);
    }
  }
  s.words = sql::words(sql);
  s.writtenTables = sql::writtenTables(sql);
  ThrowStatusWrapper& st = s.conn->status.wrapper;
  try {
    s.statement = s.conn->attachment->prepare(&st, s.conn->transaction(), 0, positional.text.c_str(),
                                              static_cast<unsigned>(s.conn->dialect),
                                              IStatement::PREPARE_PREFETCH_METADATA);
    s.type = s.statement->getType(&st);
    s.oneRowInsert = s.type == isc_info_sql_stmt_insert && !s.words.empty() && s.words.front() == "INSERT" &&
                     std::find(s.words.begin(), s.words.end(), "SELECT") == s.words.end();
    s.readColumns();
    s.positionalText = std::move(positional.text);
    s.offsets = std::move(positional.offsets);
    s.lookupLimit.assign(s.positionNames.size(), 0);
    s.textWidth.assign(s.positionNames.size(), 0);
    IMessageMetadata* described = s.statement->getInputMetadata(&st);
    s.described.assign(s.positionNames.size(), DescribedType{});
    for (unsigned pos = 0; pos < s.positionNames.size() && pos < described->getCount(&st); ++pos) {
      const unsigned type = described->getType(&st, pos) & ~1u;
      if (type == SQL_TEXT || type == SQL_VARYING) s.textWidth[pos] = described->getLength(&st, pos);
      if (positional.lookups[pos] && (type == SQL_TEXT || type == SQL_VARYING))
        s.lookupLimit[pos] = described->getLength(&st, pos);
      s.described[pos] = detail::describedType(type, described->getLength(&st, pos), described->getScale(&st, pos));
    }
    described->release();
  } catch (const FbException& e) {
    detail::rethrow(e);
  }
}

Statement::Statement(Statement&&) noexcept = default;
Statement& Statement::operator=(Statement&&) noexcept = default;
Statement::~Statement() = default;

void Statement::setText(std::string_view name, std::string_view value) {
  if (value.size() > 32765) throw Error("Value of parameter '" + std::string(name) + "' is too long");
  Param& p = state_->param(name);
  p.kind = Param::Kind::Text;
  p.textValue.assign(value);
}

void Statement::setDouble(std::string_view name, double value) {
  Param& p = state_->param(name);
  p.kind = Param::Kind::Double;
  p.doubleValue = value;
}

void Statement::setInteger(std::string_view name, std::int64_t value) {
  Param& p = state_->param(name);
  p.kind = Param::Kind::Integer;
  p.integerValue = value;
}

void Statement::setDate(std::string_view name, const DateTime& value) {
  if (!DateTime::isValidDate(value.year, value.month, value.day))
    throw ConversionError("Invalid date for parameter '" + std::string(name) + "'");
  Param& p = state_->param(name);
  p.kind = Param::Kind::Date;
  p.dateValue = value;
}

void Statement::setNull(std::string_view name) { state_->param(name).kind = Param::Kind::Null; }

void Statement::clearParameters() {
  for (Param& p : state_->params) p.kind = Param::Kind::Null;
}

bool Statement::hasParameter(std::string_view name) const {
  const auto& positions = state_->positionsOf;
  return isAsciiUpper(name) ? positions.find(name) != positions.end() : positions.count(text::asciiUpper(name)) > 0;
}

const std::vector<std::string>& Statement::parameterNames() const { return state_->distinctNames; }

std::vector<BoundParameter> Statement::boundParameters() const {
  const auto& s = *state_;
  const std::vector<std::string> columns = sql::writtenColumns(s.sql);
  std::vector<BoundParameter> out;
  out.reserve(s.positionNames.size());
  for (unsigned pos = 0; pos < s.positionNames.size(); ++pos) {
    const Param& p = s.params[s.paramOfPosition[pos]];
    BoundParameter b;
    b.name = s.positionNames[pos];
    if (pos < columns.size()) b.column = columns[pos];
    if (pos < s.described.size()) b.described = s.described[pos];
    switch (p.kind) {
      case Param::Kind::Null:
        break;
      case Param::Kind::Text:
        b.kind = BoundParameter::Kind::Text;
        b.text = p.textValue;
        break;
      case Param::Kind::Double:
        b.kind = BoundParameter::Kind::Number;
        b.number = p.doubleValue;
        b.text = formatNumber(p.doubleValue);
        break;
      case Param::Kind::Integer:
        b.kind = BoundParameter::Kind::Number;
        b.number = static_cast<double>(p.integerValue);
        b.text = std::to_string(p.integerValue);
        break;
      case Param::Kind::Date:
        b.kind = BoundParameter::Kind::Date;
        b.text = p.dateValue.text();
        break;
    }
    out.push_back(std::move(b));
  }
  return out;
}

namespace {

// True when the status vector itself says that the write met a row another
// transaction holds: the wait's period ended, the row is locked, or the other
// transaction changed the row meanwhile. The statement was undone on its own: it may
// simply run again.
bool statusSaysHeld(const Error& e) {
  return e.has(isc_lock_timeout) || e.has(isc_lock_conflict) || e.has(isc_update_conflict) || e.has(isc_deadlock);
}

// The table a waiting write is for, to name in the waiting status ("" when unknown).
std::string_view waitedTable(const detail::StatementState& s) {
  return s.writtenTables.empty() ? std::string_view() : std::string_view(s.writtenTables.front());
}

}  // namespace

// A key that another transaction holds uncommitted is refused, once the wait's period
// is over, with exactly the status of a key already filed. Measured on Firebird 3,
// embedded and through a server, for a wait transaction with a lock time-out: a held
// key gives 335544665 (isc_unique_key_violation) or 335544349 (isc_no_dup), then
// 335545072 (the key's value), the same codes as a committed key, with no lock code;
// the same insert in a no-wait transaction gives them too. So the database is asked
// instead: the statement's own transaction sees every committed row and its own rows.
// When no row with this row's values in any unique key of the table is visible to it,
// the key that refused the row is another transaction's uncommitted write: a wait.
// When one is visible the row can never be stored: a repeated key. An insert whose key
// columns are not all parameters cannot be asked about: its refusal is a repeated key.
bool Statement::refusedKeyIsHeldElsewhere() {
  auto& s = *state_;
  if (s.type != isc_info_sql_stmt_insert || s.writtenTables.size() != 1) return false;
  Connection connection(s.conn);
  // The look-ups of this question are the layer's own: no owner's hook runs for them.
  const bool hooked = s.conn->inBeforeUse;
  s.conn->inBeforeUse = true;
  struct Restore {
    bool& flag;
    bool value;
    ~Restore() { flag = value; }
  } restore{s.conn->inBeforeUse, hooked};
  try {
    if (!s.keyProbe) {
      const std::vector<std::vector<std::string>>& keys = connection.uniqueKeys(s.writtenTables.front());
      const std::vector<std::string> columns = sql::writtenColumns(s.sql);
      std::string where;
      s.keyProbePositions.clear();
      for (const std::vector<std::string>& key : keys) {
        std::string conditions;
        for (const std::string& column : key) {
          const auto at = std::find(columns.begin(), columns.end(), column);
          if (at == columns.end()) return false;  // a key column the statement does not take as a parameter
          const auto pos = static_cast<unsigned>(at - columns.begin());
          conditions += (conditions.empty() ? "" : " AND ") + column + " IS NOT DISTINCT FROM :K" +
                        std::to_string(s.keyProbePositions.size());
          s.keyProbePositions.push_back(pos);
        }
        where += (where.empty() ? "(" : " OR (") + conditions + ")";
      }
      if (where.empty()) return false;
      s.keyProbe = std::make_unique<Statement>(connection, "SELECT FIRST 1 1 FROM " + s.writtenTables.front() + " WHERE " + where);
    }
    for (std::size_t k = 0; k < s.keyProbePositions.size(); ++k)
      s.keyProbe->state_->param("K" + std::to_string(k)) = s.params[s.paramOfPosition[s.keyProbePositions[k]]];
    const bool visible = s.keyProbe->openFirst();
    s.keyProbe->close();
    return !visible;
  } catch (const MachineFailure&) {
    throw;
  } catch (const Error&) {
    return false;  // the question could not be asked: the refusal stands as it reads
  }
}

long Statement::execute() {
  using Clock = std::chrono::steady_clock;
  const LockWaitHandler& handler = state_->conn->lockWait;
  std::optional<Clock::time_point> waitingSince;  // the start of the first attempt that met a held row
  // Whatever ends a wait, the handler hears that it ended.
  const auto endWait = [&] {
    if (waitingSince && handler) handler(waitedTable(*state_), 0);
  };
  for (;;) {
    const Clock::time_point started = Clock::now();
    try {
      const long affected = executeOnce();
      endWait();
      return affected;
    } catch (const Error& e) {
      bool held = false;
      try {
        // A connection that does not wait on locks (the run lock) is refused at once.
        held = state_->conn->waitOnLocks && (statusSaysHeld(e) || (e.isKeyViolation() && refusedKeyIsHeldElsewhere()));
      } catch (...) {
        endWait();
        throw;
      }
      if (!held) {
        endWait();
        throw;
      }
      if (!waitingSince) waitingSince = started;
      const auto waited = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - *waitingSince).count();
      if (handler && !handler(waitedTable(*state_), static_cast<int>(std::max<decltype(waited)>(waited, 1)))) {
        endWait();
        if (e.isMachineFailure()) throw;
        // A key held uncommitted for the whole wait is no repeated key: the wait failed.
        std::vector<long> codes = e.codes();
        codes.push_back(isc_lock_timeout);
        throw MachineFailure(Error(std::string("lock time-out on wait transaction: ") + e.what(), std::move(codes)));
      }
    }
  }
}

long Statement::executeOnce() {
  auto& s = *state_;
  s.closeCursor();
  const bool changesStructure = s.type == isc_info_sql_stmt_ddl;
  s.conn->beforeUse(s.words);
  s.conn->prepareToUse(s.words, changesStructure);
  ThrowStatusWrapper& st = s.conn->status.wrapper;
  long affected = 0;
  try {
    s.buildInput();
    if (changesStructure) {
      // A structure change is committed at once in a transaction of its own: the
      // change must be committed before use, the rows of the open transaction must not.
      s.conn->executeStructureChange(*s.statement, s.inMeta, s.inBuffer.data());
      return 0;
    }
    ITransaction* tra = s.conn->transaction();
    IStatement* statement = s.statementForValues();
    if (s.type == isc_info_sql_stmt_select || s.type == isc_info_sql_stmt_select_for_upd) {
      // A select run for its effect only: open and close.
      IResultSet* rs = statement->openCursor(&st, tra, s.inMeta, s.inBuffer.data(), s.outMeta, 0);
      rs->close(&st);
      return 0;
    }
    statement->execute(&st, tra, s.inMeta, s.inBuffer.data(), s.columns.empty() ? nullptr : s.outMeta,
                       s.columns.empty() ? nullptr : s.outBuffer.data());
    if (s.oneRowInsert) {
      affected = 1;
    } else if (s.type == isc_info_sql_stmt_insert || s.type == isc_info_sql_stmt_update ||
               s.type == isc_info_sql_stmt_delete) {
      affected = static_cast<long>(statement->getAffectedRecords(&st));
    }
  } catch (const FbException& e) {
    detail::rethrow(e);
  }
  if (s.type != isc_info_sql_stmt_select) {
    if (s.writtenTables.empty()) s.conn->noteWrite("");
    for (const std::string& table : s.writtenTables) s.conn->noteWrite(table);
  }
  return affected;
}

void Statement::open() {
  auto& s = *state_;
  s.closeCursor();
  if (s.type != isc_info_sql_stmt_select && s.type != isc_info_sql_stmt_select_for_upd &&
      s.type != isc_info_sql_stmt_exec_procedure)
    throw Error("Statement returns no rows: " + s.sql);
  s.conn->beforeUse(s.words);
  s.conn->prepareToUse(s.words, false);
  ThrowStatusWrapper& st = s.conn->status.wrapper;
  try {
    s.buildInput();
    s.cursor = s.statementForValues()->openCursor(&st, s.conn->transaction(), s.inMeta, s.inBuffer.data(), s.outMeta, 0);
  } catch (const FbException& e) {
    detail::rethrow(e);
  }
}

bool Statement::next() {
  auto& s = *state_;
  if (!s.cursor) return false;
  try {
    s.onRow = s.cursor->fetchNext(&s.conn->status.wrapper, s.outBuffer.data()) == IStatus::RESULT_OK;
  } catch (const FbException& e) {
    s.closeCursor();
    detail::rethrow(e);
  }
  if (!s.onRow) s.closeCursor();
  return s.onRow;
}

void Statement::close() { state_->closeCursor(); }

bool Statement::openFirst() {
  open();
  return next();
}

int Statement::columnCount() const { return static_cast<int>(state_->columns.size()); }

const std::string& Statement::columnName(int index) const { return state_->columns.at(static_cast<std::size_t>(index)).name; }

int Statement::columnIndex(std::string_view name) const {
  const std::string upper = isAsciiUpper(name) ? std::string() : text::asciiUpper(name);
  const std::string_view wanted = upper.empty() ? name : std::string_view(upper);
  const auto& cols = state_->columns;
  for (std::size_t i = 0; i < cols.size(); ++i)
    if (cols[i].name == wanted) return static_cast<int>(i);
  return -1;
}

ColumnKind Statement::columnKind(int index) const {
  const auto& c = state_->columns.at(static_cast<std::size_t>(index));
  switch (c.type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
      return c.scale == 0 ? ColumnKind::Integer : ColumnKind::Number;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      return ColumnKind::Number;
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
      return ColumnKind::Date;
    default:
      return ColumnKind::Text;
  }
}

int Statement::column(std::string_view name) const {
  int i = columnIndex(name);
  if (i < 0) throw Error("Column '" + std::string(name) + "' not found in: " + state_->sql);
  return i;
}

namespace {

const detail::OutputColumn& checkedColumn(const detail::StatementState& s, int index) {
  if (!s.onRow) throw Error("No current row: " + s.sql);
  if (index < 0 || static_cast<std::size_t>(index) >= s.columns.size())
    throw Error("Column index " + std::to_string(index) + " out of range: " + s.sql);
  return s.columns[static_cast<std::size_t>(index)];
}

bool columnIsNull(const detail::StatementState& s, const detail::OutputColumn& c) {
  short flag;
  std::memcpy(&flag, s.outBuffer.data() + c.nullOffset, sizeof flag);
  return flag != 0;
}

template <typename T>
T load(const unsigned char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

double scaled(std::int64_t v, int scale) {
  return scale == 0 ? static_cast<double>(v) : static_cast<double>(v) * std::pow(10.0, scale);
}

std::string scaledText(std::int64_t v, int scale) {
  if (scale >= 0) return std::to_string(v);
  std::string digits = std::to_string(v < 0 ? -v : v);
  auto places = static_cast<std::size_t>(-scale);
  while (digits.size() <= places) digits.insert(digits.begin(), '0');
  digits.insert(digits.end() - static_cast<long>(places), '.');
  return (v < 0 ? "-" : "") + digits;
}

DateTime decodeTimestamp(ISC_DATE date, ISC_TIME time) {
  unsigned y = 0, m = 0, d = 0, hh = 0, mi = 0, ss = 0, frac = 0;
  detail::util()->decodeDate(date, &y, &m, &d);
  detail::util()->decodeTime(time, &hh, &mi, &ss, &frac);
  DateTime r;
  r.year = static_cast<int>(y);
  r.month = static_cast<int>(m);
  r.day = static_cast<int>(d);
  r.hour = static_cast<int>(hh);
  r.minute = static_cast<int>(mi);
  r.second = static_cast<int>(ss);
  r.millisecond = static_cast<int>(frac / 10);
  return r;
}

std::string readBlob(detail::StatementState& s, ISC_QUAD id) {
  ThrowStatusWrapper& st = s.conn->status.wrapper;
  std::string out;
  IBlob* blob = nullptr;
  try {
    blob = s.conn->attachment->openBlob(&st, s.conn->transaction(), &id, 0, nullptr);
    char buf[16384];
    for (;;) {
      unsigned got = 0;
      int rc = blob->getSegment(&st, sizeof buf, buf, &got);
      if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT)
        out.append(buf, got);
      else
        break;
    }
    blob->close(&st);
  } catch (const FbException& e) {
    if (blob) blob->release();
    detail::rethrow(e);
  }
  return out;
}

}  // namespace

bool Statement::isNull(int index) const {
  const auto& c = checkedColumn(*state_, index);
  return columnIsNull(*state_, c);
}

std::string Statement::asText(int index) const {
  auto& s = *state_;
  const auto& c = checkedColumn(s, index);
  if (columnIsNull(s, c)) return {};
  const unsigned char* p = s.outBuffer.data() + c.offset;
  switch (c.type) {
    case SQL_TEXT:
      return std::string(reinterpret_cast<const char*>(p), c.length);
    case SQL_VARYING:
      return std::string(reinterpret_cast<const char*>(p) + 2, load<unsigned short>(p));
    case SQL_SHORT:
      return scaledText(load<short>(p), c.scale);
    case SQL_LONG:
      return scaledText(load<int>(p), c.scale);
    case SQL_INT64:
      return scaledText(load<std::int64_t>(p), c.scale);
    case SQL_FLOAT:
      return formatNumber(load<float>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      return formatNumber(load<double>(p));
    case SQL_TIMESTAMP: {
      auto ts = load<ISC_TIMESTAMP>(p);
      return decodeTimestamp(ts.timestamp_date, ts.timestamp_time).text();
    }
    case SQL_TYPE_DATE:
      return decodeTimestamp(load<ISC_DATE>(p), 0).text();
    case SQL_TYPE_TIME: {
      DateTime t = decodeTimestamp(0, load<ISC_TIME>(p));
      char buf[16];
      std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
      return buf;
    }
    case SQL_BOOLEAN:
      return *p ? "True" : "False";
    case SQL_BLOB:
      return readBlob(s, load<ISC_QUAD>(p));
    default:
      throw Error("Column '" + c.name + "' has a type the layer cannot read (" + std::to_string(c.type) + ")");
  }
}

double Statement::asNumber(int index) const {
  auto& s = *state_;
  const auto& c = checkedColumn(s, index);
  if (columnIsNull(s, c)) return 0;
  const unsigned char* p = s.outBuffer.data() + c.offset;
  switch (c.type) {
    case SQL_SHORT:
      return scaled(load<short>(p), c.scale);
    case SQL_LONG:
      return scaled(load<int>(p), c.scale);
    case SQL_INT64:
      return scaled(load<std::int64_t>(p), c.scale);
    case SQL_FLOAT:
      return load<float>(p);
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      return load<double>(p);
    case SQL_BOOLEAN:
      return *p ? 1 : 0;
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE: {
      auto d = asDate(index);
      return d ? static_cast<double>(d->dayNumber()) : 0;
    }
    default:
      return parseNumber(asText(index));
  }
}

std::int64_t Statement::asInteger(int index) const {
  auto& s = *state_;
  const auto& c = checkedColumn(s, index);
  if (columnIsNull(s, c)) return 0;
  const unsigned char* p = s.outBuffer.data() + c.offset;
  switch (c.type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      if (c.scale == 0 && c.type == SQL_SHORT) return load<short>(p);
      if (c.scale == 0 && c.type == SQL_LONG) return load<int>(p);
      if (c.scale == 0 && c.type == SQL_INT64) return load<std::int64_t>(p);
      return static_cast<std::int64_t>(std::nearbyint(asNumber(index)));  // to even on a half
    case SQL_BOOLEAN:
      return *p ? 1 : 0;
    default:
      return parseInteger(asText(index));
  }
}

std::optional<DateTime> Statement::asDate(int index) const {
  auto& s = *state_;
  const auto& c = checkedColumn(s, index);
  if (columnIsNull(s, c)) return std::nullopt;
  const unsigned char* p = s.outBuffer.data() + c.offset;
  switch (c.type) {
    case SQL_TIMESTAMP: {
      auto ts = load<ISC_TIMESTAMP>(p);
      return decodeTimestamp(ts.timestamp_date, ts.timestamp_time);
    }
    case SQL_TYPE_DATE:
      return decodeTimestamp(load<ISC_DATE>(p), 0);
    default: {
      std::string t = text::trim(asText(index));
      if (t.empty()) return std::nullopt;
      return DateTime::fromDayFirstText(t);
    }
  }
}

const std::string& Statement::sql() const { return state_->sql; }

std::int64_t parseInteger(std::string_view textValue) {
  std::string t = text::trim(textValue);
  std::string_view v = t;
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  std::int64_t out = 0;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  if (v.empty() || ec != std::errc() || p != v.data() + v.size())
    throw ConversionError("'" + std::string(textValue) + "' is not a valid integer value");
  return out;
}

double parseNumber(std::string_view textValue) {
  std::string t = text::trim(textValue);
  for (char& c : t)
    if (c == ',') c = '.';
  std::string_view v = t;
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  double out = 0;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  if (v.empty() || ec != std::errc() || p != v.data() + v.size())
    throw ConversionError("'" + std::string(textValue) + "' is not a valid floating point value");
  return out;
}

std::string formatNumber(double value) {
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, p) : std::to_string(value);
}

}  // namespace db
