/*
 * Runs the window's start-up in a fixed order: connect, then, only when the payroll connection is
 * up, derive the accounting folder and read the client's name, then load the month's bond query.
 * Each caught error is shown in one message box with the program caption. A busy body ends the
 * start-up at once whatever the policy, and a failed client read skips the bond query. The result
 * is true only when the database ended up on and the bond query loaded.
 */
#include "run/startup.h"

#include "paths/database_path.h"
#include "paths/path_text.h"
#include "run/run_context.h"
#include "text/text.h"

namespace gen {

// Example in mode "1": "server:C:\ZANTRO\RVQ\CE1159\PM01\2024\11590124.FDB" is cut at its first
// "RVQ" and becomes "L:\RVQ\CE1159\PM01\2024\11590124.FDB", whose folder is
// "L:\RVQ\CE1159\PM01\2024\".
std::string accountingFolder(std::string_view databasePath, std::string_view pathMode) {
  std::string path;
  if (pathMode == "0") {
    std::size_t c = databasePath.find("C:");
    path = c == std::string_view::npos ? paths::dropServerPrefix(databasePath) : std::string(databasePath.substr(c));
  } else {
    std::size_t r = databasePath.find("RVQ");
    path = "L:\\" + std::string(r == std::string_view::npos ? databasePath : databasePath.substr(r));
  }
  return paths::splitPath(path);
}

void openBondQuery(RunContext& ctx) {
  db::Statement st(ctx.payroll(), "SELECT * \n FROM " + tableName("cfg_vinc", ctx.args().monthTag()) + " ");
  ctx.monthBonds() = MemoryTable::load(st);
}

bool startUp(RunContext& ctx, StartUpFailure onFailure) {
  auto show = [&](const std::exception& e) { ctx.ui().showMessage(e.what(), kProgramCaption, Icon::None); };
  try {
    ctx.connect();
  } catch (const BodyBusy& e) {
    show(e);  // another run holds the body: nothing more of it is read now
    ctx.setDatabaseOn(false);
    return false;
  } catch (const std::exception& e) {
    show(e);
    if (onFailure == StartUpFailure::Stop) return false;
  }
  if (ctx.payrollConnected()) {
    ctx.setDatabaseOn(true);
    ctx.setAccountingFiles(accountingFolder(ctx.args().databasePath(), ctx.args().pathMode()), ctx.args().keyFileSIM());
    try {
      db::Statement client(ctx.payroll(), "SELECT DESCRICAO, CONSORCIO FROM RVQ003");
      if (client.openFirst()) {
        ctx.setClientName(client.asText("DESCRICAO"));
      }
    } catch (const std::exception& e) {
      show(e);
      return false;  // the rest of the start-up, the bond query included, is skipped
    }
  } else {
    ctx.setDatabaseOn(false);
  }
  try {
    openBondQuery(ctx);
  } catch (const std::exception& e) {
    show(e);
    return false;
  }
  return ctx.databaseOn();
}

}  // namespace gen
