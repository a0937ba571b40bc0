#include "records/ir/generate_items.h"

#include <optional>

#include "fb/error.h"
#include "records/ir/event_usage.h"
#include "sim_rows/held_inserts.h"
#include "records/ir/item_kind.h"
#include "sim/competence.h"
#include "sim/item_number.h"
#include "fb/column_value.h"
#include "run/code_text.h"
#include "run/run_context.h"
#include "fb/statement.h"
#include "fb/row_fault.h"
#include "text/text.h"

namespace gen {

namespace {

constexpr const char* kInsertIR =
    "INSERT INTO SIMIR (AM, TPDOCUMENT, CDTCMCE, CDITEMREMU, TPITEMREMU, DEITEMREMU, TIPOAMPARO, NUMEAMPARO, "
    "DATAAMPARO, DTPBAMPARO, TIPODECRETO, NUDECRETO, DTDECRETO, DTPBDECRET, CLASSIITEM, DTREFDOC) "
    "VALUES(:PARAM, :PARTPDOCUMENT, :PARCDTCMCE, :PARCDITEMREMU, :PARTPITEMREMU, :PARDEITEMREMU, :PARTIPOAMPARO, "
    ":PARNUMEAMPARO, :PARDATAAMPARO, :PARDTPBAMPARO, :PARTIPODECRETO, :PARNUDECRETO, :PARDTDECRETO, :PARDTPBDECRET, "
    ":PARCLASSIITEM, :PARDTREFDOC)";

// A code letter of a type column: NULL (left out) when the column is blank.
void setCodeLetter(HeldRow& row, const char* parameter, std::string_view codes, const std::string& type) {
  if (!text::isBlank(type)) row.setText(parameter, pickCodeChar(codes, type));
}

// A number of an act, blanks removed and zero-padded to 10: NULL when blank.
void setActNumber(HeldRow& row, const char* parameter, const std::string& number) {
  const std::string trimmed = text::trim(number);
  if (!trimmed.empty()) row.setText(parameter, removeCharZeroPad(trimmed, ' ', 10));
}

// A date as yyyymmdd: NULL when the column is null.
void setDate(HeldRow& row, const char* parameter, const std::optional<db::DateTime>& date) {
  if (date) row.setText(parameter, date->yyyymmdd());
}

const HeldInsert kHeldInsertIR{"SIMIR", kInsertIR, std::nullopt};

}  // namespace

void generateItems(RunContext& ctx, const std::string& year, const std::string& month, const std::string& suffix) {
  ctx.setOrganType(ctx.args().tipoOrgao());
  const std::string eventTable = tableName("RVQ010", suffix);

  db::Statement events(ctx.payroll(), "SELECT * FROM " + eventTable + " WHERE STATUS = \"1\"");
  events.open();

  db::Statement count(ctx.payroll(), "SELECT COUNT(CODIGO) AS TOTEVE FROM " + eventTable + " WHERE STATUS = \"1\"");
  ctx.gauge(GaugeId::IR).start(count.openFirst() ? count.asInteger("TOTEVE") : 0);
  count.close();

  EventUsage usage(ctx, suffix);
  ctx.simStatement(kInsertIR);  // an insert the database will not take stops the step here, before any row
  const std::string am = sim::Competence(year, month).am();

  // Each column is looked up once and read where the rule reads it: a table without
  // one of the legal-basis or decree columns drops each event that reaches them
  // (inside the guard below) and the run goes on; one without CODIGO, STATUS, CODTCM,
  // FLAGS, NATUREZA or the descriptions stops the run at its first event.
  const db::ColumnPosition cCodigo(events, "CODIGO"), cStatus(events, "STATUS"), cCodTcm(events, "CODTCM"),
      cFlags(events, "FLAGS"), cNatureza(events, "NATUREZA"), cDescTotal(events, "DESCTOTAL"),
      cDescricao(events, "DESCRICAO"), cTipAmparo(events, "TIPAMPARO"), cNumAmparo(events, "NUMAMPARO"),
      cDatAmparo(events, "DATAMPARO"), cPubAmparo(events, "PUBAMPARO"), cTipDecreto(events, "TIPDECRETO"),
      cNumDecreto(events, "NUMDECRETO"), cDatDecreto(events, "DATDECRETO"), cPubDecreto(events, "PUBDECRETO");
  auto textOf = [&](const db::ColumnPosition& c) { return events.asText(c.required()); };
  auto dateOf = [&](const db::ColumnPosition& c) { return events.asDate(c.required()); };

  while (events.next()) {
    ctx.ui().processEvents();
    ctx.gauge(GaugeId::IR).advance();

    const std::string code = textOf(cCodigo);
    if (text::isBlank(code) || textOf(cStatus) != "1") continue;
    if (usage.notUsed(code)) continue;

    const std::string itemCode = ctx.organType() + catalogueItemNumber(code, textOf(cCodTcm));
    const std::string flags = textOf(cFlags);
    const std::string kind = catalogueItemKind(flags, textOf(cNatureza));
    const std::string descTotal = textOf(cDescTotal);
    const std::string description = text::isBlank(descTotal) ? textOf(cDescricao) : descTotal;
    const std::string itemClass = catalogueItemClass(kind, flags);

    // From the first value to the insert: whatever fails drops this event only. The
    // rows are held (many go per round trip to a server) and all sent when the step ends.
    HeldRow row;
    row.insert = &kHeldInsertIR;
    row.subject = "evento " + code + " (" + eventTable + "), item " + itemCode;
    const bool made = db::handleRowFault<std::exception>([&] {
      row.setText("PARAM", am);
      row.setText("PARTPDOCUMENT", "954");
      row.setText("PARCDTCMCE", ctx.args().codTCM());
      row.setText("PARCDITEMREMU", itemCode);
      row.setText("PARTPITEMREMU", kind);
      row.setText("PARDEITEMREMU", description);
      setCodeLetter(row, "PARTIPOAMPARO", "MEFJGC", textOf(cTipAmparo));
      setActNumber(row, "PARNUMEAMPARO", textOf(cNumAmparo));
      setDate(row, "PARDATAAMPARO", dateOf(cDatAmparo));
      setDate(row, "PARDTPBAMPARO", dateOf(cPubAmparo));
      setCodeLetter(row, "PARTIPODECRETO", "ADPC", textOf(cTipDecreto));
      setActNumber(row, "PARNUDECRETO", textOf(cNumDecreto));
      setDate(row, "PARDTDECRETO", dateOf(cDatDecreto));
      setDate(row, "PARDTPBDECRET", dateOf(cPubDecreto));
      row.setText("PARCLASSIITEM", itemClass);
      row.setText("PARDTREFDOC", am);
      return true;
    }, [&](const std::exception& e) {  // a type that is not a code letter, a date that is not a date
      reportUnwrittenRow(ctx, "SIMIR", row.subject, e);
      return false;
    });
    if (!made) continue;
    ctx.heldInserts().hold(std::move(row));
  }
  ctx.heldInserts().flush();
}

}  // namespace gen
