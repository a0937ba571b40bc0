// The run journal: one row per run of a month that went as far as writing, kept in
// the body's database beside the run lock (TOVRANE_GERACAO). It says where the rows
// stored for a month came from: which runs, whether each completed or stopped, and
// whether it began the month, was added to it or replaced it. The month check reads
// it to tell a complete month from one left by a stopped run or by runs added together.
//
// A run's row is written in the run's own transaction, so that it is durable exactly
// when what the run kept is: with the run's rows at the end and at a stop that keeps
// them; alone, after the rollback, when nothing of the run is kept (a failure of the
// machine, a stopped replacement).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fb/datetime.h"

namespace db {
class Connection;
}

namespace gen {

// The journal table: created by the first run that writes, never by a mode that only reads.
inline constexpr const char* kRunJournalTable = "TOVRANE_EXECUCOES";

enum class JournalOutcome { Completed, Stopped, MachineFailure };
enum class JournalAction { First, Added, Replaced };

struct JournalEntry {
  long id = 0;           // in the order runs ended
  std::string am;        // the competence (year + month)
  db::DateTime started, ended;
  JournalOutcome outcome = JournalOutcome::Completed;
  JournalAction action = JournalAction::First;
  bool kept = true;      // its rows stay in the SIM tables (false: all of it was undone)
  long written = 0;      // rows written, as kept
  long summed = 0;       // rows summed into a stored row, as kept
  std::string message;   // why it stopped (as shown: UTF-8 or the database's 8-bit text; empty when it completed)
};

// The texts stored in the table and shown to the operator.
std::string journalOutcomeCode(JournalOutcome outcome);  // "CONCLUIDA", "INTERROMPIDA", "FALHA"
std::string journalActionCode(JournalAction action);     // "PRIMEIRA", "SOMADA", "SUBSTITUIDA"
std::string journalOutcomeText(JournalOutcome outcome);  // "concluída", "interrompida", ...
std::string journalActionText(JournalAction action);     // "primeira geração", "somada", "substituiu"

// The local clock as a database value.
db::DateTime localNow();

// Creates the journal table when it is missing (a structure change, committed on its own).
void ensureRunJournal(db::Connection& connection);

// Adds the entry (its id the next free one) in the connection's open transaction; the
// caller commits it. The table must exist.
void addJournalEntry(db::Connection& connection, JournalEntry entry);

// The competence's entries, oldest first; empty when the table does not exist (a body
// no run has written to since the journal was kept). Database errors propagate.
std::vector<JournalEntry> readJournal(db::Connection& connection, const std::string& am);

// The runs whose rows make up the stored month, oldest first: the runs that kept their
// rows, from the last one that began or replaced the month on. Empty when no kept run
// is journalled.
std::vector<JournalEntry> storedMonthRuns(const std::vector<JournalEntry>& journal);

}  // namespace gen
