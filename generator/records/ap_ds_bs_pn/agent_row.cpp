/*
 * Turns one agent of the month's walk into its SIMAP (AP) row and stores it. writeAgentRow builds
 * every column in agentRowValues from the agent's record, its AgentKey, its position codes and its
 * weekly hours, using small helpers for dates, code letters, names, the address, the phone and the
 * civil status. All values are built before insertSimapRow is called, so a throw while building
 * writes nothing. A throw other than RunStopped is reported against SIMAP with the agent's
 * registration and CPF, and the walk goes on.
 */
#include "records/ap_ds_bs_pn/agent_row.h"

#include "fb/error.h"
#include "fb/row_fault.h"
#include "run/code_text.h"
#include "run/run_context.h"
#include "records/ap_ds_bs_pn/termination.h"
#include "text/text.h"

namespace gen {

namespace {

// Marks stripped from names and address parts before trimming, so "SILVA.. JOSE;" becomes "SILVA
// JOSE".
const char* const kNameMarks = ".,;:";

std::optional<std::string> dateText(const std::optional<db::DateTime>& date) {
  // A NULL date stays NULL in the row instead of becoming empty text; a set date is written as
  // yyyymmdd.
  if (!date) return std::nullopt;
  return date->yyyymmdd();
}

// A type number or letter turned into the court's code letter; NULL when blank.
std::optional<std::string> codeLetter(std::string_view codes, const std::string& value) {
  // Blank gives NULL, while a code past the end of codes gives empty text; the tests show a pick
  // by place, so "B" picks "D" from "ADPC" and "3" picks "F" from "MEFJGC".
  if (text::isBlank(value)) return std::nullopt;
  return text::trim(pickCodeChar(codes, value));
}

std::string cleanName(const std::string& name) { return text::trim(stripChars(name, kNameMarks)); }

// "R street,BA district,CD/UF city/state,CEP postcode", cut to 200; NULL when any part
// is blank.
std::optional<std::string> address(const AgentRecord& a) {
  // The street is cut to 30 before trimming, so 29 characters followed by " YYYY" keep only the
  // 29.
  const std::string street = text::trim(a.endereco.get().substr(0, 30));
  const std::string district = text::trim(a.bairro.get());
  const std::string city = text::trim(a.cidade.get());
  const std::string state = text::trim(a.uf.get());
  const std::string postcode = text::trim(a.cep.get());
  for (const std::string* part : {&street, &district, &city, &state, &postcode})
    if (text::isBlank(*part)) return std::nullopt;
  auto clean = [](const std::string& part) { return text::trim(stripChars(part, kNameMarks)); };
  // The postcode is not stripped of marks; the cut to 200 comes after assembly, then a last trim.
  const std::string assembled = "R " + clean(street) + "," + "BA " + clean(district) + "," + "CD/UF " + clean(city) +
                                "/" + clean(state) + "," + "CEP " + postcode;
  return text::trim(assembled.substr(0, 200));
}

std::string phone(const std::string& fone, const std::string& defaultPhone) {
  const std::string& source = fone.empty() ? defaultPhone : fone;
  // Only an empty phone takes the default; one of blanks trims to nothing and, per the tests, pads
  // to eleven zeros. "(88) 3611-2233" loses "()-" and its blank, giving ten digits padded to
  // "08836112233".
  return removeCharZeroPad(text::trim(stripChars(source, "()-")), ' ', 11).substr(0, 11);
}

std::string civilStatus(const std::string& estCivil) {
  std::string value = text::trim(estCivil);
  // A status "found in 6_7"; empty text is found nowhere.
  if (!value.empty() && std::string_view("6_7").find(value) != std::string_view::npos) return "5";
  return value;
}

SimapValues agentRowValues(RunContext& ctx, const Terminations& terminations, const AgentRecord& a, const AgentKey& key,
                           const PositionCodes& position, const std::string& weeklyHours) {
  const bool courtPis = text::trim(a.tribunal.get()) == "S";
  // Unlike TRIBUNAL, ESTRANGEIRO is compared untrimmed and case-sensitive, so "t" is not foreign;
  // for PISPASEP a court agent's empty value wins over the foreigner's nines.
  const bool foreigner = a.estrangeiro.get() == "T";
  std::string group = position.group;
  // The && keeps the termination check, which can throw, away from groups that do not turn.
  if (groupTurnsOnTermination(group) && terminations.any(ctx, a.matricula.get())) group = "56";

  SimapValues v;
  auto set = [&v](std::string_view column, std::optional<std::string> value) {
    // v is a fresh local for each agent, so no value carries over from the agent before.
    v[simapColumn(column)] = std::move(value);
  };
  set("AM", key.am);
  set("TPDOCUMENT", "951");
  set("CDTCMCE", key.cdtcmce);
  set("DTVERORCA", key.dtverorca);
  set("CDORGAO", key.agent.cdorgao);
  set("CDUNIDADE", key.agent.cdunidade);
  set("CDCPFAGENT", key.agent.cdcpfagent);
  set("PISPASEP", courtPis ? std::string() : foreigner ? std::string("99999999999") : a.pisPasep.get());
  set("TIPOPISPASEP", courtPis ? std::string("3") : a.fecFolha.get());
  set("FRMINGRESS", key.agent.frmingress);
  set("TIPOVINCUL", key.agent.tipovincul);
  set("NUEXPENOME", key.agent.nuexpenome);
  set("TPEXPENOME", codeLetter("ADPC", a.tipDecreto.get()));
  set("DTEXPENOME", dateText(a.dtDecreto.get()));
  set("TIPOAMPARO", codeLetter("MEFJGC", a.tipAmparo.get()));
  set("NUMEAMPARO", text::trim(a.numAmparo.get().substr(0, 10)));
  set("DATAAMPARO", dateText(a.datAmparo.get()));
  set("DTPBAMPARO", dateText(a.pubAmparo.get()));
  set("DTPOSSE", a.dtPosse.get() ? dateText(a.dtPosse.get()) : dateText(a.dtAdmissao.get()));
  set("MATRMUNICI", a.matricula.get());
  set("SITUAFUNCI", key.situacao);
  set("REGIMEJURI", key.regimeJuridico);
  set("REGIMEPREV", key.regimePrevidencia);
  set("CODCBO", position.occupation.substr(0, 6));
  set("CDCARGAGEN", group);
  set("CARHORSEMA", twoDigits(weeklyHours, "40"));
  set("NUIDENTAGE", a.identidade.get().substr(0, 13));
  set("SGORGEXAGE", text::trim(a.orgaoIdent.get()));
  set("TITELEIAGE", foreigner ? std::string("99999999999999") : text::trim(a.titEleitor.get()) + " ");
  set("STCIVILAGE", civilStatus(a.estCivil.get()));
  set("GRINSTRAGE", a.grInstr.get() == "A" || a.grInstr.get() == "B" || a.grInstr.get() == "C"
                        ? std::string("9")
                        : text::trim(a.grInstr.get()));
  set("SEXOAGENTE", text::trim(a.sexo.get()));
  set("NOMEAGENTE", cleanName(a.nome.get()).substr(0, 40));
  set("NOMEMAE", cleanName(a.nomeMae.get()));
  set("NOMEPAI", cleanName(a.nomePai.get()));
  set("ENDEREAGEN", address(a));
  set("FONEAGENTE", phone(a.fone.get(), ctx.args().defaultPhone()));
  set("DTNASCAGEN", dateText(a.dtNasc.get()));
  set("NUMDEP", a.numDepSf.get() ? twoDigits(*a.numDepSf.get()) : std::string("00"));
  set("DTREFDOC", key.am);
  set("NOMECARGO", a.nomeCargo.get());
  return v;
}

}  // namespace

bool writeAgentRow(RunContext& ctx, const Terminations& terminations, const AgentRecord& agent, const AgentKey& key,
                   const PositionCodes& position, const std::string& weeklyHours) {
  const std::string subject = "MATRICULA " + agent.matricula.get() + " CPF " + agent.cpf.get();
  SimapValues values;
  const bool made = db::handleRowFault<std::exception>([&] {
    // values is filled only when agentRowValues returns; after a throw it is never inserted.
    values = agentRowValues(ctx, terminations, agent, key, position, weeklyHours);
    return true;
  }, [&](const std::exception& e) {
    if (dynamic_cast<const RunStopped*>(&e)) throw;  // the generator's own stop goes on too
    reportUnwrittenRow(ctx, "SIMAP", subject, e);
    return false;
  });
  // insertSimapRow can still refuse the row, as with a value longer than its column, and that
  // refusal is also counted in the run's report.
  return made && insertSimapRow(ctx, values, subject);
}

}  // namespace gen
