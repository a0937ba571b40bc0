/*
 * Stores the run journal and reads it back. Each enum value indexes one row of a code table that
 * gives both the code stored in the table and the text shown to the operator. ensureRunJournal
 * creates the table, addJournalEntry numbers an entry and inserts it, and readJournal decodes a
 * competence's rows in id order. storedMonthRuns then walks those rows back from the newest to
 * find the runs whose rows make up the stored month.
 */
#include "run/run_journal.h"

#include <ctime>

#include "fb/catalogue.h"
#include "fb/connection.h"
#include "fb/error.h"
#include "fb/statement.h"
#include "fb/row_fault.h"
#include "text/text.h"

namespace gen {

namespace {

constexpr std::size_t kMessageWidth = 1000;

struct Coded {
  const char* code;
  const char* text;
};
// The rows must stay in the enums' order: a value's index is its row, both for the lookups below
// and for fromCode's cast back.
constexpr Coded kOutcomes[] = {{"CONCLUIDA", "concluída"},
                               {"INTERROMPIDA", "interrompida"},
                               {"FALHA", "interrompida por uma falha do computador ou da conexão"}};
constexpr Coded kActions[] = {{"PRIMEIRA", "primeira geração do mês"},
                              {"SOMADA", "somada às linhas já gravadas"},
                              {"SUBSTITUIDA", "substituiu as linhas já gravadas"}};

// Searches the table row by row and returns the matching row's index as the enum; a code matching
// no row throws db::Error naming the field and the code as read.
template <typename Enum, std::size_t N>
Enum fromCode(const Coded (&table)[N], const std::string& code, const char* what) {
  for (std::size_t i = 0; i < N; ++i)
    if (code == table[i].code) return static_cast<Enum>(i);
  throw db::Error(std::string("Registro de execuções: ") + what + " desconhecido: \"" + text::forDisplay(code) + "\"");
}

// A message's first kMessageWidth bytes, cut at a whole character of the code page.
std::string storedMessage(const std::string& utf8) {
  // Windows-1252 has one byte per character, so converting before cutting makes any cut fall
  // between whole characters and keeps the bytes within the VARCHAR(kMessageWidth) column.
  std::string bytes = text::utf8ToCp1252(utf8);
  if (bytes.size() > kMessageWidth) bytes.resize(kMessageWidth);
  return bytes;
}

}  // namespace

std::string journalOutcomeCode(JournalOutcome outcome) { return kOutcomes[static_cast<int>(outcome)].code; }
std::string journalActionCode(JournalAction action) { return kActions[static_cast<int>(action)].code; }
std::string journalOutcomeText(JournalOutcome outcome) { return kOutcomes[static_cast<int>(outcome)].text; }
std::string journalActionText(JournalAction action) { return kActions[static_cast<int>(action)].text; }

db::DateTime localNow() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &t);  // the same, with Windows' order of arguments
#else
  localtime_r(&t, &local);
#endif
  db::DateTime now;
  // std::tm counts years from 1900 and months from 0, so both are shifted to the calendar's
  // values.
  now.year = local.tm_year + 1900;
  now.month = local.tm_mon + 1;
  now.day = local.tm_mday;
  now.hour = local.tm_hour;
  now.minute = local.tm_min;
  now.second = local.tm_sec;
  return now;
}

void ensureRunJournal(db::Connection& c) {
  if (db::tableExists(c, kRunJournalTable)) return;
  db::handleRowFault<db::Error>([&] {
    c.execute(std::string("CREATE TABLE ") + kRunJournalTable +
              " (ID INTEGER NOT NULL PRIMARY KEY, AM VARCHAR(6) NOT NULL, INICIO TIMESTAMP, FIM TIMESTAMP,"
              " RESULTADO VARCHAR(12) NOT NULL, ACAO VARCHAR(12) NOT NULL, MANTIDA CHAR(1) NOT NULL,"
              " GRAVADAS INTEGER, SOMADAS INTEGER, MENSAGEM VARCHAR(" +
              std::to_string(kMessageWidth) + "))");
  }, [&](const db::Error&) {
    if (!db::tableExists(c, kRunJournalTable)) throw;  // else another run created it meanwhile
  });
}

void addJournalEntry(db::Connection& c, JournalEntry e) {
  // COALESCE makes the first entry of an empty table get id 1; otherwise each entry gets one more
  // than the largest id stored.
  db::Statement next(c, std::string("SELECT COALESCE(MAX(ID), 0) + 1 FROM ") + kRunJournalTable);
  next.openFirst();
  e.id = static_cast<long>(next.asInteger(0));
  next.close();
  db::Statement insert(c, std::string("INSERT INTO ") + kRunJournalTable +
                              " (ID, AM, INICIO, FIM, RESULTADO, ACAO, MANTIDA, GRAVADAS, SOMADAS, MENSAGEM)"
                              " VALUES (:ID, :AM, :INICIO, :FIM, :RESULTADO, :ACAO, :MANTIDA, :GRAVADAS, :SOMADAS,"
                              " :MENSAGEM)");
  insert.setInteger("ID", e.id);
  insert.setText("AM", e.am);
  insert.setDate("INICIO", e.started);
  insert.setDate("FIM", e.ended);
  insert.setText("RESULTADO", journalOutcomeCode(e.outcome));
  insert.setText("ACAO", journalActionCode(e.action));
  // readJournal reads only "S" back as kept; any other value means not kept.
  insert.setText("MANTIDA", e.kept ? "S" : "N");
  insert.setInteger("GRAVADAS", e.written);
  insert.setInteger("SOMADAS", e.summed);
  // A completed run's empty message is stored as NULL rather than as an empty text.
  if (e.message.empty())
    insert.setNull("MENSAGEM");
  else
    insert.setText("MENSAGEM", storedMessage(e.message));
  insert.execute();
}

std::vector<JournalEntry> readJournal(db::Connection& c, const std::string& am) {
  std::vector<JournalEntry> entries;
  if (!db::tableExists(c, kRunJournalTable)) return entries;
  db::Statement st(c, std::string("SELECT ID, AM, INICIO, FIM, RESULTADO, ACAO, MANTIDA, GRAVADAS, SOMADAS, MENSAGEM"
                                  " FROM ") +
                          kRunJournalTable + " WHERE AM = :AM ORDER BY ID");
  st.setText("AM", am);
  for (st.open(); st.next();) {
    JournalEntry e;
    e.id = static_cast<long>(st.asInteger(0));
    // Every text column is trimmed on the right before it is compared or kept.
    e.am = text::trimRight(st.asText(1));
    // A NULL start or end becomes a default DateTime instead of failing the read.
    e.started = st.asDate(2).value_or(db::DateTime{});
    e.ended = st.asDate(3).value_or(db::DateTime{});
    // An unknown code throws, so one bad row fails the whole read.
    e.outcome = fromCode<JournalOutcome>(kOutcomes, text::trimRight(st.asText(4)), "resultado");
    e.action = fromCode<JournalAction>(kActions, text::trimRight(st.asText(5)), "ação");
    e.kept = text::trimRight(st.asText(6)) == "S";
    e.written = static_cast<long>(st.asInteger(7));
    e.summed = static_cast<long>(st.asInteger(8));
    e.message = text::cp1252ToUtf8(text::trimRight(st.asText(9)));
    entries.push_back(std::move(e));
  }
  return entries;
}

std::vector<JournalEntry> storedMonthRuns(const std::vector<JournalEntry>& journal) {
  std::vector<JournalEntry> runs;
  // Walks from the newest entry back, skips the entries that kept nothing and puts each kept one
  // at the front so the result stays oldest first. It stops at the first kept run that began or
  // replaced the month. Example: kept First, kept Added, unkept Replaced, kept Added gives First,
  // Added, Added.
  for (auto it = journal.rbegin(); it != journal.rend(); ++it) {
    if (!it->kept) continue;
    runs.insert(runs.begin(), *it);
    if (it->action != JournalAction::Added) break;
  }
  return runs;
}

}  // namespace gen
