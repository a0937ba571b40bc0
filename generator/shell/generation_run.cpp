/*
 * Runs one generation over a context. settleStoredMonth first decides what happens to rows the
 * month already holds. prepareGeneration loads the lookup sets and checks the accounting files.
 * The generators then run for the main month and for each extra suffix whose table exists; after
 * them, the month's advance rows are cleaned up and the payroll totals written. All writes stay
 * uncommitted until the one commitAll at the end. A machine or connection failure rolls everything
 * back and marks the report as keeping nothing, while other failures still commit what was
 * written.
 */
#include "generation_run.h"

#include "cds_reader.h"
#include "error.h"
#include "routines.h"
#include "run_context.h"
#include "stored_month.h"
#include "text.h"

namespace gen {

namespace {

// Runs the query on the payroll connection and hands the open statement to MemoryTable::load; the
// statement is destroyed on return.
MemoryTable loadSet(RunContext& ctx, const std::string& sql) {
  db::Statement st(ctx.payroll(), sql);
  return MemoryTable::load(st);
}

struct ExtraType {
  char letter;
  const char* kind;
};
// Each letter names a family of extra tables, and kind is the payroll kind generatePayrollItems
// gets for that family, with 'Y' and 'Z' sharing "1".
constexpr ExtraType kExtraTypes[] = {{'Y', "1"}, {'Z', "1"}, {'C', "2"}};

// Stops the run on a failure of the machine or the connection: the message names what
// failed, and the report counts nothing as written, since nothing of the run is kept.
RunOutcome stopOnMachineFailure(RunContext& ctx, const std::string& kind, const std::string& databaseMessage) {
  const std::string message = "Geração interrompida: " + kind +
                              ". Nada do que esta geração gravou foi mantido: corrija a causa e gere o mês novamente. "
                              "Mensagem do banco de dados: " + databaseMessage;
  ctx.rollbackAll();
  ctx.ui().showError(message);
  ctx.report.nothingKept(message);
  return RunOutcome::Stopped;
}

}  // namespace

// Three characters: the tag's month letter, the type letter, then the digit as a character; type
// 'C' with digit 3 gives the month letter followed by "C3".
std::string extraSuffix(const std::string& monthTag, char typeLetter, int digit) {
  return std::string(1, monthLetter(monthTag)) + typeLetter + static_cast<char>('0' + digit);
}

void prepareGeneration(RunContext& ctx, const std::string& /*year*/, const std::string& /*month*/,
                       const std::string& suffix) {
  // Fills ctx.lookups in a fixed order; table220 is reset first, so a run without link "1" or
  // without a readable .220 file never keeps an earlier run's table.
  Lookups& l = ctx.lookups;
  l.cboCargo = loadSet(ctx, "Select codigo, cbo_sim, tcmdados, horatrab from " + tableName("rvq005", suffix));
  // The double-quoted literals here and below are strings, not identifiers, under SQL dialect 1,
  // which connectionLines sets.
  l.pensionistas = loadSet(ctx, "SELECT MATRICULA, NOMEDEP, OBS FROM RVQD9912 WHERE (OBS <> \"\")");
  l.nivel = loadSet(ctx, "SELECT * FROM " + tableName("RVQW9937", suffix));
  l.caracter = loadSet(ctx, "SELECT * FROM " + tableName("CFG_VINC", suffix) + " WHERE (STATUS_SIM = 'S')");
  l.table220.reset();
  // Something in place of an accounting file that is not a readable file stops the run
  // here, before any row is written, naming the file.
  ctx.files().hasReadableFile(ctx.accountingFile(".100"));
  ctx.files().hasReadableFile(ctx.accountingFile(".240"));
  const std::string file220 = ctx.accountingFile(".220");
  // Table 220 is read only with accounting link "1" and a readable .220 file, and its path is
  // resolved through the drive map.
  if (ctx.args().accountingLink() == "1" && ctx.files().hasReadableFile(file220))
    l.table220 = MemoryTable::fromDataset(cds::readFile(ctx.files().drives().resolve(file220)));
  l.pesqEvento = loadSet(ctx, "SELECT * FROM " + tableName("RVQ010", suffix) + " WHERE (STATUS = \"1\")");
  l.retIncVinculo = loadSet(ctx, "SELECT ID_VINCULO, TPINCIDENCIA FROM " + tableName("CFG_VINC", suffix));
}

// Deletes the month's advance ('AD') SIMAF rows unless one of them is a budget row (CLASSIITEM
// 'O'); with no advance rows nothing is deleted.
void cleanUpAdvanceRows(RunContext& ctx) {
  const std::string am = text::quoted(ctx.args().am());
  db::Statement select(ctx.sim(), "select * from SIMAF where AM = " + am + " and TPFOPAGAME = 'AD' order by AM");
  bool any = false, budgetRow = false;
  // The search ends at the first budget row: the rows after it cannot change the outcome.
  for (select.open(); !budgetRow && select.next();) {
    any = true;
    budgetRow = select.asText("CLASSIITEM") == "O";
  }
  if (any && !budgetRow) ctx.sim().execute("delete from SIMAF where AM = " + am + " and TPFOPAGAME = 'AD'");
}

// Returns false only on Cancel. Replace clears the stored rows through replaceStoredMonth before
// any generator writes, and only on a month that held rows is the operator told so.
bool settleStoredMonth(RunContext& ctx) {
  const StoredMonth stored = countStoredMonth(ctx);
  MonthChoice choice = MonthChoice::Add;
  if (ctx.replaceMonth) {
    choice = MonthChoice::Replace;
  } else if (stored.total() > 0) {
    // Add is the unattended choice, so a front end without an operator adds to the stored rows.
    std::size_t asked = ctx.ui().ask(storedMonthWarning(stored), kWarningCaption, monthChoices(),
                                     static_cast<std::size_t>(MonthChoice::Add));
    // An index outside the offered choices counts as Cancel.
    choice = asked < monthChoices().size() ? static_cast<MonthChoice>(asked) : MonthChoice::Cancel;
  }
  // No stored rows without the replace option gives "none". The replace option always gives
  // "replaced", even on an empty month, and replaceStoredMonth still runs then.
  const char* action = stored.total() == 0 && choice != MonthChoice::Replace ? "none"
                       : choice == MonthChoice::Replace                     ? "replaced"
                       : choice == MonthChoice::Add                         ? "added"
                                                                            : "cancelled";
  ctx.report.storedMonth(stored.rows, action);
  if (choice == MonthChoice::Cancel) return false;
  if (choice == MonthChoice::Replace) {
    replaceStoredMonth(ctx);
    if (stored.total() > 0)
      ctx.ui().showMessage("As linhas já gravadas da competência " + text::cp1252ToUtf8(stored.am) +
                               " serão substituídas pelas desta geração.",
                           kWarningCaption, Icon::Information);
  }
  return true;
}

// Every stop but a machine failure falls through to commitAll, so what was written before the stop
// is kept; only a machine failure returns before it.
RunOutcome runGeneration(RunContext& ctx, Generators& generators) {
  RunOutcome outcome = RunOutcome::Completed;
  ctx.concessionKeys.reset();  // what an earlier run of this context read may be gone (a month replaced)
  try {
    const Arguments& a = ctx.args();
    if (!settleStoredMonth(ctx)) {
      ctx.commitAll();  // nothing was written
      return RunOutcome::Stopped;
    }
    prepareGeneration(ctx, a.compYear(), a.compMonth(), a.monthTag());
    generators.generateAgents(ctx, a.compYear(), a.compMonth(), a.monthTag());
    generators.generateItems(ctx, a.compYear(), a.compMonth(), a.monthTag());
    // Each type tries the digits 1 to 9 as suffixes, and items are generated only for those whose
    // RVQ010 table exists.
    for (const ExtraType& type : kExtraTypes)
      for (int i = 1; i <= 9; ++i) {
        std::string suffix = extraSuffix(a.monthTag(), type.letter, i);
        if (tableExists(ctx, "RVQ010" + suffix)) generators.generateItems(ctx, a.compYear(), a.compMonth(), suffix);
      }
    // Payroll items run only after every item pass, the main month with kind "0" and then each
    // extra family with its own kind.
    generators.generatePayrollItems(ctx, a.compYear(), a.compMonth(), a.monthTag(), "0", a.monthTag());
    for (const ExtraType& type : kExtraTypes)
      for (int i = 1; i <= 9; ++i) {
        std::string suffix = extraSuffix(a.monthTag(), type.letter, i);
        if (tableExists(ctx, "RVQDXX02" + suffix))
          generators.generatePayrollItems(ctx, a.compYear(), a.compMonth(), a.monthTag(), type.kind, suffix);
      }
    // Runs after all payroll item passes and before the totals.
    cleanUpAdvanceRows(ctx);
    generators.generatePayrollTotals(ctx, a.compYear(), a.compMonth(), a.monthTag());
  } catch (const RunStopped&) {
    outcome = RunOutcome::Stopped;
  } catch (const db::MachineFailure& e) {
    // Nothing more is committed: what the run wrote is not kept.
    return stopOnMachineFailure(ctx, e.machineFailureKind(), e.what());
  } catch (const std::exception& e) {
    outcome = RunOutcome::Stopped;
    ctx.ui().showError(e.what());
  }
  try {
    // The run's only commit on this path, also reached after a stop.
    ctx.commitAll();
  } catch (const StoppedAtHeldRow& e) {  // a row's own fault: what was written before it is committed
    ctx.ui().showError(e.what());
    return RunOutcome::Stopped;
  } catch (const db::Error& e) {
    const std::string kind = e.machineFailureKind();
    // An error with no machine failure kind is named as the final commit's failure, and everything
    // is still rolled back.
    return stopOnMachineFailure(ctx, kind.empty() ? "a confirmação final no banco de dados falhou" : kind, e.what());
  }
  return outcome;
}

}  // namespace gen
