// Rows of the busiest SIM tables held back and sent many per round trip.
//
// Contract:
//  - hold() takes a row of an insert and gives it its place in the run's order; the
//    row reaches the database later, at the latest when flush() runs. Until then the
//    report does not count it.
//  - Held rows go before any statement, on either connection of the run, that names a
//    table with held rows or writes (the run context wires beforeStatement() to the
//    connections), at the end of each step, and at the run's end (finish()). Rows of
//    one table reach the database in the order they were held.
//  - Each row's outcome is exactly the one a single insert would have had, and it
//    reaches the run's report the same way: written; refused by its key (and then,
//    when the row asks for it, its amount added to the stored row of the same key, as
//    the summing rule does); or refused for another reason with the database's own
//    message, in the report's list at the row's place.
//  - A batch goes as one EXECUTE BLOCK whose per-row handlers tell a key refusal from
//    any other. A key refusal is a repeated key when a row with one of the table's
//    unique keys of the row is visible to the run (committed, or the run's own); one
//    that no visible row explains is another connection's uncommitted row, and ends the
//    block like any other refusal. A row refused for another reason stops the block there: that row goes
//    again on its own to get the database's exact message; the rows after it stay held
//    and fill the next block with the rows held next (at a flush they go at once).
//    A batch the database refuses as a whole goes row by row; one it will not prepare
//    (its limits on a statement's tables and message size) halves the rows per block
//    of that table from then on. Going on its own, a row takes the path of a single
//    insert (tryInsert), which stops the run on a failure that is not a row refusal.
//  - A row holding a text longer than its column (trailing blanks apart) goes on its own
//    at once, ahead of the rows held before it: the database refuses such a value
//    before the row meets the table's other rows, so its outcome does not depend on
//    them, and in a block it would end the block.
//  - A short remainder (a flush) goes in blocks of powers of two, so that an insert's
//    blocks take a few prepared shapes.
//  - With one row per batch every row goes on its own at once (the per-statement path).
//
// Stops: the rows keep the run's order. The rows sent one by one (an engine in this
// process) stop the run at a row whose own insert raises more than a refusal: the
// summing of a key refusal that fails (an arithmetic overflow), a look-up the row
// makes on a key refusal, an insert the database will not prepare. Every row attempted
// before it was written, nothing after it. Held rows give the same:
//  - Only a row that sums on a key refusal can raise such a failure once held: a row
//    with a look-up on refusal, or of an insert the database would not prepare, goes on
//    its own at once after every row held before it, and a write that is not held
//    (any statement but a SELECT, on either connection) runs after every held row.
//  - No row goes ahead of an earlier held row of another table that can raise one: a
//    full batch of a table goes only as far as the first such row of the other tables;
//    the rest waits for them. A flush sends in that order too.
//  - When a held row's failure surfaces, at place P, the rows held before P (any table)
//    go, those after P are dropped, and the report forgets what it counted after P (the
//    rows the per-statement path would never have attempted). The failure is then
//    thrown where it surfaced when that is a point where the per-statement path could
//    have raised it too: hold(), flush(), a write's statement. At a read's statement
//    (a look-up the generators may catch and go on from) it waits: the read runs, and
//    the next hold(), flush() or write throws it; finish() hands it to the end of the
//    run when nothing threw it before.
//  - After a stop hold() and flush() throw it again: a generator that caught it goes
//    no further. A failure of the machine (db::MachineFailure) drops every held row and
//    passes at once: the run keeps nothing.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace db {
class Statement;
}

#include "sim_rows/sim_writes.h"

namespace gen {

// What a refusal by the key adds to the row already stored under that key.
struct SummingRule {
  std::string valueColumn;      // the stored amount (VLITEMREMU)
  std::string amountParameter;  // the insert's parameter holding the row's amount (a number)
  std::string keyConditions;    // a WHERE text over the insert's own parameter names
};

// An insert whose rows may be held: its table, its text with named parameters, and
// what a key refusal does beyond being counted. Lives as long as the run.
struct HeldInsert {
  std::string table;
  std::string sql;
  std::optional<SummingRule> summing;
};

// One row of a held insert. Values by the insert's parameter names.
struct HeldRow {
  using Value = std::variant<std::monostate, std::string, double, std::int64_t>;

  const HeldInsert* insert = nullptr;
  std::vector<std::pair<std::string, Value>> values;
  std::string subject;    // the agent or item, for the report
  bool sumOnKey = false;  // on a key refusal apply the insert's summing rule
  // When set, decides sumOnKey only if the key is refused (a look-up the rules make
  // only then, and that may fail): the row then goes on its own, after the rows held
  // before it.
  std::function<bool()> sumOnKeyIfRefused;
  std::function<void()> onWritten;  // called once the row is stored

  void setText(std::string name, std::string value);  // refuses text the layer cannot pass
  void setDouble(std::string name, double value) { values.emplace_back(std::move(name), value); }
  void setInteger(std::string name, std::int64_t value) { values.emplace_back(std::move(name), value); }
};

class HeldInserts {
 public:
  static constexpr int kDefaultRowsPerBatch = 64;

  // run: the connection, statements, report and catalogue the rows are written with.
  explicit HeldInserts(SimWrites& run) : run_(run) {}
  HeldInserts(const HeldInserts&) = delete;
  HeldInserts& operator=(const HeldInserts&) = delete;

  // 1: every row goes on its own as it is held. Flushes what is held first.
  void setRowsPerBatch(int rows);
  int rowsPerBatch() const { return rowsPerBatch_; }

  // Holds the row, or sends it at once (see the contract). Throws a row's failure that
  // stopped the run (this row's or an earlier one's), or the machine's.
  void hold(HeldRow row);
  // Sends every held row. Throws as hold() does.
  void flush();
  // Before a statement of the run's connections runs (words: its words, upper case, the
  // first its kind): a write goes after every held row, a read after the held rows of
  // the tables it names. A row's failure met for a read waits (see the contract).
  void beforeStatement(const std::vector<std::string>& words);
  // At the end of the run, before its commit: sends every held row and clears the stop.
  // Returns a row's failure that stopped the run and was never thrown to it (null when
  // none); throws only the machine's failure.
  std::exception_ptr finish();
  // A held row's failure stopped the run (thrown or waiting): the run is ending.
  bool stopped() const { return stop_.has_value(); }
  // How the rows went so far: in blocks (and how many blocks), or on their own.
  struct Traffic {
    long blocks = 0;
    long rowsInBlocks = 0;
    long rowsAlone = 0;
  };
  const Traffic& traffic() const { return traffic_; }

  // Forgets the held rows without sending them, and any stop (the run's connections are
  // gone).
  void drop() {
    queues_.clear();
    blocks_.clear();
    facts_.clear();
    stop_.reset();
  }

 private:
  struct Queued {
    HeldRow row;
    long place = 0;
  };
  // A row's failure that stopped the run: the row's place, and whether the run was told.
  struct Stop {
    std::exception_ptr failure;
    long place = 0;
    bool thrown = false;
  };
  // Runs a sending step. A row's failure stops the run at that row (stopAt) and is
  // thrown unless `wait`; the machine's failure forgets every held row and passes.
  void guarded(const std::function<void()>& step, bool wait);
  // The run stopped at the row of `place`: what was held before it goes, the rest is
  // dropped, the report forgets what came after it.
  void stopAt(long place, std::exception_ptr failure);
  [[noreturn]] void throwStop();
  // Holds the row or sends it (hold() without its guard).
  void holdOrSend(Queued q);
  // Every held row goes, none ahead of an earlier row that can stop the run.
  void sendAll();
  // The rows of a table placed before the first row of another table that can stop the
  // run: whole blocks of them (WholeBlocks, what is left stays held) or all (Everything).
  enum class Sending { Everything, WholeBlocks };
  void sendTable(const std::string& table, Sending sending);
  // The place of the first held row of another table than `table` that can stop the run.
  long horizon(const std::string& table) const;
  // Tells the report the place before which no stop can come any more.
  void settle();
  // Everything: every row goes. WholeBlocks: only rows that fill a block go (or rows
  // that go on their own); the rest is given back, in order, to be held again.
  std::vector<Queued> send(std::vector<Queued> rows, Sending sending);
  // What became of a block: sent (and how many of its rows have their outcome), not
  // prepared by the database at that size, or refused as a whole (nothing stayed).
  struct BlockResult {
    enum Kind { Sent, Unpreparable, Refused } kind;
    std::size_t done = 0;
  };
  BlockResult sendBlock(const std::vector<Queued>& rows, std::size_t from, std::size_t count);
  void sendOne(const Queued& q);
  // What the database told of an insert when it prepared it, once per insert: whether
  // it prepared it, and the width of each text column it writes, by parameter name.
  struct InsertFacts {
    bool prepared = false;
    std::vector<std::pair<std::string, unsigned>> textWidths;
  };
  const InsertFacts& factsOf(const HeldInsert& insert);
  // Whether a text of the row is longer than the column its insert writes it to.
  bool holdsTextTooLong(const HeldRow& row);
  void sumIntoStoredRow(const Queued& q);

  // What the blocks need of an insert, worked out once: its distinct parameter names,
  // the longest text each has carried (the declared length only grows, so that the
  // block's text, and its prepared statement, rarely change), and its text and key
  // conditions in positional form.
  struct Shape {
    std::vector<std::string> names;
    std::vector<std::size_t> longest;
    std::vector<bool> sameSoFar;  // the same in every row of every block so far: sent once per block
    std::string insertPositional, keyPositional, visiblePositional;
    std::vector<std::string> insertNames, keyNames, visibleNames;  // one per position
    std::vector<std::vector<std::string>> blockNames;  // by row: "R<row>_" + name
  };
  Shape& shapeOf(const HeldInsert& insert);
  // shared: by name, whether the block takes the value once for every row (empty: none).
  std::string blockText(const std::vector<Queued>& rows, std::size_t from, std::size_t count,
                        const std::vector<std::vector<const HeldRow::Value*>>& values, const std::vector<bool>& shared);

  SimWrites& run_;
  int rowsPerBatch_ = kDefaultRowsPerBatch;
  bool flushing_ = false;
  long sendingPlace_ = 0;  // the place of the row being held or sent (a block's first)
  std::optional<Stop> stop_;
  Traffic traffic_;
  std::map<std::string, std::vector<Queued>> queues_;  // by table
  std::map<std::string, std::size_t> caps_;            // by table: rows per block, when fewer than rowsPerBatch_
  std::map<const HeldInsert*, Shape> shapes_;
  std::map<const HeldInsert*, InsertFacts> facts_;
  std::map<std::string, db::Statement*> blocks_;  // prepared blocks (the run's statements) by signature
  std::set<std::string> unpreparable_;            // signatures the database would not prepare
};

}  // namespace gen
