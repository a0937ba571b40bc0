/*
 * Turns one payroll row of an agent into the values filed for it. AgentColumns resolves each
 * column index once from a statement, and read copies a row through those indices into an
 * AgentRow, skipping slot kUnreadSlot. agentValues derives the key texts from the row and the
 * call: organ and unit, bond attributes, decree number, weekly hours, payment type and issue date.
 * applyRppsRule then fills the RPPS amounts. onPregnancyLeave and latestLeaveCode cache their
 * leave look-ups on the Agent, so each is queried at most once per agent.
 */
#include "agent.h"

#include <string_view>

#include "item_number.h"
#include "payroll_call.h"
#include "routines.h"
#include "run_context.h"
#include "statement.h"
#include "text.h"

namespace gen {

namespace {

// A missing column yields kSummaryItems.size(), which the static_assert below turns into a compile
// error.
constexpr std::size_t indexOf(std::string_view column) {
  for (std::size_t i = 0; i < kSummaryItems.size(); ++i)
    if (kSummaryItems[i].column == column) return i;
  return kSummaryItems.size();
}
constexpr std::size_t kImposto = indexOf("IMPOSTO");
constexpr std::size_t kSal13Prop = indexOf("SAL13PROP");
static_assert(kImposto < kSummaryItems.size() && kSal13Prop < kSummaryItems.size());

// Slot kUnreadSlot is neither resolved nor read, so its code and amount keep their defaults; every
// loop over slots must skip it.
bool readSlot(int slot) { return slot != kUnreadSlot; }

std::string kindLetter(const std::string& kind) {
  if (kind == "0") return "N";
  if (kind == "1") return "D";
  return "C";  // kind "2" (PayrollCall accepts no other)
}

}  // namespace

// The loop keeps overwriting, so a code found in slots 3 and 7 yields slot 7's amount. A code in
// no slot yields 0.
double AgentRow::lastSlotAmount(const std::string& code) const {
  double amount = 0;
  for (int i = 1; i <= kEventSlots; ++i)
    if (readSlot(i) && slotCode[static_cast<std::size_t>(i)] == code) amount = slotAmount[static_cast<std::size_t>(i)];
  return amount;
}

bool AgentRow::hasEvent(const std::string& code) const {
  for (int i = 1; i <= kEventSlots; ++i)
    if (readSlot(i) && slotCode[static_cast<std::size_t>(i)] == code) return true;
  return false;
}

AgentColumns::AgentColumns(const db::Statement& s)
    : registration_(s.column("MATRICULA")),
      cpf_(s.column("CPF")),
      bond_(s.column("SISTEMA")),
      secretariat_(s.column("CDSECRETA")),
      sector_(s.column("CDSETOR")),
      numDecreto_(s.column("NUMDECRETO")),
      horTrab_(s.column("HORTRAB")),
      funcao_(s.column("FUNCAO")),
      classe_(s.column("CLASSE")),
      nivel_(s.column("NIVEL")),
      valExtra1_(s.column("VALEXTRA1")),
      baseIpmOpc_(s.column("BASEIPMOPC")),
      baseInss_(s.column("BASEINSS")),
      patronalValor_(s.column("PATRONALVALOR")) {
  // summary_[i] pairs with kSummaryItems[i], the order read relies on when it fills r.summary.
  for (std::size_t i = 0; i < kSummaryItems.size(); ++i) summary_[i] = s.column(kSummaryItems[i].column);
  // Slots are numbered from 1, so index 0 of the slot arrays is never touched here.
  for (int i = 1; i <= kEventSlots; ++i) {
    if (!readSlot(i)) continue;
    slotCode_[static_cast<std::size_t>(i)] = s.column("COD" + std::to_string(i));
    slotAmount_[static_cast<std::size_t>(i)] = s.column("VALOR" + std::to_string(i));
  }
}

AgentRow AgentColumns::read(const db::Statement& s) const {
  AgentRow r;
  r.registration = s.asText(registration_);
  r.cpf = s.asText(cpf_);
  r.bond = s.asText(bond_);
  r.secretariat = s.asText(secretariat_);
  r.sector = s.asText(sector_);
  r.numDecreto = s.asText(numDecreto_);
  r.horTrab = s.asText(horTrab_);
  r.funcao = s.asText(funcao_);
  r.classe = s.asText(classe_);
  r.nivel = s.asText(nivel_);
  for (std::size_t i = 0; i < kSummaryItems.size(); ++i) r.summary[i] = s.asNumber(summary_[i]);
  r.valExtra1 = s.asNumber(valExtra1_);
  r.baseIpmOpc = s.asNumber(baseIpmOpc_);
  r.baseInss = s.asNumber(baseInss_);
  r.patronalValor = s.asNumber(patronalValor_);
  for (int i = 1; i <= kEventSlots; ++i) {
    if (!readSlot(i)) continue;
    const auto k = static_cast<std::size_t>(i);
    r.slotCode[k] = s.asText(slotCode_[k]);
    r.slotAmount[k] = s.asNumber(slotAmount_[k]);
  }
  return r;
}

// bondKind must occur within "A_B_C_D", else the result is "000". Hours come from HORTRAB, else
// the CBO cargo table by function, else the level table by function, class and level, else "40".
std::string weeklyHours(PayrollCall& call, const AgentRow& row, const std::string& bondKind) {
  if (bondKind.empty() || std::string_view("A_B_C_D").find(bondKind) == std::string_view::npos) return "000";
  std::string hours = text::trim(row.horTrab);
  const Lookups& l = call.ctx.lookups;
  if (hours.empty())
    if (auto r = l.cboCargo.find({"CODIGO"}, {row.funcao})) hours = l.cboCargo.text(*r, l.cboCargo.column("HORATRAB"));
  if (hours.empty())
    if (auto r = l.nivel.find({"CODCARGO", "CODCLASSE", "CODNIVEL"}, {row.funcao, row.classe, row.nivel}))
      hours = l.nivel.text(*r, l.nivel.column("HORATRAB"));
  if (hours.empty()) hours = "40";
  return threeDigitNumber(hours).value_or("000");
}

// Kind "0" takes the main pay day; kind "1" takes the Y or Z day by the payroll type letter; any
// other kind takes the C day.
std::string issueDate(PayrollCall& call) {
  const Arguments& a = call.ctx.args();
  const std::string& kind = call.args.kind;
  const std::string& day = kind == "0"   ? a.payDayMain()
                           : kind == "1" ? (call.payrollTypeLetter() == 'Y' ? a.payDayY() : a.payDayZ())
                                         : a.payDayC();
  return dateFromParts(day, call.args.month, call.args.year).yyyymmdd();
}

AgentValues agentValues(PayrollCall& call, const AgentRow& row) {
  RunContext& ctx = call.ctx;
  AgentValues v;
  // If table220 is absent or has no row for the secretariat and sector, cdOrgao and cdUnidade stay
  // empty.
  if (call.accountingLink) {
    // A department the organ file does not list, or no file: no organ and unit.
    if (const auto& file = ctx.lookups.table220)
      if (auto r = file->find({"CDSECRETA", "CDSETOR"}, {row.secretariat, row.sector})) {
        v.cdOrgao = file->text(*r, file->column("CDORGAO"));
        v.cdUnidade = file->text(*r, file->column("CDUNIDADE"));
      }
  } else {
    v.cdOrgao = organCodeOf(ctx, call.args.baseSuffix, row.secretariat, "000");
    v.cdUnidade = organCodeOf(ctx, call.args.baseSuffix, row.secretariat, row.sector);
  }
  v.cpf = row.cpf;
  v.frmIngress = bondAttribute(ctx, row.bond, 1);
  v.tipoVincul = bondAttribute(ctx, row.bond, 2);
  // Only the text "F" keeps the decree number untrimmed.
  v.nuExpeNome = ctx.args().trimDecree() == "F" ? row.numDecreto : text::trim(row.numDecreto);
  v.chm = weeklyHours(call, row, v.tipoVincul);
  // The bond attribute (5 with an accounting link, else 6) is followed by the kind letter:
  // attribute "1" with kind "1" gives "1D".
  v.tpFoPagaMe = bondAttribute(ctx, row.bond, call.accountingLink ? 5 : 6) + kindLetter(call.args.kind);
  v.dtEmisFPag = issueDate(call);
  return v;
}

// Runs only for RPPS columns, an RPPS bond and IMPOSTO above zero; otherwise the RPPS values keep
// their defaults.
void applyRppsRule(PayrollCall& call, Agent& agent) {
  if (!call.rppsColumns || !call.isRppsBond(agent.row.bond)) return;
  const AgentRow& r = agent.row;
  const double imposto = r.summary[kImposto];
  if (!(imposto > 0)) return;
  AgentValues& v = agent.values;
  // Example: baseIpmOpc 500, baseInss 3000 and SAL13PROP 1000 give 4500; with baseIpmOpc 0 the
  // result is 4000.
  v.rppsBase = r.baseIpmOpc > 0 ? r.baseIpmOpc + r.baseInss + r.summary[kSal13Prop] : r.baseInss + r.summary[kSal13Prop];
  v.rppsConsigned = imposto;
  v.rppsEmployer = r.patronalValor;
}

bool onPregnancyLeave(PayrollCall& call, Agent& agent) {
  if (!agent.onLeave14) agent.onLeave14 = call.currentLeaveCode(agent.row.registration, true) == "14";
  return *agent.onLeave14;
}

const std::string& latestLeaveCode(PayrollCall& call, Agent& agent) {
  if (!agent.latestLeaveCode) agent.latestLeaveCode = call.currentLeaveCode(agent.row.registration, false);
  return *agent.latestLeaveCode;
}

}  // namespace gen
