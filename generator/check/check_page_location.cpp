/*
 * Names the check's page after the competence and writes it to the first folder that takes it. The
 * folders are the local database's own folder, then $HOME. Each write failure is kept, and the
 * last one is rethrown only after every folder has failed.
 */
#include "check/check_page_location.h"

#include <cstdlib>

#include "check/check_page.h"
#include "paths/database_path.h"
#include "run/run_context.h"

namespace gen::check {

std::string checkPageName(const CheckResult& result) { return "verificacao-SIM-" + result.competence + ".html"; }

std::filesystem::path saveCheckPage(const RunContext& ctx, const CheckResult& result) {
  std::vector<std::filesystem::path> folders;
  const std::string& database = ctx.args().databasePath();
  if (paths::isLocalDatabasePath(database)) {
    try {
      const std::string file = paths::splitServerPrefix(database).file;
      folders.push_back(std::filesystem::path(paths::databaseFileOnThisMachine(ctx.files().drives(), file)).parent_path());
    } catch (const std::exception&) {
      // not a file of this machine: the home folder only
    }
  }
  if (const char* home = std::getenv("HOME"); home && *home) folders.emplace_back(home);
  // Holds only the latest failure. With no folder at all (database not on this machine and no
  // HOME), the runtime_error below is thrown instead.
  std::exception_ptr last;
  for (const std::filesystem::path& folder : folders) {
    const std::filesystem::path page = folder / checkPageName(result);
    try {
      writeCheckPage(page, result);
      return page;
    } catch (const std::exception&) {
      last = std::current_exception();
    }
  }
  if (last) std::rethrow_exception(last);
  throw std::runtime_error("nenhuma pasta para a página da verificação / no folder for the check page");
}

}  // namespace gen::check
