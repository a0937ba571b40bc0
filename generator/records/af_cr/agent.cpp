/*
 * Copies an agent's joined person and payroll row once and derives the values that each of its
 * SIMAF and SIMCR rows repeats. AgentColumns resolves column positions once on the open selection,
 * and read() then copies each fetched row into an AgentRow. agentValues fills organ and unit, CPF,
 * bond attributes, decree, weekly hours, payroll type and issue date. applyRppsRule adds the RPPS
 * amounts afterwards, only for competences with RPPS columns. The leave helpers keep their answer
 * in the Agent, so item steps asking again reuse it.
 */
#include "records/af_cr/agent.h"

#include <string_view>

#include "sim/item_number.h"
#include "records/af_cr/payroll_call.h"
#include "run/payroll_lookups.h"
#include "run/month_dates.h"
#include "run/run_context.h"
#include "fb/statement.h"
#include "text/text.h"

namespace gen {

namespace {

// Returns kSummaryItems.size() when the column is absent. Being constexpr, the static_assert below
// turns a renamed or missing summary column into a build error.
constexpr std::size_t indexOf(std::string_view column) {
  for (std::size_t i = 0; i < kSummaryItems.size(); ++i)
    if (kSummaryItems[i].column == column) return i;
  return kSummaryItems.size();
}
constexpr std::size_t kImposto = indexOf("IMPOSTO");
constexpr std::size_t kSal13Prop = indexOf("SAL13PROP");
static_assert(kImposto < kSummaryItems.size() && kSal13Prop < kSummaryItems.size());

bool readSlot(int slot) { return slot != kUnreadSlot; }

// Example: kind "0" with bond attribute "A" gives TPFOPAGAME "AN", and kind "1" gives "AD".
std::string kindLetter(const std::string& kind) {
  if (kind == "0") return "N";
  if (kind == "1") return "D";
  return "C";  // kind "2" (PayrollCall accepts no other)
}

}  // namespace

// Keeps overwriting on each match, so the last slot wins. With A1 in slot 3 (100) and slot 7 (50),
// it returns 50 rather than the sum. Slot kUnreadSlot is never examined.
double AgentRow::lastSlotAmount(const std::string& code) const {
  double amount = 0;
  for (int i = 1; i <= kEventSlots; ++i)
    if (readSlot(i) && slotCode[static_cast<std::size_t>(i)].get() == code)
      amount = slotAmount[static_cast<std::size_t>(i)];
  return amount;
}

bool AgentRow::hasEvent(const std::string& code) const {
  for (int i = 1; i <= kEventSlots; ++i)
    if (readSlot(i) && slotCode[static_cast<std::size_t>(i)].get() == code) return true;
  return false;
}

// Slot positions skip kUnreadSlot, so its entries keep their default positions and read() never
// touches them.
AgentColumns::AgentColumns(const db::Statement& s)
    : registration_(s, "MATRICULA"),
      cpf_(s, "CPF"),
      bond_(s, "SISTEMA"),
      secretariat_(s, "CDSECRETA"),
      sector_(s, "CDSETOR"),
      numDecreto_(s, "NUMDECRETO"),
      horTrab_(s, "HORTRAB"),
      funcao_(s, "FUNCAO"),
      classe_(s, "CLASSE"),
      nivel_(s, "NIVEL"),
      valExtra1_(s, "VALEXTRA1"),
      baseIpmOpc_(s, "BASEIPMOPC"),
      baseInss_(s, "BASEINSS"),
      patronalValor_(s, "PATRONALVALOR") {
  for (std::size_t i = 0; i < kSummaryItems.size(); ++i)
    summary_[i] = db::ColumnPosition(s, std::string(kSummaryItems[i].column));
  for (int i = 1; i <= kEventSlots; ++i) {
    if (!readSlot(i)) continue;
    slotCode_[static_cast<std::size_t>(i)] = db::ColumnPosition(s, "COD" + std::to_string(i));
    slotAmount_[static_cast<std::size_t>(i)] = db::ColumnPosition(s, "VALOR" + std::to_string(i));
  }
}

AgentRow AgentColumns::read(const db::Statement& s) const {
  AgentRow r;
  r.registration = registration_.text(s);
  r.cpf = cpf_.text(s);
  r.bond = bond_.text(s);
  r.secretariat = secretariat_.text(s);
  r.sector = sector_.text(s);
  r.numDecreto = numDecreto_.text(s);
  r.horTrab = horTrab_.text(s);
  r.funcao = funcao_.text(s);
  r.classe = classe_.text(s);
  r.nivel = nivel_.text(s);
  // summary keeps the order of kSummaryItems, which is what kImposto and kSal13Prop index into.
  for (std::size_t i = 0; i < kSummaryItems.size(); ++i) r.summary[i] = summary_[i].number(s);
  r.valExtra1 = valExtra1_.number(s);
  r.baseIpmOpc = baseIpmOpc_.number(s);
  r.baseInss = baseInss_.number(s);
  r.patronalValor = patronalValor_.number(s);
  for (int i = 1; i <= kEventSlots; ++i) {
    if (!readSlot(i)) continue;
    const auto k = static_cast<std::size_t>(i);
    r.slotCode[k] = slotCode_[k].text(s);
    r.slotAmount[k] = slotAmount_[k].number(s);
  }
  return r;
}

std::string weeklyHours(PayrollCall& call, const AgentRow& row, const std::string& bondKind) {
  // The kind must occur inside "A_B_C_D", so "_" also passes (the test's bond 05). An empty kind
  // is rejected first because find("") would return 0, not npos.
  if (bondKind.empty() || std::string_view("A_B_C_D").find(bondKind) == std::string_view::npos) return "000";
  // Hours fall back in order: the person's trimmed HORTRAB, the position's HORATRAB by FUNCAO, the
  // level table by function, class and level, then "40".
  std::string hours = text::trim(row.horTrab.get());
  const Lookups& l = call.ctx.lookups();
  if (hours.empty())
    if (auto r = l.cboCargo.find({"CODIGO"}, {row.funcao.get()})) hours = l.cboCargo.text(*r, l.cboCargo.column("HORATRAB"));
  if (hours.empty())
    if (auto r = l.nivel.find({"CODCARGO", "CODCLASSE", "CODNIVEL"}, {row.funcao.get(), row.classe.get(), row.nivel.get()}))
      hours = l.nivel.text(*r, l.nivel.column("HORATRAB"));
  if (hours.empty()) hours = "40";
  // threeDigitNumber pads: " 8 " trims to "8" and gives "008". A non-number such as "x" yields no
  // value, hence "000".
  return threeDigitNumber(hours).value_or("000");
}

std::string issueDate(PayrollCall& call) {
  const Arguments& a = call.ctx.args();
  const std::string& kind = call.args.kind;
  // Kind "0" uses the main pay day. Kind "1" uses the Y or Z day by the payroll type letter. Any
  // other kind uses the C day.
  const std::string& day = kind == "0"   ? a.payDayMain()
                           : kind == "1" ? (call.payrollTypeLetter() == 'Y' ? a.payDayY() : a.payDayZ())
                                         : a.payDayC();
  return dateFromParts(day, call.args.month, call.args.year).yyyymmdd();
}

AgentValues agentValues(PayrollCall& call, const AgentRow& row) {
  RunContext& ctx = call.ctx;
  AgentValues v;
  if (call.accountingLink) {
    // A department the organ file does not list, or no file: no organ and unit.
    if (const auto& file = ctx.lookups().table220)
      if (auto r = file->find({"CDSECRETA", "CDSETOR"}, {row.secretariat.get(), row.sector.get()})) {
        v.agent.cdorgao = file->text(*r, file->column("CDORGAO"));
        v.agent.cdunidade = file->text(*r, file->column("CDUNIDADE"));
      }
  } else {
    // Without the link, the organ comes from the secretariat with sector "000" and the unit from
    // its own sector.
    v.agent.cdorgao = organCodeOf(ctx, call.args.baseSuffix, row.secretariat.get(), "000");
    v.agent.cdunidade = organCodeOf(ctx, call.args.baseSuffix, row.secretariat.get(), row.sector.get());
  }
  v.agent.cdcpfagent = row.cpf.get();
  v.agent.frmingress = bondAttribute(ctx, row.bond.get(), 1);
  v.agent.tipovincul = bondAttribute(ctx, row.bond.get(), 2);
  v.agent.nuexpenome = sim::actOfDecree(row.numDecreto.get(), ctx.args().trimDecree());
  // Weekly hours depend on tipovincul, so this must follow the bond attribute set two lines above.
  v.chm = weeklyHours(call, row, v.agent.tipovincul);
  v.tpFoPagaMe = bondAttribute(ctx, row.bond.get(), call.accountingLink ? 5 : 6) + kindLetter(call.args.kind);
  v.dtEmisFPag = issueDate(call);
  return v;
}

void applyRppsRule(PayrollCall& call, Agent& agent) {
  if (!call.rppsColumns || !call.isRppsBond(agent.row.bond.get())) return;
  const AgentRow& r = agent.row;
  // The rule reads its five columns together, whatever their values.
  const double baseIpmOpc = r.baseIpmOpc, imposto = r.summary[kImposto], baseInss = r.baseInss,
               sal13Prop = r.summary[kSal13Prop], patronalValor = r.patronalValor;
  // The negated test also returns on NaN. With IMPOSTO 0, the three amounts stay 0.
  if (!(imposto > 0)) return;
  AgentValues& v = agent.values;
  // Example: BASEIPMOPC 50, BASEINSS 1000, SAL13PROP 25 give 1075; with BASEIPMOPC 0, the base is
  // 1000 + 25.
  v.rppsBase = baseIpmOpc > 0 ? baseIpmOpc + baseInss + sal13Prop : baseInss + sal13Prop;
  v.rppsConsigned = imposto;
  v.rppsEmployer = patronalValor;
}

bool onPregnancyLeave(PayrollCall& call, Agent& agent) {
  // Asked once per agent; the optional then answers later calls without a new look-up.
  if (!agent.onLeave14) agent.onLeave14 = call.currentLeaveCode(agent.row.registration.get(), true) == "14";
  return *agent.onLeave14;
}

const std::string& latestLeaveCode(PayrollCall& call, Agent& agent) {
  if (!agent.latestLeaveCode) agent.latestLeaveCode = call.currentLeaveCode(agent.row.registration.get(), false);
  // The reference points into the Agent, so it is valid only while that Agent lives.
  return *agent.latestLeaveCode;
}

}  // namespace gen
