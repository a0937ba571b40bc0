/*
 * Prepares the SIM tables before a payroll-item call. Each of the three run-time columns is added
 * to SIMAF, and then to SIMCR, only when the catalogue does not list it; the per-agent concession
 * switch is read from CONFIGSISTEMA.
 */
#include "records/af_cr/table_preparation.h"

#include "fb/catalogue.h"
#include "run/run_context.h"
#include "fb/statement.h"

namespace gen {

namespace {

struct RunTimeColumn {
  const char* name;
  const char* type;
};
constexpr RunTimeColumn kRunTimeColumns[] = {{"SECRETARIA", "VARCHAR(3)"}, {"SETOR", "VARCHAR(3)"}, {"VINCULO", "VARCHAR(2)"}};

void ensureColumns(RunContext& ctx, const char* table) {
  for (const RunTimeColumn& c : kRunTimeColumns)
    if (!db::columnExists(ctx.payroll(), table, c.name))
      ctx.payroll().execute(std::string("ALTER TABLE ") + table + " ADD " + c.name + " " + c.type);
}

}  // namespace

void ensureRunTimeColumns(RunContext& ctx) {
  ensureColumns(ctx, "SIMAF");
  ensureColumns(ctx, "SIMCR");
}

bool individualConcessionsEnabled(RunContext& ctx) {
  db::Statement st(ctx.payroll(), "SELECT CONCESSAO_IND FROM CONFIGSISTEMA");
  // A table with no row gives false.
  return st.openFirst() && st.asText("CONCESSAO_IND") == "T";
}

}  // namespace gen
