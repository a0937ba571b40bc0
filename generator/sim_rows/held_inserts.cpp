#include "sim_rows/held_inserts.h"

#include <ibase.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <utility>

#include "fb/error.h"
#include "sim_rows/counted_insert.h"
#include "sim_rows/run_report.h"
#include "fb/sql_text.h"
#include "fb/statement.h"
#include "fb/row_fault.h"
#include "text/text.h"

namespace gen {

namespace {

// The longest text a parameter takes (as the database layer allows).
constexpr std::size_t kLongestText = 32765;

void setValue(db::Statement& st, const std::string& name, const HeldRow::Value& value) {
  if (const auto* t = std::get_if<std::string>(&value))
    st.setText(name, *t);
  else if (const auto* d = std::get_if<double>(&value))
    st.setDouble(name, *d);
  else if (const auto* i = std::get_if<std::int64_t>(&value))
    st.setInteger(name, *i);
  else
    st.setNull(name);
}

// The values of one row by parameter name (upper case, as the statement names it).
// Names are asked mostly in the order the row lists its values, so the search starts
// after the last one found.
class RowValues {
 public:
  explicit RowValues(const HeldRow& row) : row_(row) {}

  const HeldRow::Value* find(const std::string& upperName) {
    const std::size_t n = row_.values.size();
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t i = (next_ + k) % n;
      if (row_.values[i].first == upperName) {
        next_ = i + 1;
        return &row_.values[i].second;
      }
    }
    for (const auto& [name, value] : row_.values)
      if (name.size() == upperName.size() && text::asciiUpper(name) == upperName) return &value;
    return nullptr;
  }

 private:
  const HeldRow& row_;
  std::size_t next_ = 0;
};

const HeldRow::Value* valueOf(const HeldRow& row, const std::string& upperName) {
  return RowValues(row).find(upperName);
}

void setAll(db::Statement& st, const HeldRow& row) {
  st.clearParameters();
  RowValues values(row);
  for (const std::string& name : st.parameterNames())
    if (const HeldRow::Value* v = values.find(name)) setValue(st, name, *v);
}

// A flag set for a scope: its value before comes back at the scope's end.
class FlagForScope {
 public:
  FlagForScope(bool& flag, bool value) : flag_(flag), before_(std::exchange(flag, value)) {}
  ~FlagForScope() { flag_ = before_; }
  FlagForScope(const FlagForScope&) = delete;
  FlagForScope& operator=(const FlagForScope&) = delete;

 private:
  bool& flag_;
  bool before_;
};

std::size_t largestPowerOfTwoUpTo(std::size_t n) {
  while (n & (n - 1)) n &= n - 1;
  return n;
}

std::size_t roundedLength(std::size_t length) {
  std::size_t n = 16;
  while (n < length) n *= 2;
  return std::min(n, kLongestText);
}

}  // namespace

void HeldRow::setText(std::string name, std::string value) {
  if (value.size() > kLongestText) throw db::Error("Value of parameter '" + name + "' is too long");
  values.emplace_back(std::move(name), std::move(value));
}

void HeldInserts::setRowsPerBatch(int rows) {
  flush();
  rowsPerBatch_ = std::max(1, rows);
  caps_.clear();
}

namespace {

// A row that can stop the run once held: one that sums on a key refusal (the summing
// may fail). A row with a look-up on refusal is never held.
bool mayStopRun(const HeldRow& row) { return row.insert->summing && row.sumOnKey; }

bool readsOnly(const std::vector<std::string>& words) {
  return !words.empty() && (words.front() == "SELECT" || words.front() == "WITH");
}

}  // namespace

void HeldInserts::hold(HeldRow row) {
  if (stop_) throwStop();  // a run stopped at an earlier row attempts none after it
  Queued q{std::move(row), run_.report().nextPlace()};
  if (flushing_) {  // held while rows go (by a row's handling): it goes with the next ones
    queues_[q.row.insert->table].push_back(std::move(q));
    return;
  }
  guarded([&] { holdOrSend(std::move(q)); }, false);
  settle();
}

void HeldInserts::holdOrSend(Queued q) {
  const FlagForScope sending(flushing_, true);
  sendingPlace_ = q.place;
  if (rowsPerBatch_ <= 1) {
    sendOne(q);
    return;
  }
  if (q.row.sumOnKeyIfRefused || !factsOf(*q.row.insert).prepared) {
    // Its look-up, or its insert that the database will not prepare, may stop the run:
    // it goes now, after the rows held before it.
    sendAll();
    sendOne(q);
    return;
  }
  if (holdsTextTooLong(q.row)) {
    // Refused for its value whatever the table holds: it goes now, and the rows held
    // before it stay held (the insert's own statement does not flush them).
    sendOne(q);
    return;
  }
  const std::string table = q.row.insert->table;
  auto& queue = queues_[table];
  queue.push_back(std::move(q));
  if (queue.size() < static_cast<std::size_t>(rowsPerBatch_)) return;
  sendTable(table, Sending::WholeBlocks);
  // Rows of other tables that waited for this table's earlier rows may go now.
  for (auto& [other, rows] : queues_)
    if (other != table && rows.size() >= static_cast<std::size_t>(rowsPerBatch_)) sendTable(other, Sending::WholeBlocks);
}

void HeldInserts::flush() {
  if (flushing_) return;
  if (stop_) throwStop();
  guarded([&] {
    const FlagForScope sending(flushing_, true);
    sendAll();
  }, false);
  settle();
}

void HeldInserts::beforeStatement(const std::vector<std::string>& words) {
  if (flushing_) return;
  const bool reads = readsOnly(words);
  if (!reads) {
    // A write runs after every row held before it, as row by row; a stop waiting for
    // the run reaches it here: the per-statement path would never have run this write.
    if (stop_ && !stop_->thrown) throwStop();
    if (!stop_) flush();
    return;
  }
  if (stop_) return;
  for (const auto& [table, queue] : queues_)
    if (!queue.empty() && std::find(words.begin(), words.end(), table) != words.end()) {
      guarded([&] {
        const FlagForScope sending(flushing_, true);
        sendAll();
      }, true);
      settle();
      return;
    }
}

std::exception_ptr HeldInserts::finish() {
  if (!stop_)
    guarded([&] {
      const FlagForScope sending(flushing_, true);
      sendAll();
    }, true);
  std::exception_ptr untold;
  if (stop_) {
    run_.report().discardAfter(stop_->place);  // what a generator counted after the stop
    if (!stop_->thrown) untold = stop_->failure;
  }
  stop_.reset();
  return untold;
}

void HeldInserts::guarded(const std::function<void()>& step, bool wait) {
  try {
    step();
  } catch (const db::MachineFailure&) {
    queues_.clear();  // the run keeps nothing: no held row goes
    throw;
  } catch (...) {
    stopAt(sendingPlace_, std::current_exception());
    if (!wait) throwStop();
  }
}

void HeldInserts::stopAt(long place, std::exception_ptr failure) {
  const FlagForScope sending(flushing_, true);
  for (;;) {
    for (auto& [table, queue] : queues_)
      std::erase_if(queue, [place](const Queued& q) { return q.place >= place; });
    try {
      // Only rows that cannot stop the run are left before the stop (every earlier row
      // that could was sent before the failing one): they go as they come.
      for (auto& [table, queue] : queues_) {
        std::vector<Queued> rows = std::move(queue);
        queue.clear();
        send(std::move(rows), Sending::Everything);
      }
      break;
    } catch (const db::MachineFailure&) {
      queues_.clear();
      throw;
    } catch (...) {
      place = sendingPlace_;  // an earlier row failed after all: the stop is there
      failure = std::current_exception();
    }
  }
  queues_.clear();
  stop_ = Stop{std::move(failure), place, false};
  run_.report().discardAfter(place);
}

void HeldInserts::throwStop() {
  stop_->thrown = true;
  std::rethrow_exception(stop_->failure);
}

void HeldInserts::sendAll() {
  bool any = true;
  while (any) {
    any = false;
    for (auto& [table, queue] : queues_)
      if (!queue.empty()) {
        any = true;
        sendTable(table, Sending::Everything);
      }
  }
}

void HeldInserts::sendTable(const std::string& table, Sending sending) {
  auto& queue = queues_[table];
  const long limit = horizon(table);
  const auto cut = std::find_if(queue.begin(), queue.end(), [limit](const Queued& q) { return q.place >= limit; });
  const auto ready = static_cast<std::size_t>(cut - queue.begin());
  if (ready == 0) return;
  if (sending == Sending::WholeBlocks) {
    const auto cap = caps_.find(table);
    if (ready < (cap == caps_.end() ? static_cast<std::size_t>(rowsPerBatch_) : cap->second)) return;
  }
  std::vector<Queued> rows(std::make_move_iterator(queue.begin()), std::make_move_iterator(cut));
  std::vector<Queued> later(std::make_move_iterator(cut), std::make_move_iterator(queue.end()));
  queue.clear();
  std::vector<Queued> kept = send(std::move(rows), sending);
  // Held again in order, ahead of any row held while these went.
  kept.insert(kept.end(), std::make_move_iterator(later.begin()), std::make_move_iterator(later.end()));
  kept.insert(kept.end(), std::make_move_iterator(queue.begin()), std::make_move_iterator(queue.end()));
  queue = std::move(kept);
}

long HeldInserts::horizon(const std::string& table) const {
  long limit = std::numeric_limits<long>::max();
  for (const auto& [other, queue] : queues_) {
    if (other == table) continue;
    const auto first = std::find_if(queue.begin(), queue.end(), [](const Queued& q) { return mayStopRun(q.row); });
    if (first != queue.end()) limit = std::min(limit, first->place);
  }
  return limit;
}

void HeldInserts::settle() {
  if (stop_) return;
  long earliest = run_.report().lastPlace() + 1;
  for (const auto& [table, queue] : queues_)
    if (!queue.empty()) earliest = std::min(earliest, queue.front().place);
  run_.report().settledUpTo(earliest - 1);
}

std::vector<HeldInserts::Queued> HeldInserts::send(std::vector<Queued> rows, Sending sending) {
  std::size_t i = 0;
  while (i < rows.size()) {
    // The rows of one call share a table: its blocks take at most its cap of rows.
    std::size_t& cap =
        caps_.try_emplace(rows[i].row.insert->table, static_cast<std::size_t>(rowsPerBatch_)).first->second;
    std::size_t count = std::min(rows.size() - i, cap);
    // What is left after a block that a refusal ended stays held, to fill a whole block
    // with the rows held next, instead of going now in short blocks.
    if (count < cap && sending == Sending::WholeBlocks) break;
    // A short remainder goes in blocks of powers of two, so that the blocks of an
    // insert take a few prepared shapes, not one for every length a remainder has.
    if (count < cap) count = largestPowerOfTwoUpTo(count);
    if (count == 1) {
      sendOne(rows[i++]);
      continue;
    }
    sendingPlace_ = rows[i].place;  // a block that fails whole leaves nothing of its rows
    const BlockResult block = sendBlock(rows, i, count);
    switch (block.kind) {
      case BlockResult::Unpreparable:
        // Too big for the database (its limit on a statement's tables or message):
        // this table's blocks take half as many rows from now on.
        cap = largestPowerOfTwoUpTo(count / 2);
        break;
      case BlockResult::Refused:  // refused as a whole: nothing of it stayed; row by row
        for (std::size_t k = 0; k < count; ++k) sendOne(rows[i + k]);
        i += count;
        break;
      case BlockResult::Sent:
        i += block.done;
        if (block.done < count) sendOne(rows[i++]);  // refused for another reason: again, for the database's message
        break;
    }
  }
  rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(i));
  return rows;
}

HeldInserts::Shape& HeldInserts::shapeOf(const HeldInsert& insert) {
  auto it = shapes_.find(&insert);
  if (it != shapes_.end()) return it->second;
  Shape shape;
  db::sql::Positional p = db::sql::toPositional(insert.sql);
  shape.insertPositional = std::move(p.text);
  shape.insertNames = std::move(p.names);
  for (const std::string& name : shape.insertNames)
    if (std::find(shape.names.begin(), shape.names.end(), name) == shape.names.end()) shape.names.push_back(name);
  // Whether a row with one of the table's unique keys of this row is visible to the
  // run's transaction (committed, or the run's own): asked after a key refusal, as the
  // database layer asks it (db::Statement::execute), since a key another transaction
  // holds uncommitted is refused with the very codes of a repeated one. Empty when a
  // key column is no parameter of the insert: its refusals then stay repeated keys.
  const std::vector<std::string> columns = db::sql::writtenColumns(insert.sql);
  std::string visible;
  std::vector<std::string> visibleNames;
  for (const std::vector<std::string>& key : run_.sim().uniqueKeys(insert.table)) {
    std::string conditions;
    for (const std::string& column : key) {
      const auto at = std::find(columns.begin(), columns.end(), column);
      if (at == columns.end()) {
        visible.clear();
        visibleNames.clear();
        break;
      }
      conditions += (conditions.empty() ? "" : " AND ") + column + " IS NOT DISTINCT FROM ?";
      visibleNames.push_back(shape.insertNames[static_cast<std::size_t>(at - columns.begin())]);
    }
    if (conditions.empty()) break;
    visible += (visible.empty() ? "(" : " OR (") + conditions + ")";
  }
  if (!visible.empty()) {
    shape.visiblePositional = "EXISTS (SELECT 1 FROM " + insert.table + " WHERE " + visible + ")";
    shape.visibleNames = std::move(visibleNames);
  }
  if (insert.summing) {
    db::sql::Positional k = db::sql::toPositional(insert.summing->keyConditions);
    shape.keyPositional = std::move(k.text);
    shape.keyNames = std::move(k.names);
    shape.names.push_back("SUM_");  // whether a key refusal sums, per row
  }
  shape.longest.assign(shape.names.size(), 0);
  shape.sameSoFar.assign(shape.names.size(), true);
  for (std::size_t k = 0; k < shape.names.size(); ++k)
    if (shape.names[k] == "SUM_" && insert.summing) shape.sameSoFar[k] = false;
  return shapes_.emplace(&insert, std::move(shape)).first->second;
}

namespace {

// Positional text with each "?" given back its name as the block names it.
std::string withNames(const std::string& positional, const std::vector<std::string>& names,
                      const std::function<std::string(const std::string&)>& blockName) {
  std::string out;
  out.reserve(positional.size() + names.size() * 24);
  std::size_t next = 0;
  for (char c : positional) {
    if (c != '?') {
      out.push_back(c);
      continue;
    }
    if (next >= names.size()) throw std::logic_error("held insert with a literal '?': " + positional);
    out += ':' + blockName(names[next++]);
  }
  return out;
}

// Whether two rows hold the same value: same kind, same text or number (bit for bit).
bool sameValue(const HeldRow::Value* a, const HeldRow::Value* b) {
  if (!a || !b) return a == b;
  if (a->index() != b->index()) return false;
  if (const auto* d = std::get_if<double>(a)) return std::memcmp(d, &std::get<double>(*b), sizeof *d) == 0;
  return *a == *b;
}

const std::string kSharedPrefix = "S_";

enum TypeCode : char { kText = 'T', kDouble = 'D', kInteger = 'I' };

// The database's codes of a refusal by a primary or unique key.
const std::string kKeyCodes = std::to_string(isc_unique_key_violation) + ", " + std::to_string(isc_no_dup);


}  // namespace

HeldInserts::BlockResult HeldInserts::sendBlock(const std::vector<Queued>& rows, std::size_t from, std::size_t count) {
  // Each row's values in its insert's name order, and the batch's signature: per row
  // its insert and the declared type of each value.
  std::vector<std::vector<const HeldRow::Value*>> values(count);
  std::string signature;
  for (std::size_t r = 0; r < count; ++r) {
    const HeldRow& row = rows[from + r].row;
    Shape& shape = shapeOf(*row.insert);
    const HeldInsert* insert = row.insert;
    signature.append(reinterpret_cast<const char*>(&insert), sizeof insert);
    RowValues rowValues(row);
    for (std::size_t k = 0; k < shape.names.size(); ++k) {
      const HeldRow::Value* v =
          shape.names[k] == "SUM_" && row.insert->summing ? nullptr : rowValues.find(shape.names[k]);
      values[r].push_back(v);
      if (shape.names[k] == "SUM_" && row.insert->summing) {
        signature.push_back(kInteger);
        continue;
      }
      if (v && std::holds_alternative<double>(*v)) {
        signature.push_back(kDouble);
      } else if (v && std::holds_alternative<std::int64_t>(*v)) {
        signature.push_back(kInteger);
      } else {
        if (const auto* t = v ? std::get_if<std::string>(v) : nullptr)
          shape.longest[k] = std::max(shape.longest[k], t->size());
        const std::size_t length = roundedLength(shape.longest[k]);
        signature.push_back(kText);
        signature.append(reinterpret_cast<const char*>(&length), sizeof length);
      }
    }
  }
  // A value the same in every row goes once per block, when the rows share one insert
  // and that value has been the same in every block of the insert so far (a value that
  // once differed goes per row from then on, so that the blocks' shapes stay few).
  const HeldInsert* insert = rows[from].row.insert;
  std::vector<bool> shared;
  for (std::size_t r = 1; r < count && insert; ++r)
    if (rows[from + r].row.insert != insert) insert = nullptr;
  if (insert) {
    Shape& shape = shapeOf(*insert);
    shared.assign(shape.names.size(), false);
    for (std::size_t k = 0; k < shape.names.size(); ++k) {
      if (!shape.sameSoFar[k]) continue;
      for (std::size_t r = 1; r < count && shape.sameSoFar[k]; ++r)
        shape.sameSoFar[k] = sameValue(values[r][k], values[0][k]);
      shared[k] = shape.sameSoFar[k];
    }
  }
  signature.push_back('S');
  for (bool once : shared) signature.push_back(once ? '1' : '0');
  if (unpreparable_.count(signature)) return {BlockResult::Unpreparable};
  db::Statement*& st = blocks_[signature];
  if (!st) {
    const bool prepared = db::handleRowFault<db::Error>([&] {
      st = &run_.simStatement(blockText(rows, from, count, values, shared));
      return true;
    }, [&](const db::Error&) {
      // A block the database will not take (too many tables, its text or its message
      // too long): never tried again; the caller sends fewer rows per block.
      blocks_.erase(signature);
      unpreparable_.insert(signature);
      return false;
    });
    if (!prepared) return {BlockResult::Unpreparable};
  }

  std::string outcome;
  const bool answered = db::handleRowFault<db::Error>([&] {
    st->clearParameters();
    for (std::size_t r = 0; r < count; ++r) {
      const HeldRow& row = rows[from + r].row;
      Shape& shape = shapeOf(*row.insert);
      while (shape.blockNames.size() <= r) {
        std::vector<std::string> names;
        const std::string prefix = "R" + std::to_string(shape.blockNames.size()) + "_";
        for (const std::string& name : shape.names) names.push_back(prefix + name);
        shape.blockNames.push_back(std::move(names));
      }
      for (std::size_t k = 0; k < shape.names.size(); ++k) {
        const bool once = k < shared.size() && shared[k];
        if (once && r > 0) continue;
        const std::string& name = once ? kSharedPrefix + shape.names[k] : shape.blockNames[r][k];
        if (shape.names[k] == "SUM_" && row.insert->summing)
          st->setInteger(name, row.sumOnKey ? 1 : 0);
        else if (values[r][k])
          setValue(*st, name, *values[r][k]);
      }
    }
    // The block's one row; reading on to its end lets it finish.
    if (!st->openFirst()) return false;
    outcome = st->asText("OUTCOME");
    while (st->next()) {
    }
    return true;
  }, [&](const db::Error&) {
    st->close();
    return false;
  });
  if (!answered) return {BlockResult::Refused};
  if (outcome.size() > count) return {BlockResult::Refused};
  traffic_.blocks++;
  traffic_.rowsInBlocks += static_cast<long>(outcome.size());
  for (std::size_t r = 0; r < outcome.size(); ++r) {
    const Queued& q = rows[from + r];
    const std::string& table = q.row.insert->table;
    if (outcome[r] == 'W') {
      run_.report().written(table);
      if (q.row.onWritten) q.row.onWritten();
    } else {
      run_.report().refusedAt(q.place, table, true, q.row.subject, std::string());
      if (outcome[r] == 'S') run_.report().summed(table);
    }
  }
  return {BlockResult::Sent, outcome.size()};
}

std::string HeldInserts::blockText(const std::vector<Queued>& rows, std::size_t from, std::size_t count,
                                   const std::vector<std::vector<const HeldRow::Value*>>& values,
                                   const std::vector<bool>& shared) {
  // One section per row: the insert, then its outcome letter: W written, K refused by
  // the key, S refused by the key and summed. Any other refusal ends the block there.
  std::string inputs, body;
  for (std::size_t r = 0; r < count; ++r) {
    const HeldInsert& insert = *rows[from + r].row.insert;
    const Shape& shape = shapeOf(insert);
    const std::string prefix = "R" + std::to_string(r) + "_";
    const auto blockName = [&](const std::string& name) {
      const auto k =
          static_cast<std::size_t>(std::find(shape.names.begin(), shape.names.end(), name) - shape.names.begin());
      return (k < shared.size() && shared[k] ? kSharedPrefix : prefix) + name;
    };
    for (std::size_t k = 0; k < shape.names.size(); ++k) {
      if (k < shared.size() && shared[k] && r > 0) continue;  // declared with the first row
      const HeldRow::Value* v = values[r][k];
      std::string type;
      if (shape.names[k] == "SUM_" && insert.summing)
        type = "INTEGER";
      else if (v && std::holds_alternative<double>(*v))
        type = "DOUBLE PRECISION";
      else if (v && std::holds_alternative<std::int64_t>(*v))
        type = "INTEGER";
      else
        type = "VARCHAR(" + std::to_string(roundedLength(shape.longest[k])) + ") CHARACTER SET NONE";
      const std::string param = blockName(shape.names[k]);
      inputs += (inputs.empty() ? "" : ",\n") + param + " " + type + " = :" + param;
    }
    // One handler: a block runs every WHEN that matches an error in turn, so a WHEN ANY
    // beside the key's handler would end the block after every key refusal.
    // A key refusal whose key no visible row holds is another transaction's uncommitted
    // row: it ends the block, and the row goes on its own, whose insert waits for it.
    const std::string visible =
        shape.visiblePositional.empty() ? "" : " AND " + withNames(shape.visiblePositional, shape.visibleNames, blockName);
    body += "  BEGIN\n    " + withNames(shape.insertPositional, shape.insertNames, blockName) +
            ";\n    OUTCOME = OUTCOME || 'W';\n    WHEN ANY DO\n      IF (GDSCODE IN (" + kKeyCodes + ")" + visible +
            ") THEN\n";
    if (insert.summing) {
      const SummingRule& rule = *insert.summing;
      body += "      BEGIN\n        IF (:" + blockName("SUM_") + " = 1) THEN\n        BEGIN\n          UPDATE " +
              insert.table + " SET " + rule.valueColumn + " = COALESCE(" + rule.valueColumn +
              ", 0) + :" + blockName(text::asciiUpper(rule.amountParameter)) + " WHERE " +
              withNames(shape.keyPositional, shape.keyNames, blockName) +
              ";\n          IF (ROW_COUNT > 0) THEN OUTCOME = OUTCOME || 'S'; ELSE OUTCOME = OUTCOME || 'K';\n"
              "        END\n        ELSE OUTCOME = OUTCOME || 'K';\n      END\n";
    } else {
      body += "        OUTCOME = OUTCOME || 'K';\n";
    }
    body += "      ELSE\n      BEGIN\n        SUSPEND;\n        EXIT;\n      END\n  END\n";
  }
  return "EXECUTE BLOCK (\n" + inputs + ")\nRETURNS (OUTCOME VARCHAR(" + std::to_string(count) +
         "))\nAS\nBEGIN\n  OUTCOME = '';\n" + body + "  SUSPEND;\nEND";
}

void HeldInserts::sendOne(const Queued& q) {
  sendingPlace_ = q.place;
  traffic_.rowsAlone++;
  const HeldInsert& insert = *q.row.insert;
  db::Statement& st = run_.simStatement(insert.sql);
  setAll(st, q.row);
  const InsertOutcome outcome = insertCounted(run_, st, insert.table, q.row.subject, q.place);
  if (outcome == InsertOutcome::Written) {
    if (q.row.onWritten) q.row.onWritten();
    return;
  }
  if (!insert.summing || outcome != InsertOutcome::RefusedByKey) return;
  if (q.row.sumOnKeyIfRefused ? q.row.sumOnKeyIfRefused() : q.row.sumOnKey) sumIntoStoredRow(q);
}

const HeldInserts::InsertFacts& HeldInserts::factsOf(const HeldInsert& insert) {
  auto it = facts_.find(&insert);
  if (it != facts_.end()) return it->second;
  InsertFacts facts;
  std::vector<db::BoundParameter> places;
  db::handleRowFault<db::Error>([&] {
    places = run_.simStatement(insert.sql).boundParameters();
    facts.prepared = true;
  }, [&](const db::Error&) {
    // An insert the database will not prepare: its rows go on their own, and fail so.
  });
  for (const db::BoundParameter& p : places) {
    // Only a value the insert writes to a column: a value it compares is no refusal.
    if (p.column.empty() || p.described.kind != db::ColumnKind::Text || p.described.length == 0) continue;
    auto known = std::find_if(facts.textWidths.begin(), facts.textWidths.end(),
                              [&](const auto& w) { return w.first == p.name; });
    if (known == facts.textWidths.end())
      facts.textWidths.emplace_back(p.name, p.described.length);
    else
      known->second = std::min(known->second, p.described.length);
  }
  return facts_.emplace(&insert, std::move(facts)).first->second;
}

bool HeldInserts::holdsTextTooLong(const HeldRow& row) {
  RowValues values(row);
  for (const auto& [name, width] : factsOf(*row.insert).textWidths) {
    const HeldRow::Value* v = values.find(name);
    const auto* t = v ? std::get_if<std::string>(v) : nullptr;
    if (!t || t->size() <= width) continue;
    const std::size_t lastNonBlank = t->find_last_not_of(' ');
    if (lastNonBlank != std::string::npos && lastNonBlank >= width) return true;
  }
  return false;
}

void HeldInserts::sumIntoStoredRow(const Queued& q) {
  const HeldInsert& insert = *q.row.insert;
  const SummingRule& rule = *insert.summing;
  db::Statement& stored =
      run_.simStatement("SELECT " + rule.valueColumn + " FROM " + insert.table + " WHERE " + rule.keyConditions);
  setAll(stored, q.row);
  const double storedValue = stored.openFirst() ? stored.asNumber(0) : 0;
  stored.close();
  const HeldRow::Value* amount = valueOf(q.row, text::asciiUpper(rule.amountParameter));
  const double* added = amount ? std::get_if<double>(amount) : nullptr;
  if (!added) throw std::logic_error("held row without its amount: " + q.row.subject);
  db::Statement& update = run_.simStatement("UPDATE " + insert.table + " SET " + rule.valueColumn +
                                            " = :HELD_NEW_AMOUNT WHERE " + rule.keyConditions);
  setAll(update, q.row);
  update.setDouble("HELD_NEW_AMOUNT", storedValue + *added);
  if (update.execute() > 0) run_.report().summed(insert.table);
}

}  // namespace gen
