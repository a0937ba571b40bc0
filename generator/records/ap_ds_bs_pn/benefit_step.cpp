/*
 * Decides whether benefits are filed this month. When they are, it writes the BS and PN rows, then
 * marks the pending start and end statuses of BENEFICIO as filed with the competence.
 */
#include "records/ap_ds_bs_pn/benefit_step.h"

#include <stdexcept>

#include "records/ap_ds_bs_pn/benefit_rows.h"
#include "run/run_context.h"
#include "fb/statement.h"

namespace gen {

namespace {

// The competence goes in as a parameter where the statement's text puts it between
// double quotes.
const char* const kMarkStartFiled =
    "update BENEFICIO set STATUS_TRIB_INICIO = \"T\", AM_TRIB_INICIO = :AM  where STATUS_TRIB_INICIO = \"G\"";
const char* const kMarkEndFiled =
    "update BENEFICIO set STATUS_TRIB_FIM = \"T\", AM_TRIB_FIM = :AM where STATUS_TRIB_FIM = \"G\"";

void markFiled(RunContext& ctx, const char* sql) {
  db::Statement update(ctx.payroll(), sql);
  // AM is bound as a parameter, so the competence text never becomes part of the statement.
  update.setText("AM", ctx.args().competence().am());
  update.execute();
}

}  // namespace

void runBenefitStep(RunContext& ctx) {
  const Arguments& args = ctx.args();
  db::Statement client(ctx.payroll(), "select * from rvq003");
  // The client row is opened before the filing check but read only when benefits are filed.
  const bool hasClientRow = client.openFirst();
  const bool files = args.databasePath().find("PM01") != std::string::npos || args.benefitsFlag() == "1";
  if (!files) return;
  if (!hasClientRow)
    throw std::runtime_error("A tabela RVQ003 não tem registro: MES_INICIO_RPPS não pode ser lido.");
  const std::int64_t firstMonth = client.asInteger("MES_INICIO_RPPS");
  client.close();
  // Compares months only: a first month of 3 with competence month "02" skips the step, while 2
  // with "03" runs it.
  if (firstMonth > db::parseInteger(args.compMonth())) return;
  generateBenefits(ctx);
  generatePensioners(ctx);
  // Marking comes after both row steps because their selections look for status "G". Start is
  // marked before end, so a row with both statuses "G" gets both marked.
  markFiled(ctx, kMarkStartFiled);
  markFiled(ctx, kMarkEndFiled);
}

}  // namespace gen
