#include "generation_run.h"

#include "cds_reader.h"
#include "routines.h"
#include "run_context.h"
#include "stored_month.h"
#include "text.h"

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

}  // namespace

std::string extraSuffix(const std::string& monthTag, char typeLetter, int digit) {
  return std::string(1, monthLetter(monthTag)) + typeLetter + static_cast<char>('0' + digit);
}

void prepareGeneration(RunContext& ctx, const std::string& /*year*/, const std::string& /*month*/,
                       const std::string& suffix) {
  Lookups& l = ctx.lookups;
  l.cboCargo = loadSet(ctx, "Select codigo, cbo_sim, tcmdados, horatrab from " + tableName("rvq005", suffix));
  l.pensionistas = loadSet(ctx, "SELECT MATRICULA, NOMEDEP, OBS FROM RVQD9912 WHERE (OBS <> \"\")");
  l.nivel = loadSet(ctx, "SELECT * FROM " + tableName("RVQW9937", suffix));
  l.caracter = loadSet(ctx, "SELECT * FROM " + tableName("CFG_VINC", suffix) + " WHERE (STATUS_SIM = 'S')");
  l.table220.reset();
  const std::string file220 = ctx.accountingFile(".220");
  if (ctx.args().accountingLink() == "1" && ctx.files().isFile(file220))
    l.table220 = MemoryTable::fromDataset(cds::readFile(ctx.files().drives().resolve(file220)));
  l.pesqEvento = loadSet(ctx, "SELECT * FROM " + tableName("RVQ010", suffix) + " WHERE (STATUS = \"1\")");
  l.retIncVinculo = loadSet(ctx, "SELECT ID_VINCULO, TPINCIDENCIA FROM " + tableName("CFG_VINC", suffix));
}

void cleanUpAdvanceRows(RunContext& ctx) {
  const std::string am = text::quoted(ctx.args().am());
  db::Statement select(ctx.sim(), "select * from SIMAF where AM = " + am + " and TPFOPAGAME = 'AD' order by AM");
  bool any = false, budgetRow = false;
  for (select.open(); select.next();) {
    any = true;
    if (select.asText("CLASSIITEM") == "O") budgetRow = true;
  }
  if (any && !budgetRow) ctx.sim().execute("delete from SIMAF where AM = " + am + " and TPFOPAGAME = 'AD'");
}

bool settleStoredMonth(RunContext& ctx) {
  const StoredMonth stored = countStoredMonth(ctx);
  MonthChoice choice = MonthChoice::Add;
  if (ctx.replaceMonth) {
    choice = MonthChoice::Replace;
  } else if (stored.total() > 0) {
    std::size_t asked = ctx.ui().ask(storedMonthWarning(stored), kWarningCaption, monthChoices(),
                                     static_cast<std::size_t>(MonthChoice::Add));
    choice = asked < monthChoices().size() ? static_cast<MonthChoice>(asked) : MonthChoice::Cancel;
  }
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

RunOutcome runGeneration(RunContext& ctx, Generators& generators) {
  RunOutcome outcome = RunOutcome::Completed;
  try {
    const Arguments& a = ctx.args();
    if (!settleStoredMonth(ctx)) {
      ctx.commitAll();  // nothing was written
      return RunOutcome::Stopped;
    }
    prepareGeneration(ctx, a.compYear(), a.compMonth(), a.monthTag());
    generators.generateAgents(ctx, a.compYear(), a.compMonth(), a.monthTag());
    generators.generateItems(ctx, a.compYear(), a.compMonth(), a.monthTag());
    for (const ExtraType& type : kExtraTypes)
      for (int i = 1; i <= 9; ++i) {
        std::string suffix = extraSuffix(a.monthTag(), type.letter, i);
        if (tableExists(ctx, "RVQ010" + suffix)) generators.generateItems(ctx, a.compYear(), a.compMonth(), suffix);
      }
    generators.generatePayrollItems(ctx, a.compYear(), a.compMonth(), a.monthTag(), "0", a.monthTag());
    for (const ExtraType& type : kExtraTypes)
      for (int i = 1; i <= 9; ++i) {
        std::string suffix = extraSuffix(a.monthTag(), type.letter, i);
        if (tableExists(ctx, "RVQDXX02" + suffix))
          generators.generatePayrollItems(ctx, a.compYear(), a.compMonth(), a.monthTag(), type.kind, suffix);
      }
    cleanUpAdvanceRows(ctx);
    generators.generatePayrollTotals(ctx, a.compYear(), a.compMonth(), a.monthTag());
  } catch (const RunStopped&) {
    outcome = RunOutcome::Stopped;
  } catch (const std::exception& e) {
    outcome = RunOutcome::Stopped;
    ctx.ui().showError(e.what());
  }
  try {
    ctx.commitAll();
  } catch (const std::exception& e) {
    ctx.ui().showError(e.what());
    outcome = RunOutcome::Stopped;
  }
  return outcome;
}

}  // namespace gen
