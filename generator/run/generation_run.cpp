#include "run/generation_run.h"

#include "accounting_files/cds_reader.h"
#include "fb/error.h"
#include "run/month_dates.h"
#include "fb/catalogue.h"
#include "run/run_context.h"
#include "run/run_journal.h"
#include "run/stored_month.h"
#include "text/text.h"

namespace gen {

namespace {

MemoryTable loadSet(RunContext& ctx, const std::string& sql) {
  db::Statement st(ctx.payroll(), sql);
  return MemoryTable::load(st);
}

struct ExtraType {
  char letter;
  const char* kind;
};
constexpr ExtraType kExtraTypes[] = {{'Y', "1"}, {'Z', "1"}, {'C', "2"}};

// The rows the report counts as written and as summed, for the journal.
void countKept(const RunReport& report, JournalEntry& entry) {
  entry.written = entry.summed = 0;
  for (const auto& [table, counts] : report.counts()) {
    entry.written += counts.written;
    entry.summed += counts.summed;
  }
}

// The journal's row of a run of which nothing was kept, on its own after the rollback.
// Best effort: the connection may have gone with the failure that stopped the run, and
// then the database keeps nothing of the run either.
void journalAlone(RunContext& ctx, JournalEntry entry) noexcept {
  entry.kept = false;
  entry.written = entry.summed = 0;
  entry.ended = localNow();
  try {
    ensureRunJournal(ctx.sim());
    addJournalEntry(ctx.sim(), entry);
    ctx.sim().commit();
  } catch (const std::exception&) {
    ctx.rollbackAll();
  }
}

const char* const kStoredMonthKept =
    " As linhas já gravadas da competência e as marcas dos benefícios foram mantidas como estavam.";

// Stops the run on a failure of the machine or the connection: the message names what
// failed, and the report counts nothing as written, since nothing of the run is kept.
RunOutcome stopOnMachineFailure(RunContext& ctx, JournalEntry* entry, const std::string& kind,
                                const std::string& databaseMessage) {
  const bool replacing = entry && entry->action == JournalAction::Replaced;
  const std::string message = "Geração interrompida: " + kind +
                              ". Nada do que esta geração gravou foi mantido: corrija a causa e gere o mês novamente." +
                              (replacing ? kStoredMonthKept : "") + " Mensagem do banco de dados: " + databaseMessage;
  ctx.rollbackAll();
  ctx.ui().showError(message);
  ctx.report().nothingKept(message);
  if (entry) {
    entry->outcome = JournalOutcome::MachineFailure;
    entry->message = message;
    journalAlone(ctx, *entry);
  }
  return RunOutcome::Stopped;
}

// A replacement that stopped is undone as a whole: the stored month stays as it was.
RunOutcome undoReplacement(RunContext& ctx, JournalEntry& entry, const std::string& cause) {
  ctx.rollbackAll();
  const std::string message = "A substituição da competência " + text::cp1252ToUtf8(entry.am) +
                              " foi interrompida: nada desta geração foi gravado." + kStoredMonthKept +
                              " Corrija a causa e substitua o mês de novo.";
  ctx.ui().showMessage(message, kWarningCaption, Icon::Warning);
  ctx.report().nothingKept(message);
  entry.outcome = JournalOutcome::Stopped;
  entry.message = cause.empty() ? message : cause;
  journalAlone(ctx, entry);
  return RunOutcome::Stopped;
}

}  // namespace

std::string extraSuffix(const std::string& monthTag, char typeLetter, int digit) {
  return std::string(1, monthLetter(monthTag)) + typeLetter + static_cast<char>('0' + digit);
}

void prepareGeneration(RunContext& ctx, const std::string& /*year*/, const std::string& /*month*/,
                       const std::string& suffix) {
  Lookups& l = ctx.lookups();
  l.cboCargo = loadSet(ctx, "Select codigo, cbo_sim, tcmdados, horatrab from " + tableName("rvq005", suffix));
  l.pensionistas = loadSet(ctx, "SELECT MATRICULA, NOMEDEP, OBS FROM RVQD9912 WHERE (OBS <> \"\")");
  l.nivel = loadSet(ctx, "SELECT * FROM " + tableName("RVQW9937", suffix));
  l.caracter = loadSet(ctx, "SELECT * FROM " + tableName("CFG_VINC", suffix) + " WHERE (STATUS_SIM = 'S')");
  l.table220.reset();
  // Something in place of an accounting file that is not a readable file stops the run
  // here, before any row is written, naming the file.
  ctx.files().hasReadableFile(ctx.accountingFile(".100"));
  ctx.files().hasReadableFile(ctx.accountingFile(".240"));
  const std::string file220 = ctx.accountingFile(".220");
  if (ctx.args().accountingLink() == "1" && ctx.files().hasReadableFile(file220))
    l.table220 = MemoryTable::fromDataset(cds::readFile(ctx.files().drives().resolve(file220)));
  l.pesqEvento = loadSet(ctx, "SELECT * FROM " + tableName("RVQ010", suffix) + " WHERE (STATUS = \"1\")");
  l.retIncVinculo = loadSet(ctx, "SELECT ID_VINCULO, TPINCIDENCIA FROM " + tableName("CFG_VINC", suffix));
}

void cleanUpAdvanceRows(RunContext& ctx) {
  const std::string am = text::quoted(ctx.args().competence().am());
  db::Statement select(ctx.sim(), "select * from SIMAF where AM = " + am + " and TPFOPAGAME = 'AD' order by AM");
  bool any = false, budgetRow = false;
  // The search ends at the first budget row: the rows after it cannot change the outcome.
  for (select.open(); !budgetRow && select.next();) {
    any = true;
    budgetRow = select.asText("CLASSIITEM") == "O";
  }
  if (any && !budgetRow) ctx.sim().execute("delete from SIMAF where AM = " + am + " and TPFOPAGAME = 'AD'");
}

MonthStart settleStoredMonth(RunContext& ctx) {
  const StoredMonth stored = countStoredMonth(ctx);
  const bool any = stored.total() > 0;
  MonthStart start = any ? MonthStart::Add : MonthStart::First;
  switch (ctx.storedMonthPolicy()) {
    case StoredMonthPolicy::Replace:
      start = MonthStart::Replace;
      break;
    case StoredMonthPolicy::Add:
      break;
    case StoredMonthPolicy::Refuse:
      if (any) start = MonthStart::Refused;
      break;
    case StoredMonthPolicy::Ask:
      if (any) {
        // Without an operator nothing is written: adding unasked would double the month.
        const std::size_t asked = ctx.ui().ask(storedMonthWarning(stored), kWarningCaption, monthChoices(),
                                               static_cast<std::size_t>(MonthChoice::Cancel));
        const MonthChoice choice = asked < monthChoices().size() ? static_cast<MonthChoice>(asked) : MonthChoice::Cancel;
        start = choice == MonthChoice::Replace ? MonthStart::Replace
                : choice == MonthChoice::Add   ? MonthStart::Add
                                               : MonthStart::Cancel;
      }
      break;
  }
  const char* action = start == MonthStart::Replace ? "replaced"
                       : start == MonthStart::Cancel ? "cancelled"
                       : start == MonthStart::Refused ? "refused"
                       : any                          ? "added"
                                                      : "none";
  ctx.report().storedMonth(stored.rows, action);
  if (start == MonthStart::Refused) ctx.ui().showMessage(storedMonthRefusal(stored), kWarningCaption, Icon::Warning);
  if (start == MonthStart::Replace && any)
    ctx.ui().showMessage("As linhas já gravadas da competência " + text::cp1252ToUtf8(stored.am) +
                             " serão substituídas pelas desta geração.",
                         kWarningCaption, Icon::Information);
  return start;
}

RunOutcome runGeneration(RunContext& ctx, Generators& generators) {
  ctx.concessionKeys().reset();  // what an earlier run of this context read may be gone (a month replaced)
  JournalEntry entry;
  entry.am = ctx.args().competence().am();
  entry.started = localNow();
  MonthStart start = MonthStart::Cancel;
  bool stopped = false;
  std::string cause;  // the stop's message, when it is not the generator's own
  try {
    const Arguments& a = ctx.args();
    start = settleStoredMonth(ctx);
    if (start == MonthStart::Cancel || start == MonthStart::Refused) {
      ctx.commitAll();  // nothing was written
      return start == MonthStart::Refused ? RunOutcome::MonthAlreadyStored : RunOutcome::Stopped;
    }
    entry.action = start == MonthStart::Replace ? JournalAction::Replaced
                   : start == MonthStart::Add   ? JournalAction::Added
                                                : JournalAction::First;
    ensureRunJournal(ctx.sim());
    // Everything that can be checked before a row is deleted is: the lookup sets and
    // the accounting files.
    prepareGeneration(ctx, a.compYear(), a.compMonth(), a.monthTag());
    if (start == MonthStart::Replace) replaceStoredMonth(ctx);
    generators.generateAgents(ctx, a.compYear(), a.compMonth(), a.monthTag());
    generators.generateItems(ctx, a.compYear(), a.compMonth(), a.monthTag());
    for (const ExtraType& type : kExtraTypes)
      for (int i = 1; i <= 9; ++i) {
        std::string suffix = extraSuffix(a.monthTag(), type.letter, i);
        if (db::tableExists(ctx.payroll(), "RVQ010" + suffix)) generators.generateItems(ctx, a.compYear(), a.compMonth(), suffix);
      }
    generators.generatePayrollItems(ctx, a.compYear(), a.compMonth(), a.monthTag(), "0", a.monthTag());
    for (const ExtraType& type : kExtraTypes)
      for (int i = 1; i <= 9; ++i) {
        std::string suffix = extraSuffix(a.monthTag(), type.letter, i);
        if (db::tableExists(ctx.payroll(), "RVQDXX02" + suffix))
          generators.generatePayrollItems(ctx, a.compYear(), a.compMonth(), a.monthTag(), type.kind, suffix);
      }
    cleanUpAdvanceRows(ctx);
    generators.generatePayrollTotals(ctx, a.compYear(), a.compMonth(), a.monthTag());
  } catch (const RunStopped&) {
    stopped = true;
  } catch (const db::MachineFailure& e) {
    // Nothing more is committed: what the run wrote is not kept.
    return stopOnMachineFailure(ctx, start == MonthStart::Cancel ? nullptr : &entry, e.machineFailureKind(), e.what());
  } catch (const std::exception& e) {
    stopped = true;
    cause = e.what();  // shown below, unless an earlier held row stopped the run first
  }
  JournalEntry* journal = start == MonthStart::Cancel ? nullptr : &entry;  // a failed count wrote nothing
  try {
    // The held rows reach the database and the report. A held row's own fault that the
    // run has not met yet stopped it at that row, before anything that came after it:
    // what was held before the row is sent, and the row's message is the stop's.
    if (const std::exception_ptr rowFault = ctx.heldInserts().finish()) {
      stopped = true;
      try {
        std::rethrow_exception(rowFault);
      } catch (const std::exception& e) {
        cause = e.what();
      } catch (...) {
        cause = "Geração interrompida por uma falha desconhecida.";
      }
    }
  } catch (const db::MachineFailure& e) {
    return stopOnMachineFailure(ctx, journal, e.machineFailureKind(), e.what());
  }
  if (!cause.empty()) ctx.ui().showError(cause);
  if (stopped && start == MonthStart::Replace) return undoReplacement(ctx, entry, cause);
  try {
    if (journal) {
      entry.outcome = stopped ? JournalOutcome::Stopped : JournalOutcome::Completed;
      entry.message = cause;
      entry.ended = localNow();
      countKept(ctx.report(), entry);
      addJournalEntry(ctx.sim(), entry);
    }
    ctx.commitAll();
  } catch (const StoppedAtHeldRow& e) {  // the held rows were finished above: only as a safeguard
    ctx.ui().showError(e.what());
    return RunOutcome::Stopped;
  } catch (const db::Error& e) {
    const std::string kind = e.machineFailureKind();
    return stopOnMachineFailure(ctx, journal, kind.empty() ? "a confirmação final no banco de dados falhou" : kind,
                                e.what());
  }
  return stopped ? RunOutcome::Stopped : RunOutcome::Completed;
}

}  // namespace gen
