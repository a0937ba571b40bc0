/*
 * Builds a deterministic population of agents from the rule tables and writes it, along with the
 * fixed reference tables, into a Body. buildPopulation validates the options and runs one
 * AgentBuilder per agent number. Each builder has its own generator seeded from the options' seed
 * and the number, so an agent's values depend only on those two and, for a SharedCpf agent, on the
 * agent before it. The first traitRules().size() agents are showcases with one trait each, and
 * later agents draw traits by chance. writePopulation writes the fixed tables, then every agent's
 * rows through Writer, counts rows and traits in the Manifest and commits once at the end.
 */
#include "sample_body/population.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "sample_body/prng.h"
#include "text/month_tags.h"
#include "text/text.h"

namespace sample {

namespace {

// Index + 1 is the month number, so "MAR" is 3.
constexpr const char* kMonthTags[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                                      "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
// Slot i maps to COD(i+1) and VALOR(i+1), from COD1 to COD35.
constexpr int kSlots = 35;
constexpr std::size_t kCod10 = 9;  // index of the slot COD10 / VALOR10

// ---- word lists (UTF-8 here, Windows-1252 in the database) -------------------------

constexpr const char* kMaleNames[] = {"JOSÉ",  "JOÃO",   "ANTÔNIO", "FRANCISCO", "LUÍS",   "MÁRCIO",  "SEBASTIÃO",
                                      "RAIMUNDO", "PAULO", "CARLOS", "FÁBIO",  "ANDRÉ",  "CÍCERO",  "TIAGO",
                                      "LUCAS", "PEDRO",  "JOAQUIM", "EVANDRO",  "GERMANO", "ROMÁRIO"};
constexpr const char* kFemaleNames[] = {"MARIA",   "ANA",      "FRANCISCA", "ANTÔNIA", "CONCEIÇÃO", "LÚCIA",  "MÁRCIA",
                                        "FÁTIMA",  "JOANA",    "LETÍCIA",   "PATRÍCIA", "SÔNIA",    "ADRIANA", "JULIANA",
                                        "BEATRIZ", "CLÁUDIA",  "RITA",      "LUÍZA",   "VALDENIZA", "IRACEMA"};
constexpr const char* kSurnames[] = {"SILVA",     "SOUSA",     "OLIVEIRA", "PEREIRA",  "ARAÚJO",    "RODRIGUES",
                                     "ALVES",     "LIMA",      "GOMES",    "CARVALHO", "MAGALHÃES", "CONCEIÇÃO",
                                     "BRAGA",     "PINHEIRO",  "FROTA",    "LOPES",    "MONTEIRO",  "FEITOSA",
                                     "BEZERRA",   "CAVALCANTE", "GONÇALVES", "FALCÃO",  "ARRUDA",    "XIMENES",
                                     "ARAGÃO",    "SIQUEIRA",  "MESQUITA", "PONTES",   "AGUIAR",    "SABÓIA"};
// Three of the six links are empty, so many names have no particle before the surnames.
constexpr const char* kLinks[] = {"", "", "", "DA ", "DE ", "DOS "};
constexpr const char* kStreets[] = {"RUA CORONEL JOSÉ SABÓIA", "AVENIDA DOM JOSÉ",     "RUA MONSENHOR ALOÍSIO PINTO",
                                    "TRAVESSA SÃO JOÃO",      "RUA DOZE DE OUTUBRO",  "AVENIDA JOHN SANFORD",
                                    "RUA MAJOR JOÃO FIALHO",  "RUA PADRE FIALHO",     "RUA SENADOR PAULA; PESSOA"};
constexpr const char* kDistricts[] = {"CENTRO",  "JUNCO",     "DOM EXPEDITO", "SUMARÉ", "TERRENOS NOVOS",
                                      "ALTO DA BRASÍLIA", "COHAB II", "SINHÁ SABÓIA"};
// The first city fills three of the five entries.
constexpr const char* kCities[] = {"SANTA LUZIA DO ARAPUÁ", "SANTA LUZIA DO ARAPUÁ", "SANTA LUZIA DO ARAPUÁ", "SOBRAL",
                                   "FORTALEZA"};
constexpr const char* kIssuers[] = {"SSP/CE", "SSPDS/CE", "SSP/PI", "DETRAN/CE"};
constexpr const char* kLongMotherName = "MARIA DA CONCEIÇÃO DE ALBUQUERQUE CAVALCANTE GONÇALVES";

// Wraps a built-in array as a span so it can be passed to Prng::pick.
template <typename T, std::size_t N>
std::span<const T> all(const T (&items)[N]) {
  return std::span<const T>(items, N);
}

// Rounds to cents: 10.006 becomes 10.01.
double round2(double x) { return std::round(x * 100.0) / 100.0; }

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Zero-pads to six digits without cutting: 42 gives "000042", and 1234567 stays "1234567".
std::string sixDigits(int n) {
  std::string s = std::to_string(n);
  return std::string(s.size() < 6 ? 6 - s.size() : 0, '0') + s;
}

std::string digits(Prng& rng, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += static_cast<char>('0' + rng.between(0, 9));
  return s;
}

// Works on day numbers, so negative counts go back across month and year ends.
db::DateTime addDays(const db::DateTime& d, long days) { return db::DateTime::fromDayNumber(d.dayNumber() + days); }

// Any day from 1 January of fromYear to 31 December of toYear.
db::DateTime randomDate(Prng& rng, int fromYear, int toYear) {
  const long a = date(fromYear, 1, 1).dayNumber();
  const long b = date(toYear, 12, 31).dayNumber();
  return db::DateTime::fromDayNumber(rng.between(a, b));
}

// Each agent's generator starts from the seed and number alone, so the draws of one agent never
// shift another's.
std::uint64_t agentSeed(std::uint64_t seed, int number) {
  Prng mix(seed ^ (static_cast<std::uint64_t>(number) * 0xD1B54A32D192ED03ULL));
  return mix.next();
}

// A CPF with its two check digits; agent numbers map to distinct CPFs.
std::string cpfOf(std::uint64_t nineDigits) {
  // Only the last nine digits of the number are kept, zero-padded.
  std::string s = std::to_string(nineDigits % 1000000000ULL);
  s = std::string(9 - s.size(), '0') + s;
  // The first check uses weights 10 down to 2 over nine digits, and the second uses weights 11
  // down to 2 over ten digits. Each check is sum×10 mod 11, with 10 becoming 0. Base "000000001":
  // 1×2 = 2, and 20 mod 11 = 9, giving "0000000019". Then 1×3 + 9×2 = 21, and 210 mod 11 = 1,
  // giving "00000000191".
  for (int len = 9; len <= 10; ++len) {
    int sum = 0;
    for (int i = 0; i < len; ++i) sum += (s[static_cast<std::size_t>(i)] - '0') * (len + 1 - i);
    int check = (sum * 10) % 11;
    s += static_cast<char>('0' + (check == 10 ? 0 : check));
  }
  return s;
}

std::string agentCpf(std::uint64_t seed, int number) {
  // The base grows by a fixed step per agent number and is shifted by the seed; cpfOf keeps its
  // last nine digits.
  return cpfOf(static_cast<std::uint64_t>(number) * 7919ULL + 123456789ULL + (seed * 1000003ULL) % 1000000000ULL);
}

// Pads the base to ten digits and appends one check digit: 11 minus the weighted sum mod 11, with
// 10 and 11 becoming 0. Base "0000000001" has sum 1×2 = 2 and check 9, giving "00000000019".
std::string pisOf(std::uint64_t seed, int number) {
  std::string s = std::to_string((static_cast<std::uint64_t>(number) * 104729ULL + 1200000000ULL + seed % 1000) %
                                 10000000000ULL);
  s = std::string(10 - s.size(), '0') + s;
  static const int kWeights[] = {3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  int sum = 0;
  for (int i = 0; i < 10; ++i) sum += (s[static_cast<std::size_t>(i)] - '0') * kWeights[i];
  int check = 11 - sum % 11;
  if (check >= 10) check = 0;
  return s + static_cast<char>('0' + check);
}

// A name in Windows-1252 bytes, at most 40 of them (the width the court files).
std::string personName(Prng& rng, bool female) {
  // Candidates run from longest to shortest: the first name (plus the second when twoFirst) with
  // link and surnames, then one first name with link, then no link. The first candidate whose
  // Windows-1252 bytes fit in 40 is kept; the last resort is cut to 40.
  const std::string first = female ? rng.pick(all(kFemaleNames)) : rng.pick(all(kMaleNames));
  const std::string second = female ? rng.pick(all(kFemaleNames)) : rng.pick(all(kMaleNames));
  const bool twoFirst = rng.chance(250);
  const std::string link = rng.pick(all(kLinks));
  const std::string surnames = std::string(rng.pick(all(kSurnames))) + " " + rng.pick(all(kSurnames));
  for (const std::string& candidate : {first + (twoFirst ? " " + second : "") + " " + link + surnames,
                                       first + " " + link + surnames, first + " " + surnames}) {
    // Length is measured after conversion, where each accented letter is one byte rather than
    // UTF-8's two.
    std::string bytes = cp1252(candidate);
    if (bytes.size() <= 40) return bytes;
  }
  return cp1252(first + " " + surnames).substr(0, 40);
}

std::string phone(Prng& rng) {
  // The generator chooses one of four formats, all with the same area code.
  switch (rng.between(0, 3)) {
    case 0:
      return "(88) 3611-" + digits(rng, 4);
    case 1:
      return "(88) 9" + digits(rng, 4) + "-" + digits(rng, 4);
    case 2:
      return "88 3677 " + digits(rng, 4);
    default:
      return "(088)3611" + digits(rng, 4);
  }
}

// ---- the fixed lists ----------------------------------------------------------------

const DepartmentRule* findDepartment(std::string_view sec, std::string_view set) {
  // The fixed tables must contain every code asked for here; a missing one is a logic_error, not a
  // user error.
  if (const DepartmentRule* d = departmentOf(sec, set)) return d;
  throw std::logic_error("no department " + std::string(sec) + "/" + std::string(set));
}

const BondRule* findBond(std::string_view id) {
  for (const BondRule& b : bondRules())
    if (id == b.id) return &b;
  throw std::logic_error("no bond " + std::string(id));
}

const PositionRule* findPosition(std::string_view code) {
  for (const PositionRule& p : positionRules())
    if (code == p.codigo) return &p;
  throw std::logic_error("no position " + std::string(code));
}

// A department counts as filed only when its own row and its secretariat's "000" row both have
// naoEnvTrib "F". For example, 004/001 needs both 004/001 and 004/000 to be "F".
bool isFiled(const DepartmentRule& d) {
  return std::string_view(d.naoEnvTrib) == "F" &&
         std::string_view(findDepartment(d.secretaria, "000")->naoEnvTrib) == "F";
}

// Departments an agent can work in (no "000" rows), filed or not.
std::vector<const DepartmentRule*> workplaces(bool filed) {
  std::vector<const DepartmentRule*> out;
  for (const DepartmentRule& d : departmentRules())
    if (std::string_view(d.setor) != "000" && isFiled(d) == filed) out.push_back(&d);
  return out;
}

// Weighted choice. With weights 3, 0 and 1, the total is 4 and r runs from 0 to 3. Values 0 to 2
// pick the first bond, 3 picks the third, and the zero-weight bond is never picked.
const BondRule* pickBond(Prng& rng) {
  int total = 0;
  for (const BondRule& b : bondRules()) total += b.weight;
  long r = rng.between(0, total - 1);
  for (const BondRule& b : bondRules()) {
    if (r < b.weight) return &b;
    r -= b.weight;
  }
  throw std::logic_error("bond weights");
}

// The same weighted choice, restricted to positions of the given kind.
const PositionRule* pickPosition(Prng& rng, std::string_view kind) {
  int total = 0;
  for (const PositionRule& p : positionRules())
    if (kind == p.kind) total += p.weight;
  long r = rng.between(0, total - 1);
  for (const PositionRule& p : positionRules()) {
    if (kind != p.kind) continue;
    if (r < p.weight) return &p;
    r -= p.weight;
  }
  throw std::logic_error("position weights");
}

std::vector<const EventRule*> slotEvents() {
  std::vector<const EventRule*> out;
  for (const EventRule& e : eventRules())
    if (e.inSlots) out.push_back(&e);
  return out;
}

// ---- one agent -------------------------------------------------------------------

struct Calendar {
  int year = 0;
  int month = 0;
  db::DateTime first, last;
  std::string yyyy, mm;
};

using Slots = std::vector<std::pair<std::string, double>>;  // 35 slots, code "" = unused

// Puts an event into the first free slot other than COD10; returns false when full.
bool putSlot(Slots& slots, std::string code, double amount) {
  // COD10 is skipped, so only Cod10Only and AllSlots ever put an event there.
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (i != kCod10 && slots[i].first.empty()) {
      slots[i] = {std::move(code), amount};
      return true;
    }
  return false;
}

// Lists drawn from the rules, made once per population.
struct Lists {
  // Built whenever a Lists is made: once per buildPopulation and once per ordinaryAgent call.
  std::vector<const DepartmentRule*> filedWorkplaces = workplaces(true);
  std::vector<const DepartmentRule*> excludedWorkplaces = workplaces(false);
  std::vector<const EventRule*> slotEvents = sample::slotEvents();
};

class AgentBuilder {
 public:
  // options, cal and lists are held by reference and must outlive the builder. previous may be
  // null, and ordinary skips the choice of traits.
  AgentBuilder(const PopulationOptions& options, const Calendar& cal, const Lists& lists, int number,
               const AgentRecord* previous, bool ordinary = false)
      : o_(options), cal_(cal), lists_(lists), rng_(agentSeed(options.seed, number)), previous_(previous),
        ordinary_(ordinary) {
    a_.number = number;
    a_.matricula = sixDigits(number);
  }

  // The order of steps matters. Bond and department follow from the traits, and the person row
  // from both. The payroll reads NIVEL and NUMDEPSF from the person. Traits then edit the person,
  // payroll and slots, and natural traits, slots and extra payrolls are read from the result.
  // Every step draws from rng_, so reordering steps or draws changes all later values of the
  // agent.
  AgentRecord build() {
    chooseTraits();
    chooseBondPositionDepartment();
    buildPerson();
    buildPayroll();
    buildSlots();
    const std::vector<Trait> own = a_.traits;
    for (Trait t : own) apply(t);
    a_.traits.insert(a_.traits.end(), inherited_.begin(), inherited_.end());  // already in the copied row
    tagNaturalTraits();
    renderSlots();
    buildExtraPayrolls();
    // A trait such as AccentedName can be both chosen and tagged; sorting and unique leave one
    // copy of each.
    std::sort(a_.traits.begin(), a_.traits.end());
    a_.traits.erase(std::unique(a_.traits.begin(), a_.traits.end()), a_.traits.end());
    return std::move(a_);
  }

 private:
  bool has(Trait t) const { return std::find(a_.traits.begin(), a_.traits.end(), t) != a_.traits.end(); }

  // Agent n among the first rules.size() gets exactly rule n-1's trait, so each trait has one
  // showcase. Ordinary agents get no traits at all. Later agents test every rule with a positive
  // bulkPerMille independently, so each may get several traits or none.
  void chooseTraits() {
    if (ordinary_) return;
    const auto rules = traitRules();
    if (a_.number <= static_cast<int>(rules.size())) {
      a_.traits.push_back(rules[static_cast<std::size_t>(a_.number - 1)].trait);
      showcase_ = true;
      if (has(Trait::PregnancyLeave)) a_.traits.push_back(Trait::ExtraPayroll);  // gestante amounts of extra payrolls
      return;
    }
    for (const TraitRule& r : rules)
      if (r.bulkPerMille > 0 && rng_.chance(r.bulkPerMille)) a_.traits.push_back(r.trait);
  }

  // The first matching case wins, so a bulk agent with both Pension and BenefitKindOne gets bond
  // 07. Bonds 05, 03 and 01 are forced only for showcases; everyone else draws a weighted bond.
  void chooseBondPositionDepartment() {
    if (has(Trait::BondNotFiled))
      a_.bond = findBond("08");
    else if (has(Trait::Pension) || has(Trait::PensionPendingEnd))
      a_.bond = findBond("07");
    else if (has(Trait::BenefitPendingStart) || has(Trait::BenefitPendingEnd) || has(Trait::BenefitAlreadyFiled) ||
             has(Trait::BenefitKindOne) || has(Trait::TwoBenefits))
      a_.bond = findBond("06");
    else if (showcase_ && has(Trait::Manager))
      a_.bond = findBond("05");
    else if (showcase_ && (has(Trait::TerminatedEarlier) || has(Trait::FamilyAllowance) || has(Trait::BlankHours)))
      a_.bond = findBond("03");  // a regular bond paid through the general regime
    else if (showcase_ && (has(Trait::OwnRegimeContribution) || has(Trait::PregnancyLeave)))
      a_.bond = findBond("01");
    else
      a_.bond = pickBond(rng_);  // bonds that are not filed weigh 0

    // The position is drawn even when a showcase override below replaces it, so this draw is
    // always consumed.
    a_.position = pickPosition(rng_, a_.bond->positions);
    if (showcase_ && has(Trait::Manager)) a_.position = findPosition("0003");
    if (showcase_ && has(Trait::TerminatedEarlier)) a_.position = findPosition("0004");  // position group 01
    if (showcase_ && has(Trait::FamilyAllowance)) a_.position = findPosition("0014");
    if (showcase_ && has(Trait::BlankHours)) a_.position = findPosition("0013");  // no hours of its own

    if (has(Trait::ExcludedDepartment))
      a_.department = rng_.pick(std::span<const DepartmentRule* const>(excluded()));
    else if (showcase_ && has(Trait::Manager))
      a_.department = findDepartment("004", "001");
    else
      a_.department = rng_.pick(std::span<const DepartmentRule* const>(filed()));
  }

  const std::vector<const DepartmentRule*>& filed() const { return lists_.filedWorkplaces; }
  const std::vector<const DepartmentRule*>& excluded() const { return lists_.excludedWorkplaces; }

  void buildPerson() {
    // Possible only from agent 2 on; agent 1 and ordinary agents have no previous agent.
    if (has(Trait::SharedCpf) && previous_) {
      // The previous agent's person under a second registration: same CPF, bond,
      // decree and department, so both meet in one SIM key.
      a_.person = previous_->person;
      a_.person.set("MATRICULA", a_.matricula);
      a_.cpf = previous_->cpf;
      a_.bond = previous_->bond;
      a_.position = previous_->position;
      a_.department = previous_->department;
      // The sex follows the copied row; it stays false when that row has no SEXO.
      female_ = previous_->person.find("SEXO") && std::get<std::string>(*previous_->person.find("SEXO")) == "F";
      // The department and bond are the previous agent's, whatever this one drew.
      std::erase_if(a_.traits, [](Trait t) { return t == Trait::ExcludedDepartment || t == Trait::BondNotFiled; });
      // What the copied person row holds is true of this agent too.
      static const Trait kPersonTraits[] = {
          Trait::Foreigner,      Trait::ForeignerLowerCase, Trait::CourtPis,         Trait::NotFiledTcm,
          Trait::ExcludedDepartment, Trait::BondNotFiled,   Trait::PunctuatedName,   Trait::LongMotherName,
          Trait::BlankDistrict,  Trait::NoPhone,            Trait::BlankHours,       Trait::OddHours,
          Trait::DecreeWithBlanks, Trait::NoDecreeDate,     Trait::NoPosseDate,      Trait::NoDates,
          Trait::BlankVoterCard, Trait::EducationLetter,    Trait::CivilStatusSixOrSeven};
      for (Trait t : kPersonTraits)
        if (previous_->has(t)) inherited_.push_back(t);
      return;
    }
    female_ = rng_.chance(520);
    if (has(Trait::PregnancyLeave) || has(Trait::PregnancyLeaveOnlyK1) || has(Trait::PregnancyThenOtherLeave))
      female_ = true;
    // The CPF depends only on seed and number, not on the generator's state.
    a_.cpf = agentCpf(o_.seed, a_.number);
    Row& p = a_.person;
    p.set("MATRICULA", a_.matricula);
    p.set("CPF", a_.cpf);
    p.set("NOME", personName(rng_, female_));
    p.set("NOMEMAE", personName(rng_, true));
    // The father's name is drawn only when the field is not set to NULL.
    p.set("NOMEPAI", rng_.chance(100) ? null() : Value(personName(rng_, false)));
    p.set("SEXO", female_ ? "F" : "M");
    p.set("ESTCIVIL", std::to_string(rng_.between(1, 5)));
    p.set("GRINSTR", std::to_string(rng_.between(1, 9)));
    p.set("DTNASC", randomDate(rng_, 1958, 2003));
    // Either "2001" followed by nine digits, or 7 to 10 plain digits.
    p.set("IDENTIDADE", rng_.chance(300) ? "2001" + digits(rng_, 9) : digits(rng_, static_cast<int>(rng_.between(7, 10))));
    p.set("ORGAOIDENT", rng_.pick(all(kIssuers)));
    p.set("TITELEITOR", digits(rng_, 12));
    p.set("ESTRANGEIRO", "F");
    p.set("PISPASEP", pisOf(o_.seed, a_.number));
    p.set("FECFOLHA", rng_.chance(800) ? "1" : "2");
    p.set("TRIBUNAL", "N");
    p.set("ENDERECO", cp1252(std::string(rng_.pick(all(kStreets))) + ", " + std::to_string(rng_.between(1, 2500))));
    p.set("BAIRRO", cp1252(rng_.pick(all(kDistricts))));
    p.set("CIDADE", cp1252(rng_.pick(all(kCities))));
    p.set("UF", "CE");
    p.set("CEP", "627" + digits(rng_, 5));
    p.set("FONE", phone(rng_));
    p.set("NUMDEPSF", static_cast<std::int64_t>(rng_.between(0, 3)));
    p.set("CDSECRETA", a_.department->secretaria);
    p.set("CDSETOR", a_.department->setor);
    p.set("SISTEMA", a_.bond->id);
    p.set("FUNCAO", a_.position->codigo);
    p.set("CLASSE", rng_.chance(600) ? "A" : "B");
    p.set("NIVEL", "0" + std::to_string(rng_.between(1, 3)));
    // Positions without hours of their own get "40".
    p.set("HORTRAB", std::string_view(a_.position->horaTrab).empty() ? "40" : a_.position->horaTrab);
    // Political bonds all start on 1 January 2021, and others start from 1990 to the year before
    // the competence. The decree falls 1 to 10 days before admission, the backing act 20 to 60
    // days before, and possession 0 to 15 days after.
    db::DateTime admission = std::string_view(a_.bond->positions) == "political" ? date(2021, 1, 1)
                                                                                   : randomDate(rng_, 1990, cal_.year - 1);
    p.set("NUMDECRETO", std::to_string(rng_.between(1, 999)) + "/" + std::to_string(admission.year));
    // Usually a digit from 1 to 4, otherwise a letter from A to D.
    p.set("TIPDECRETO", rng_.chance(700) ? std::to_string(rng_.between(1, 4)) : std::string(1, static_cast<char>('A' + rng_.between(0, 3))));
    p.set("DTDECRETO", addDays(admission, -rng_.between(1, 10)));
    const bool amparo = rng_.chance(700);
    db::DateTime amparoDate = addDays(admission, -rng_.between(20, 60));
    // Without a backing act, TIPAMPARO is one blank, NUMAMPARO is empty and both of its dates are
    // NULL.
    p.set("TIPAMPARO", amparo ? (rng_.chance(700) ? std::to_string(rng_.between(1, 6))
                                                  : std::string(1, static_cast<char>('A' + rng_.between(0, 5))))
                              : std::string(" "));
    p.set("NUMAMPARO", amparo ? std::to_string(rng_.between(10, 3000)) + "/" + std::to_string(amparoDate.year) : "");
    p.set("DATAMPARO", amparo ? Value(amparoDate) : null());
    p.set("PUBAMPARO", amparo ? Value(addDays(amparoDate, rng_.between(1, 5))) : null());
    p.set("DTPOSSE", addDays(admission, rng_.between(0, 15)));
    p.set("DTADMISSAO", admission);
    p.set("DTDEMISSAO", null());
    p.set("TCM", "F");
    p.set("BANCO", rng_.chance(500) ? "001" : "104");
    p.set("AGENCIA", digits(rng_, 4) + "-" + digits(rng_, 1));
    p.set("CONTA", digits(rng_, 6) + "-" + digits(rng_, 1));
  }

  bool ownRegime() const { return std::string_view(a_.bond->tpIncidencia) == "P"; }

  // The base salary comes from the position, or is drawn when the position has none, and is then
  // scaled by level: 2000.00 at level "02" gives 2160.00.
  void buildPayroll() {
    Row& f = a_.payroll;
    const std::string nivel = std::get<std::string>(*a_.person.find("NIVEL"));
    const double factor = nivel == "03" ? 1.16 : nivel == "02" ? 1.08 : 1.0;
    const double base = a_.position->salario > 0 ? a_.position->salario : rng_.money(1412, 5500);
    salary_ = round2(base * factor);
    const double aulas = std::string_view(a_.position->kind) == "teacher" && rng_.chance(300) ? rng_.money(100, 900) : 0;
    const double extras = rng_.chance(150) ? rng_.money(50, 800) : 0;
    const double extra1 = rng_.chance(50) ? rng_.money(20, 200) : 0;
    const double noturno = rng_.chance(80) ? rng_.money(40, 300) : 0;
    const double pogiz = rng_.chance(50) ? rng_.money(100, 600) : 0;
    const double adianta = rng_.chance(30) ? round2(salary_ * 0.4) : 0;
    const double faltas = rng_.chance(80) ? round2(salary_ / 30 * static_cast<double>(rng_.between(1, 3))) : 0;
    const double gross = salary_ + aulas + extras + extra1 + noturno + pogiz;
    const std::int64_t deps = std::get<std::int64_t>(*a_.person.find("NUMDEPSF"));
    // Paid per dependant only when gross is at most 1819.26: two dependants give 124.08.
    const double salfam = gross <= 1819.26 && deps > 0 ? round2(62.04 * static_cast<double>(deps)) : 0;

    double inss = 0, imposto = 0, baseIpm = 0, baseInss = 0, patronal = 0;
    // Own regime (tpIncidencia "P") takes 14% contribution and 22% employer's share on salary plus
    // classes, and puts the base in one of two columns. Otherwise INSS applies one bracket rate to
    // the whole gross, capped at 7786.02: a gross of 3000 falls in the 12% bracket and gives
    // 360.00.
    if (ownRegime()) {
      imposto = round2((salary_ + aulas) * 0.14);
      patronal = round2((salary_ + aulas) * 0.22);
      if (rng_.chance(900))
        baseIpm = salary_ + aulas;
      else
        baseInss = salary_ + aulas;  // the second form of the contribution base
    } else {
      const double rate = gross <= 1412 ? 0.075 : gross <= 2666.68 ? 0.09 : gross <= 4000.03 ? 0.12 : 0.14;
      inss = round2(std::min(gross, 7786.02) * rate);
      baseInss = gross;
    }
    // 15% of whatever exceeds 2826.65: a gross of 3000 gives 26.00.
    const double irrf = gross > 2826.65 ? round2((gross - 2826.65) * 0.15) : 0;
    const double iss = std::string_view(a_.bond->id) == "04" && rng_.chance(120) ? round2(salary_ * 0.02) : 0;
    const double vt = rng_.chance(150) ? round2(salary_ * 0.06) : 0;
    const double cs = rng_.chance(100) ? round2(salary_ / 30) : 0;

    f.set("MATRICULA", a_.matricula);
    f.set("ATIVO", "T");
    f.set("DIASTRAB", static_cast<std::int64_t>(30));
    f.set("SALARIO", salary_);
    f.set("VALAULAS", aulas);
    f.set("VALEXTRAS", extras);
    f.set("VALEXTRA1", extra1);
    f.set("VALADNOT", noturno);
    f.set("POGIZ", pogiz);
    f.set("ADIANTA", adianta);
    f.set("VALFALTAS", faltas);
    f.set("INSS", inss);
    f.set("IRRF", irrf);
    f.set("IMPOSTO", imposto);
    f.set("ISS", iss);
    f.set("VALVT", vt);
    f.set("VALCS", cs);
    f.set("SALFAM", salfam);
    for (const char* c : {"AVISOPREV", "FERIASPROP", "FERIASVEN", "ADICFERIAS", "SAL13PROP", "INSS13", "IMPOSTO13",
                          "IRRFFER", "IRRF13"})
      f.set(c, 0.0);
    f.set("BASEIPMOPC", baseIpm);
    f.set("BASEINSS", baseInss);
    f.set("PATRONALVALOR", patronal);
    // LIQUIDO is set only here, before traits edit the payroll. Amounts that terminate or
    // FamilyAllowance add later are not included in it.
    f.set("LIQUIDO", round2(gross + salfam - inss - imposto - irrf - iss - vt - cs - faltas - adianta));
  }

  // count comes from kCounts (0 to 5). A repeated event is skipped, so count 3 drawing A1, A1, D1
  // fills only two slots.
  void buildSlots() {
    slots_.assign(kSlots, {"", 0.0});
    const std::vector<const EventRule*>& pool = lists_.slotEvents;
    static const int kCounts[] = {0, 1, 1, 2, 2, 3, 4, 5};
    const int count = rng_.pick(all(kCounts));
    std::set<std::string> used;
    for (int i = 0; i < count; ++i) {
      const EventRule* e = rng_.pick(std::span<const EventRule* const>(pool));
      if (!used.insert(e->codigo).second) continue;
      putSlot(slots_, e->codigo, rng_.money(e->minAmount, e->maxAmount));
    }
  }

  double eventAmount(const char* code) {
    const EventRule* e = eventRule(code);
    // Uses the event's own range when it has a maximum. An unknown code, or one without a maximum,
    // gets 50 to 500.
    return e && e->maxAmount > 0 ? rng_.money(e->minAmount, e->maxAmount) : rng_.money(50, 500);
  }

  // ---- traits ------------------------------------------------------------------

  Row terminationMovement(const db::DateTime& day, bool withPensioner) {
    // CODFOL "22" marks the termination, and PartSEvent looks for it on the first movement.
    // NUMDECMOV begins with a blank.
    Row m;
    m.set("MATRICULA", a_.matricula);
    m.set("CODFOL", "22");
    m.set("ANOREF", std::to_string(day.year));
    m.set("MESREF", twoDigits(day.month));
    m.set("DTINICIO", day);
    m.set("DTFIM", day);
    m.set("NUMDECMOV", " " + std::to_string(rng_.between(10, 400)) + "/" + std::to_string(day.year));
    m.set("TIPODECRMOV", std::to_string(rng_.between(1, 4)));
    m.set("DTDECRMOV", addDays(day, -2));
    m.set("DTPUBLICMOV", rng_.chance(700) ? Value(addDays(day, 1)) : null());
    m.set("CODTRIB", std::to_string(rng_.between(1, 8)));
    // A pensioner gets a CPF with check digits from cpfOf; without one the field is a single
    // blank.
    m.set("CPFPENSION", withPensioner ? Value(cpfOf(static_cast<std::uint64_t>(rng_.between(100000000, 999999999))))
                                      : Value(std::string(" ")));
    m.set("OBS", cp1252(withPensioner ? "EXONERAÇÃO POR FALECIMENTO" : "EXONERAÇÃO A PEDIDO"));
    return m;
  }

  void terminate(bool withPensioner, int count) {
    for (int i = 0; i < count; ++i) {
      // The i-th termination falls on days 5+10i to 14+10i, so two terminations stay in order
      // within the month: days 5–14, then 15–24.
      const db::DateTime day = date(cal_.year, cal_.month, static_cast<int>(rng_.between(5 + 10 * i, 14 + 10 * i)));
      a_.movements.push_back(terminationMovement(day, withPensioner));
    }
    if (withPensioner) {
      // The pensioner has the opposite sex, with PARENTESCO "C".
      a_.dependants.push_back(Row{{"MATRICULA", a_.matricula},
                                  {"NOMEDEP", personName(rng_, !female_)},
                                  {"DTNASCDEP", randomDate(rng_, 1960, 2000)},
                                  {"PARENTESCO", "C"},
                                  {"OBS", cp1252("PENSÃO POR MORTE")}});
    }
    Row& f = a_.payroll;
    // Proportions use the competence month number. A salary of 2400 in March gives FERIASPROP and
    // SAL13PROP of 600.00. ADICFERIAS is a third of proportional plus overdue holidays.
    const double months = cal_.month;
    f.set("AVISOPREV", rng_.chance(500) ? salary_ : 0.0);
    const double ferias = round2(salary_ * months / 12);
    const double vencidas = rng_.chance(400) ? salary_ : 0.0;
    f.set("FERIASPROP", ferias);
    f.set("FERIASVEN", vencidas);
    f.set("ADICFERIAS", round2((ferias + vencidas) / 3));
    const double decimo = round2(salary_ * months / 12);
    f.set("SAL13PROP", decimo);
    // In the own regime the thirteenth's contribution goes in IMPOSTO13; in the general regime it
    // goes in INSS13.
    f.set("INSS13", ownRegime() ? 0.0 : round2(decimo * 0.09));
    f.set("IMPOSTO13", ownRegime() ? round2(decimo * 0.14) : 0.0);
    f.set("IRRFFER", salary_ > 2826.65 ? round2(ferias * 0.075) : 0.0);
    f.set("IRRF13", salary_ > 2826.65 ? round2(decimo * 0.075) : 0.0);
  }

  void leave(const char* code, const db::DateTime& from, const db::DateTime& to) {
    a_.movements.push_back(Row{{"MATRICULA", a_.matricula},
                               {"CODFOL", code},
                               {"ANOREF", std::to_string(from.year)},
                               {"MESREF", twoDigits(from.month)},
                               {"DTINICIO", from},
                               {"DTFIM", to},
                               {"NUMDECMOV", std::to_string(rng_.between(1, 300)) + "/" + std::to_string(from.year)},
                               {"TIPODECRMOV", "4"},
                               {"DTDECRMOV", from},
                               {"DTPUBLICMOV", null()},
                               {"CODTRIB", " "},
                               {"CPFPENSION", null()},
                               {"OBS", null()}});
  }

  // K1 at half the salary is always added; F1 at the full salary only when withF1.
  void gestante(const std::string& folha, bool withF1) {
    if (withF1)
      a_.gestante.push_back(Row{{"MATRICULA", a_.matricula},
                                {"EVENTO", "F1"},
                                {"TPFOLHA", folha},
                                {"ANO", static_cast<std::int64_t>(cal_.year)},
                                {"VALOR", salary_}});
    a_.gestante.push_back(Row{{"MATRICULA", a_.matricula},
                              {"EVENTO", "K1"},
                              {"TPFOLHA", folha},
                              {"ANO", static_cast<std::int64_t>(cal_.year)},
                              {"VALOR", round2(salary_ * 0.5)}});
  }

  // Makes the agent female, redrawing a female name only when the row said otherwise. With
  // thenOther, leave "14" runs from 100 days before the first of the month to 10 days after it,
  // and leave "10" follows from 11 to 40 days after. Otherwise the leave starts 10 to 60 days
  // before the first and spans 120 days, counting both ends.
  void pregnancy(bool withF1, bool thenOther) {
    female_ = true;
    if (std::get<std::string>(*a_.person.find("SEXO")) != "F") {
      a_.person.set("SEXO", "F");
      a_.person.set("NOME", personName(rng_, true));
    }
    const db::DateTime start = addDays(cal_.first, thenOther ? -100 : -rng_.between(10, 60));
    const db::DateTime end = thenOther ? addDays(cal_.first, 10) : addDays(start, 119);
    leave("14", start, end);
    if (thenOther) leave("10", addDays(cal_.first, 11), addDays(cal_.first, 40));
    gestante(o_.monthTag, withF1);
  }

  // A start of "T" fills AM_TRIB_INICIO with the grant's year and month, e.g. "201907". An end of
  // "T" fills AM_TRIB_FIM with December of the previous year. An end of nullptr leaves both the
  // end status and end month NULL.
  void benefit(const char* kind, const char* start, const char* end, bool ceased) {
    const db::DateTime granted = randomDate(rng_, 2012, cal_.year - 1);
    Row b;
    b.set("MATRICULA", a_.matricula);
    b.set("TIPO_BENEFICIARIO", kind);
    b.set("STATUS_TRIB_INICIO", start);
    b.set("AM_TRIB_INICIO", std::string_view(start) == "T" ? Value(std::to_string(granted.year) + twoDigits(granted.month))
                                                           : null());
    b.set("STATUS_TRIB_FIM", end ? Value(std::string(end)) : null());
    b.set("AM_TRIB_FIM", end && std::string_view(end) == "T" ? Value(std::to_string(cal_.year - 1) + "12") : null());
    b.set("TIPO_BENEFICIO", std::to_string(rng_.between(1, 6)));
    b.set("DATA_CONCESSAO", granted);
    b.set("DATA_CESSACAO", ceased ? Value(addDays(cal_.first, rng_.between(-20, 20))) : null());
    // Without cessation, MOTIVO_CESSACAO is empty text rather than NULL.
    b.set("MOTIVO_CESSACAO", ceased ? Value(cp1252(rng_.chance(500) ? "1 - ÓBITO DO BENEFICIÁRIO" : "2 - REVERSÃO"))
                                    : Value(std::string()));
    b.set("NUMERO_ACORDO", std::to_string(rng_.between(100, 9999)) + "/" + std::to_string(granted.year));
    b.set("DATA_REG_TCM", rng_.chance(600) ? Value(addDays(granted, rng_.between(30, 300))) : null());
    b.set("NUMERO_PROC_TCM", std::to_string(rng_.between(10000, 99999)) + "/" + std::to_string(granted.year % 100));
    // Only kind "4" fills the insured person's fields; every other kind sets them to NULL.
    if (std::string_view(kind) == "4") {
      b.set("TIPO_DEPENDENCIA", std::to_string(rng_.between(1, 7)));
      b.set("CPF_SEGURADO", cpfOf(static_cast<std::uint64_t>(rng_.between(100000000, 999999999))));
      b.set("NOME_SEGURADO", personName(rng_, !female_));
      b.set("DOC_DEP_ECONOMICA", std::to_string(rng_.between(1, 3)));
    } else {
      b.set("TIPO_DEPENDENCIA", null());
      b.set("CPF_SEGURADO", null());
      b.set("NOME_SEGURADO", null());
      b.set("DOC_DEP_ECONOMICA", null());
    }
    a_.benefits.push_back(std::move(b));
  }

  // An organ and unit of another department than the agent's own.
  std::pair<std::string, std::string> otherOrganUnit() {
    // Redraws filed departments until one from another secretariat turns up. It starts from the
    // agent's own department, so at least one draw is always made.
    const DepartmentRule* d = a_.department;
    while (std::string_view(d->secretaria) == a_.department->secretaria)
      d = rng_.pick(std::span<const DepartmentRule* const>(filed()));
    return {organCodeOf(*d), unitCodeOf(*d)};
  }

  void perDiem(const std::string& organ, const std::string& unit, int year, int month) {
    a_.perDiems.push_back(Row{{"MATRICULA", a_.matricula},
                              {"ANODIARIAS", std::to_string(year)},
                              {"MESDIARIAS", twoDigits(month)},
                              {"CDORGAOSEC", organ},
                              {"CDORGAOSET", unit},
                              {"QTDIARIAS", static_cast<std::int64_t>(rng_.between(1, 5))},
                              {"VALORDIARIA", rng_.money(80, 350)}});
  }

  void concession(const std::string& item) {
    // NUEXPECONS is ten digits: "00000000" plus two. The dates are YYYYMMDD strings on the 2nd and
    // 3rd of the competence month.
    a_.concessions.push_back(Row{{"MES", cal_.mm},
                                 {"ANO", cal_.yyyy},
                                 {"ITEMSIM", o_.tipoOrgao + item},
                                 {"CPF", a_.cpf},
                                 {"NUEXPECONS", "00000000" + twoDigits(static_cast<int>(rng_.between(1, 99)))},
                                 {"TPEXPECONS", std::string(1, "ADPC"[rng_.between(0, 3)])},
                                 {"DTEXPECONS", cal_.yyyy + cal_.mm + "02"},
                                 {"DTPBEXCONS", cal_.yyyy + cal_.mm + "03"}});
  }

  // Showcase agents often get fixed values here (names, the amounts 100 and 50, 124.08) so their
  // rows can be predicted; bulk agents draw them instead.
  void apply(Trait t) {
    Row& p = a_.person;
    switch (t) {
      case Trait::Foreigner:
        p.set("ESTRANGEIRO", "T");
        break;
      case Trait::ForeignerLowerCase:
        p.set("ESTRANGEIRO", "t");
        break;
      case Trait::CourtPis:
        p.set("TRIBUNAL", "S");
        break;
      case Trait::NotFiledTcm:
        p.set("TCM", "T");
        break;
      case Trait::InactiveInPayroll:
        a_.payroll.set("ATIVO", "F");
        break;
      case Trait::ExcludedDepartment:
      case Trait::BondNotFiled:
      case Trait::SharedCpf:
        break;  // chosen with the bond, department and person
      case Trait::AccentedName:
        p.set("NOME", cp1252("JOSÉ CONCEIÇÃO DE ARAÚJO"));
        p.set("SEXO", "M");
        break;
      case Trait::PunctuatedName:
        p.set("NOME", cp1252(rng_.chance(500) || showcase_ ? "SILVA.. JOSÉ; RIBEIRO:" : "MARIA, DAS DORES. LIMA;"));
        break;
      case Trait::LongMotherName:
        p.set("NOMEMAE", cp1252(kLongMotherName));
        break;
      case Trait::BlankDistrict:
        p.set("BAIRRO", "   ");
        break;
      case Trait::NoPhone:
        p.set("FONE", showcase_ || rng_.chance(500) ? Value(std::string()) : null());
        break;
      case Trait::BlankHours:
        // Showcases get three blanks, class A and level 02; other agents get NULL.
        p.set("HORTRAB", showcase_ ? Value(std::string("   ")) : null());
        if (showcase_) {
          p.set("CLASSE", "A");
          p.set("NIVEL", "02");  // the level table gives 30 hours
        }
        break;
      case Trait::OddHours: {
        static const char* const kOdd[] = {"8", "000", "120", "4A", " 30"};
        p.set("HORTRAB", showcase_ ? std::string("8") : std::string(rng_.pick(all(kOdd))));
        break;
      }
      case Trait::DecreeWithBlanks:
        p.set("NUMDECRETO", " " + std::to_string(rng_.between(1, 99)) + "/2019");
        break;
      case Trait::NoDecreeDate:
        p.set("DTDECRETO", null());
        p.set("TIPDECRETO", " ");
        break;
      case Trait::NoPosseDate:
        p.set("DTPOSSE", null());
        break;
      case Trait::NoDates:
        // Clears possession, admission, birth and both backing-act dates.
        for (const char* c : {"DTPOSSE", "DTADMISSAO", "DTNASC", "DATAMPARO", "PUBAMPARO"}) p.set(c, null());
        break;
      case Trait::BlankVoterCard:
        p.set("TITELEITOR", "");
        break;
      case Trait::EducationLetter:
        p.set("GRINSTR", std::string(1, static_cast<char>('A' + rng_.between(0, 2))));
        break;
      case Trait::CivilStatusSixOrSeven:
        p.set("ESTCIVIL", rng_.chance(500) ? "6" : "7");
        break;
      case Trait::TerminatedInMonth:
        terminate(false, 1);
        break;
      case Trait::TerminationWithPensioner:
        terminate(true, 1);
        break;
      case Trait::TwoTerminationsInMonth:
        terminate(false, 2);
        break;
      case Trait::TerminatedEarlier: {
        const int y = cal_.year - static_cast<int>(rng_.between(1, 4));
        const db::DateTime day = date(y, static_cast<int>(rng_.between(1, 12)), static_cast<int>(rng_.between(1, 28)));
        // The termination lands one to four years before the competence year, not in the month.
        a_.movements.push_back(terminationMovement(day, false));
        break;
      }
      case Trait::PregnancyLeave:
        pregnancy(true, false);
        break;
      case Trait::PregnancyLeaveOnlyK1:
        pregnancy(false, false);
        break;
      case Trait::PregnancyThenOtherLeave:
        pregnancy(true, true);
        break;
      case Trait::OtherLeave:
        leave(rng_.chance(700) ? "10" : "16", addDays(cal_.first, -rng_.between(0, 20)), addDays(cal_.first, rng_.between(5, 60)));
        break;
      case Trait::LeaveOutsideMonth:
        // A pregnancy leave that ended before the month: from 160 to 41 days before the first.
        leave("14", addDays(cal_.first, -160), addDays(cal_.first, -41));
        break;
      case Trait::DependantsWithoutNote: {
        const long n = rng_.between(1, 3);
        for (long i = 0; i < n; ++i)
          a_.dependants.push_back(Row{{"MATRICULA", a_.matricula},
                                      {"NOMEDEP", personName(rng_, rng_.chance(500))},
                                      {"DTNASCDEP", randomDate(rng_, 2005, cal_.year - 1)},
                                      {"PARENTESCO", "F"},
                                      {"OBS", i % 2 == 0 ? null() : Value(std::string())}});
        break;
      }
      case Trait::BenefitPendingStart:
        benefit("2", "G", nullptr, false);
        break;
      case Trait::BenefitPendingEnd:
        benefit("3", "T", "G", true);
        break;
      case Trait::BenefitAlreadyFiled:
        // Bond 07 gets a pension (kind "4"); other bonds get kind "2".
        benefit(std::string_view(a_.bond->id) == "07" ? "4" : "2", "T", "T", false);
        break;
      case Trait::BenefitKindOne:
        benefit("1", "G", nullptr, false);
        break;
      case Trait::Pension:
        benefit("4", "G", nullptr, false);
        break;
      case Trait::PensionPendingEnd:
        benefit("4", "T", "G", true);
        break;
      case Trait::TwoBenefits:
        benefit("2", "G", nullptr, false);
        benefit("2", "G", nullptr, false);
        break;
      case Trait::PerDiemOtherOrgan: {
        auto [organ, unit] = otherOrganUnit();
        perDiem(organ, unit, cal_.year, cal_.month);
        break;
      }
      case Trait::PerDiemOwnOrgan:
        perDiem(organCodeOf(*a_.department), unitCodeOf(*a_.department), cal_.year, cal_.month);
        break;
      case Trait::PerDiemOtherMonth: {
        auto [organ, unit] = otherOrganUnit();
        perDiem(organ, unit, cal_.month == 1 ? cal_.year - 1 : cal_.year, cal_.month == 1 ? 12 : cal_.month - 1);
        break;
      }
      case Trait::IndividualConcession:
        // Two concession rows, plus an A1 event in the first free slot.
        concession("901");
        concession("101");
        putSlot(slots_, "A1", eventAmount("A1"));
        break;
      case Trait::Cod10Only:
        // Clears every slot so that COD10 holds the only code.
        slots_.assign(kSlots, {"", 0.0});
        slots_[kCod10] = {"A2", eventAmount("A2")};
        break;
      case Trait::BlankFirstSlot:
        slots_.assign(kSlots, {"", 0.0});
        // "  " is not empty, so the first slot counts as used and renders as a blank code with
        // amount 0.
        slots_[0] = {"  ", 0.0};
        slots_[1] = {"A1", eventAmount("A1")};
        slots_[2] = {"D1", eventAmount("D1")};
        break;
      case Trait::ZeroAmountSlot: {
        // Moves the existing events behind a zero-amount B2 in the first slot, dropping any COD10
        // event, and makes sure the second slot holds an event.
        Slots before = slots_;
        slots_.assign(kSlots, {"", 0.0});
        slots_[0] = {"B2", 0.0};
        for (std::size_t i = 0; i < before.size(); ++i)
          if (i != kCod10 && !before[i].first.empty()) putSlot(slots_, before[i].first, before[i].second);
        if (slots_[1].first.empty()) slots_[1] = {"J1", eventAmount("J1")};
        break;
      }
      case Trait::RepeatedEvent:
        // When every slot is already taken, as after AllSlots, putSlot returns false and the event
        // is lost. Otherwise A1 appears twice, at 100 and 50 for showcases.
        putSlot(slots_, "A1", showcase_ ? 100.0 : eventAmount("A1"));
        putSlot(slots_, "A1", showcase_ ? 50.0 : eventAmount("A1"));
        break;
      case Trait::AllSlots: {
        const std::vector<const EventRule*>& pool = lists_.slotEvents;
        // Fills all 35 slots, COD10 included, by cycling through the pool. With a pool of 10
        // events, slots 11 to 20 repeat slots 1 to 10.
        for (std::size_t i = 0; i < slots_.size(); ++i) {
          const EventRule* e = pool[i % pool.size()];
          slots_[i] = {e->codigo, rng_.money(e->minAmount, e->maxAmount)};
        }
        break;
      }
      case Trait::EventNotSent:
        putSlot(slots_, "E1", rng_.money(100, 600));
        break;
      case Trait::EventWithCodTcm:
        putSlot(slots_, "C1", rng_.money(100, 400));
        putSlot(slots_, "P1", rng_.money(100, 400));
        putSlot(slots_, "N1", rng_.money(100, 400));
        break;
      case Trait::PartSEvent:
        // Adds a termination only when the first movement is not already one.
        if (a_.movements.empty() || std::get<std::string>(*a_.movements.front().find("CODFOL")) != "22")
          terminate(false, 1);
        putSlot(slots_, "G1", round2(salary_ * 0.5));
        break;
      case Trait::Y0WithY8:
        putSlot(slots_, "Y0", round2(salary_ * 0.5));
        putSlot(slots_, "Y8", round2(salary_ * 0.2));
        break;
      case Trait::FamilyAllowance:
        if (showcase_) {
          // Two dependants and the matching 124.08, which is 2 × 62.04.
          p.set("NUMDEPSF", static_cast<std::int64_t>(2));
          a_.payroll.set("SALFAM", 124.08);
        }
        break;
      case Trait::Manager:
      case Trait::OwnRegimeContribution:
      case Trait::ExtraPayroll:
        break;  // in the accounting file, the bond's amounts, the payroll and the extra payrolls
    }
  }

  void tagNaturalTraits() {
    // Names are stored as Windows-1252 bytes, so any byte from 0x80 up means an accented letter.
    const std::string& name = std::get<std::string>(*a_.person.find("NOME"));
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
      a_.traits.push_back(Trait::AccentedName);
    // Tagged from the final values, so a drawn family allowance or contribution also counts as the
    // trait.
    if (std::get<double>(*a_.payroll.find("SALFAM")) > 0) a_.traits.push_back(Trait::FamilyAllowance);
    if (ownRegime() && std::get<double>(*a_.payroll.find("IMPOSTO")) > 0) a_.traits.push_back(Trait::OwnRegimeContribution);
  }

  // Slot i goes to COD(i+1) and VALOR(i+1); empty slots set both to NULL.
  void renderSlots() {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      const std::string n = std::to_string(i + 1);
      if (slots_[i].first.empty()) {
        a_.payroll.set("COD" + n, null());
        a_.payroll.set("VALOR" + n, null());
      } else {
        a_.payroll.set("COD" + n, slots_[i].first);
        a_.payroll.set("VALOR" + n, slots_[i].second);
      }
    }
  }

  // Paid in every extra payroll: Y and Z pay a complement, C the thirteenth salary.
  void buildExtraPayrolls() {
    // Only agents with ExtraPayroll get extra payroll rows. validate ensures suffix[1] is Y, Z or
    // C.
    if (o_.extraSuffixes.empty() || !has(Trait::ExtraPayroll)) return;
    for (const std::string& suffix : o_.extraSuffixes) {
      Row f;
      f.set("MATRICULA", a_.matricula);
      f.set("ATIVO", "T");
      f.set("DIASTRAB", static_cast<std::int64_t>(30));
      const bool thirteenth = suffix[1] == 'C';
      // A salary of 2000 pays 2000.00 in a C payroll and 400.00 in Y or Z. In the general regime
      // INSS is 9%, so 36.00 on 400.00.
      const double pay = thirteenth ? salary_ : round2(salary_ * 0.2);
      f.set("SALARIO", pay);
      if (ownRegime())
        f.set("IMPOSTO", round2(pay * 0.14));
      else
        f.set("INSS", round2(pay * 0.09));
      f.set("IRRF", pay > 2826.65 ? round2((pay - 2826.65) * 0.15) : 0.0);
      f.set("BASEIPMOPC", ownRegime() ? pay : 0.0);
      f.set("BASEINSS", ownRegime() ? 0.0 : pay);
      f.set("PATRONALVALOR", ownRegime() ? round2(pay * 0.22) : 0.0);
      if (!thirteenth) {
        f.set("COD1", "M5");
        f.set("VALOR1", rng_.money(60, 700));
        f.set("COD2", "Q1");
        f.set("VALOR2", rng_.money(50, 400));
      } else {
        f.set("COD1", "Y0");
        f.set("VALOR1", round2(pay * 0.5));
      }
      // PregnancyLeave and PregnancyThenOtherLeave agents get F1 and K1 rows under each extra
      // suffix too; PregnancyLeaveOnlyK1 agents do not.
      if (has(Trait::PregnancyLeave) || has(Trait::PregnancyThenOtherLeave)) gestante(suffix, true);
      a_.extraPayrolls.emplace(suffix, std::move(f));
    }
  }

  const PopulationOptions& o_;
  const Calendar& cal_;
  const Lists& lists_;
  Prng rng_;
  // Points into the population's vector of agents; buildPopulation reserves that vector, so the
  // pointer stays valid.
  const AgentRecord* previous_;
  AgentRecord a_;
  // Traits that came with the previous agent's person. They are appended after apply(), so they
  // are never applied twice.
  std::vector<Trait> inherited_;
  bool ordinary_ = false;
  // True only for the first traitRules().size() agents.
  bool showcase_ = false;
  bool female_ = false;
  // The base salary after the level factor. buildPayroll sets it; trait handlers and extra
  // payrolls read it.
  double salary_ = 0;
  // Working copy of the 35 slots until renderSlots writes them into the payroll.
  Slots slots_;
};

Calendar calendarOf(const PopulationOptions& o) {
  Calendar c;
  c.year = o.year;
  c.month = monthNumberOf(o.monthTag);
  c.first = date(c.year, c.month, 1);
  // The last day is the day before the next month's first: February 2024 ends on the 29th, and
  // December goes through January of the next year to end on the 31st.
  c.last = addDays(date(c.month == 12 ? c.year + 1 : c.year, c.month == 12 ? 1 : c.month + 1, 1), -1);
  c.yyyy = std::to_string(c.year);
  c.mm = twoDigits(c.month);
  return c;
}

// ---- writing ----------------------------------------------------------------------

class Writer {
 public:
  Writer(Body& body, Manifest* manifest) : body_(body), manifest_(manifest) {}

  // Inserts padded, so each table uses one statement; the row is counted only when a manifest was
  // given.
  void put(const std::string& table, const Row& row) {
    body_.insertPadded(table, row);
    if (manifest_) ++manifest_->rowsPerTable[table];
  }

 private:
  Body& body_;
  Manifest* manifest_;
};

// An empty statusOrcGest becomes NULL; the description is converted to Windows-1252.
Row departmentRow(const DepartmentRule& d) {
  return Row{{"CDSECRETA", d.secretaria},     {"CDSETOR", d.setor},       {"DESCRICAO", cp1252(d.descricao)},
             {"CODORGAO", d.codOrgao},        {"NAOENVTRIB", d.naoEnvTrib}, {"STATUS", d.status},
             {"STATUSORC", d.statusOrc},      {"STATUSORCGEST", std::string_view(d.statusOrcGest).empty()
                                                                    ? null()
                                                                    : Value(std::string(d.statusOrcGest))}};
}

Row bondRow(const BondRule& b) {
  return Row{{"ID_VINCULO", b.id},       {"DESCRICAO", cp1252(b.descricao)}, {"STATUS_SIM", b.statusSim},
             {"SITFUNC", b.sitFunc},     {"FORM_INGRE", b.formIngre},         {"REL_SERV_PUB", b.relServPub},
             {"REG_JURI", b.regJuri},    {"REG_PREV", b.regPrev},             {"TRIBUNAL", b.tribunal},
             {"TPINCIDENCIA", b.tpIncidencia}, {"SALFAMILIA_EXTRA", b.salFamiliaExtra}};
}

// Empty strings become NULL. Text is converted to Windows-1252, and dates are read day first.
Value textOrNull(const char* s) { return std::string_view(s).empty() ? null() : Value(cp1252(s)); }
Value dateOrNull(const char* s) { return std::string_view(s).empty() ? null() : Value(db::DateTime::fromDayFirstText(s)); }

// extra selects the event's extra-payroll flags when it has any. An empty DESCTOTAL becomes two
// blanks, and an empty CODTCM or PARTEVENT becomes one blank.
Row eventRow(const EventRule& e, bool extra) {
  return Row{{"CODIGO", e.codigo},
             {"DESCRICAO", cp1252(e.descricao)},
             {"DESCTOTAL", std::string_view(e.descTotal).empty() ? Value(std::string("  ")) : Value(cp1252(e.descTotal))},
             {"STATUS", e.status},
             {"FLAGS", extra && e.extraFlags ? e.extraFlags : e.flags},
             {"NATUREZA", e.natureza},
             {"CODTCM", std::string_view(e.codTcm).empty() ? Value(std::string(" ")) : Value(std::string(e.codTcm))},
             {"PERCENTUAL", 0.0},
             {"TIPAMPARO", textOrNull(e.tipAmparo)},
             {"NUMAMPARO", textOrNull(e.numAmparo)},
             {"DATAMPARO", dateOrNull(e.dataAmparo)},
             {"PUBAMPARO", dateOrNull(e.pubAmparo)},
             {"TIPDECRETO", textOrNull(e.tipDecreto)},
             {"NUMDECRETO", textOrNull(e.numDecreto)},
             {"DATDECRETO", dateOrNull(e.datDecreto)},
             {"PUBDECRETO", dateOrNull(e.pubDecreto)},
             {"NAO_ENVIAR", e.naoEnviar},
             {"PARTEVENT", std::string_view(e.partEvent).empty() ? Value(std::string(" ")) : Value(std::string(e.partEvent))},
             {"PGTORETROATIVO", static_cast<std::int64_t>(e.pgtoRetroativo)},
             {"DEDUTIBIITEM", static_cast<std::int64_t>(e.dedutibiItem)}};
}

// RVQ003, CONFIGSISTEMA and AFASTFOLHA are written once. RVQ006, CFG_VINC and RVQ010 are written
// for the month and for every extra suffix. Positions, level hours and rates are written only for
// the month.
void writeFixedTables(Writer& w, const PopulationOptions& o) {
  const ClientRule& c = clientRule();
  w.put("RVQ003", Row{{"CODIGO", c.codigo},
                      {"DESCRICAO", cp1252(c.descricao)},
                      {"CNPJ", c.cnpj},
                      {"CIDADE", cp1252(c.cidade)},
                      {"UF", c.uf},
                      {"CONSORCIO", c.consorcio},
                      {"MES_INICIO_RPPS", c.mesInicioRpps}});
  w.put("CONFIGSISTEMA", Row{{"CONCESSAO_IND", o.individualConcessions ? "T" : "F"}, {"VERSAO", "25.03"}});
  for (const LeaveKindRule& l : leaveKindRules())
    w.put("AFASTFOLHA", Row{{"CODIGO", l.codigo}, {"DESCRICAO", cp1252(l.descricao)}});

  std::vector<std::pair<std::string, bool>> suffixes{{o.monthTag, false}};
  for (const std::string& s : o.extraSuffixes) suffixes.emplace_back(s, true);
  for (const auto& [suffix, extra] : suffixes) {
    for (const DepartmentRule& d : departmentRules()) w.put(Body::suffixed("RVQ006", suffix), departmentRow(d));
    for (const BondRule& b : bondRules()) w.put(Body::suffixed("CFG_VINC", suffix), bondRow(b));
    for (const EventRule& e : eventRules()) w.put(Body::suffixed("RVQ010", suffix), eventRow(e, extra));
  }
  const std::string tag = o.monthTag;
  for (const PositionRule& p : positionRules())
    w.put(Body::suffixed("RVQ005", tag), Row{{"CODIGO", p.codigo},
                                             {"CARGO", cp1252(p.cargo)},
                                             {"CBO_SIM", p.cboSim},
                                             {"TCMDADOS", p.tcmDados},
                                             {"HORATRAB", p.horaTrab},
                                             {"SALARIO", p.salario},
                                             {"VAGAS", static_cast<std::int64_t>(10)}});
  for (const LevelHoursRule& h : levelHoursRules())
    w.put(Body::suffixed("RVQW9937", tag), Row{{"CODCARGO", h.codCargo},
                                               {"CODCLASSE", h.codClasse},
                                               {"CODNIVEL", h.codNivel},
                                               {"HORATRAB", std::string_view(h.horaTrab).empty() ? null() : Value(std::string(h.horaTrab))}});
  for (const RateRule& r : rateRules())
    w.put(Body::suffixed("RVQD9930", tag),
          Row{{"DESCRICAO", r.descricao}, {"PERC_VAL_PAT_PREV", r.percValPatPrev}, {"ALIQUOTA", r.aliquota}});
}

void writeAgentRows(Writer& w, const AgentRecord& a, const PopulationOptions& o, std::int64_t& benefitId) {
  w.put(Body::suffixed("RVQ001", o.monthTag), a.person);
  w.put(Body::suffixed("RVQDXX02", o.monthTag), a.payroll);
  for (const Row& r : a.movements) w.put("RVQ017", r);
  for (const Row& r : a.dependants) w.put("RVQD9912", r);
  // Each benefit row is copied so the ID is set on the copy. IDs run on across all agents through
  // benefitId.
  for (Row r : a.benefits) w.put("BENEFICIO", r.set("ID", ++benefitId));
  for (const Row& r : a.perDiems) w.put("RVQW9927", r);
  for (const Row& r : a.gestante) w.put("TB_GESTANTE", r);
  for (const Row& r : a.concessions) w.put("SIM_CONCESSOES", r);
  for (const std::string& suffix : o.extraSuffixes) {
    // The person row goes into every extra RVQ001, but a payroll goes in only where the agent has
    // one for that suffix.
    w.put(Body::suffixed("RVQ001", suffix), a.person);
    auto it = a.extraPayrolls.find(suffix);
    if (it != a.extraPayrolls.end()) w.put(Body::suffixed("RVQDXX02", suffix), it->second);
  }
}

}  // namespace

bool AgentRecord::has(Trait trait) const { return std::find(traits.begin(), traits.end(), trait) != traits.end(); }

// One showcase agent per trait rule.
int minimumAgents() { return static_cast<int>(traitRules().size()); }

// Exact, case-sensitive match; an unknown tag gives 0.
int monthNumberOf(std::string_view monthTag) {
  for (int i = 0; i < 12; ++i)
    if (monthTag == kMonthTags[i]) return i + 1;
  return 0;
}

void validate(const PopulationOptions& o) {
  if (!monthNumberOf(o.monthTag))
    throw std::invalid_argument("Month '" + o.monthTag + "' is not one of JAN FEV MAR ABR MAI JUN JUL AGO SET OUT NOV DEZ");
  if (o.year < 1901 || o.year > 2099) throw std::invalid_argument("Year " + std::to_string(o.year) + " is not from 1901 to 2099");
  if (o.agents < minimumAgents() || o.agents > 999999)
    throw std::invalid_argument("Agents must be from " + std::to_string(minimumAgents()) +
                                " (one showcase agent per trait) to 999999; " + std::to_string(o.agents) + " was given");
  if (o.tipoOrgao.empty() || !text::isPlainIdentifier(o.tipoOrgao))
    throw std::invalid_argument("The organ-type prefix must be letters or digits");
  const char letter = text::monthLetter(o.monthTag).value_or('\0');
  std::set<std::string> seen;
  for (const std::string& s : o.extraSuffixes) {
    // For a month whose letter is A, "AY1" and "AC9" pass, while "AY0", "AX1" and "BY1" fail; a
    // repeat of "AY1" fails on the check below.
    if (s.size() != 3 || s[0] != letter || (s[1] != 'Y' && s[1] != 'Z' && s[1] != 'C') || s[2] < '1' || s[2] > '9')
      throw std::invalid_argument("Extra payroll '" + s + "' must be the month letter " + std::string(1, letter) +
                                  ", a type Y, Z or C and a digit 1 to 9 (for example " + std::string(1, letter) + "Y1)");
    if (!seen.insert(s).second) throw std::invalid_argument("Extra payroll '" + s + "' is given twice");
  }
}

// Only the month tag and extra suffixes are set; the other layout fields keep their defaults.
schema::BodyLayout layoutFor(const PopulationOptions& options) {
  schema::BodyLayout layout;
  layout.monthTag = options.monthTag;
  layout.extraSuffixes = options.extraSuffixes;
  return layout;
}

Population buildPopulation(const PopulationOptions& options) {
  validate(options);
  Population pop;
  pop.options = options;
  const Calendar cal = calendarOf(options);
  const Lists lists;
  pop.agents.reserve(static_cast<std::size_t>(options.agents));
  for (int n = 1; n <= options.agents; ++n) {
    // previous is taken before the push, and the build finishes before push_back runs. The reserve
    // above keeps every earlier address fixed.
    const AgentRecord* previous = pop.agents.empty() ? nullptr : &pop.agents.back();
    pop.agents.push_back(AgentBuilder(options, cal, lists, n, previous).build());
  }
  return pop;
}

Manifest writePopulation(Body& body, const Population& pop) {
  Manifest manifest;
  // Every layout table starts at 0, so tables that no row reaches still appear in the manifest.
  for (const auto& table : schema::bodyTables(layoutFor(pop.options))) manifest.rowsPerTable[table.name] = 0;
  Writer w(body, &manifest);
  writeFixedTables(w, pop.options);
  std::int64_t benefitId = 0;
  for (const AgentRecord& a : pop.agents) {
    writeAgentRows(w, a, pop.options, benefitId);
    // Records each agent's matricula under the name of each of its traits.
    for (Trait t : a.traits) manifest.agentsByTrait[traitRule(t).name].push_back(a.matricula);
  }
  // A single commit after all agents have been written.
  body.commit();
  return manifest;
}

void writeReferenceTables(Body& body, const PopulationOptions& options) {
  Writer w(body, nullptr);
  writeFixedTables(w, options);
}

// Builds an agent with no traits and no previous agent, so its values need not match those of the
// same number in a population.
AgentRecord ordinaryAgent(const PopulationOptions& options, int number) {
  if (number < 1) throw std::invalid_argument("Agent numbers start at 1");
  const Calendar cal = calendarOf(options);
  const Lists lists;
  return AgentBuilder(options, cal, lists, number, nullptr, true).build();
}

void writeAgent(Body& body, const AgentRecord& agent, const PopulationOptions& options) {
  Writer w(body, nullptr);
  // New benefit IDs continue from the number of rows BENEFICIO already holds.
  std::int64_t benefitId = body.count("BENEFICIO");
  writeAgentRows(w, agent, options, benefitId);
}

}  // namespace sample
