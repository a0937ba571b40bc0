/*
 * Runs the month check after a run and turns its outcome into one message for the operator,
 * optionally saving the check page. Every exception from the check or the saving is caught and
 * told in the message, so the caller never sees one.
 */
#include "check/after_run_check.h"

#include "check/check_page_location.h"
#include "check/month_check.h"
#include "run/run_context.h"
#include "text/text.h"

namespace gen::check {

AfterRunCheck checkAfterRun(RunContext& ctx, bool savePage) {
  AfterRunCheck out;
  try {
    out.result = checkMonth(ctx, ctx.report().refusals());
  } catch (const std::exception& e) {
    out.message = "Não foi possível verificar o mês gerado: " + text::forDisplay(e.what());
    return out;
  }
  const long problems = out.result->problems();
  // Only problems count here. A month with warnings alone returns with an empty message. The
  // wording follows the number: 1 gives "1 problema", 3 gives "3 problemas".
  if (problems == 0) return out;
  out.message = "A verificação do mês encontrou " + std::to_string(problems) +
                (problems == 1 ? " problema" : " problemas") + " a corrigir antes do envio ao tribunal.";
  if (!savePage) return out;
  try {
    out.page = saveCheckPage(ctx, *out.result);
    out.message += "\nO relatório da verificação foi salvo em:\n" + text::forDisplay(out.page.string());
  } catch (const std::exception& e) {
    out.message += "\nNão foi possível salvar o relatório da verificação: " + text::forDisplay(e.what());
  }
  return out;
}

}  // namespace gen::check
