// What a sample body holds, written down as tables. Tests of the generators rely on
// these tables to know what the sample contains; the builder (population.cpp) only
// follows them.
//
// The population:
//  - the fixed lists below: departments (RVQ006), bond types (CFG_VINC), positions
//    (RVQ005), weekly hours by position/class/level (RVQW9937), payroll events
//    (RVQ010), kinds of leave (AFASTFOLHA), the client row (RVQ003), the pension
//    rates (RVQD9930) and the configuration row (CONFIGSISTEMA);
//  - N agents, registrations "000001" to N (six digits). Agent k (k = 1 ... number of
//    traits) is the showcase of trait k of kTraits: it has that trait for sure.
//    Every later agent draws each trait with the chance bulkPerMille / 1000. Some
//    traits also arise by themselves and are then recorded too (an accented name, a
//    family allowance, an own-regime contribution).
//  - Before its traits, every agent is ordinary and filed: a department and a bond
//    that are filed, a position that fits the bond, address, phone, documents, dates,
//    summary amounts and up to five events in its payroll slots, all drawn from the
//    seed. Only traits take an agent out of the filing.
//  - Extra payrolls (one per extra suffix) copy the month's RVQ001, RVQ006 and
//    CFG_VINC, copy RVQ010 with the extraFlags below, and pay a RVQDXX02 row to the
//    showcase agents of ExtraPayroll and of PregnancyLeave (whose TB_GESTANTE rows
//    then name the extra suffix too) and to bulk agents that draw ExtraPayroll.
//  - The accounting files: ".220" one row per department, ".240" item classes of
//    kAccountingClasses for the departments and bonds listed there, ".100" the
//    managers (see accounting_files.h).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace sample {

struct DepartmentRule {
  const char* secretaria;
  const char* setor;  // "000": the secretariat's own row, whose CODORGAO gives the organ
  const char* descricao;
  const char* codOrgao;       // first two characters: organ ("000" row) or unit code
  const char* naoEnvTrib;     // "F" filed; anything else keeps the agents out
  const char* status;         // "1": read for the budget status
  const char* statusOrc;      // "O" budget, "E" extra-budget
  const char* statusOrcGest;  // budget status of the gestante event, may be blank
};

struct BondRule {
  const char* id;  // ID_VINCULO = RVQ001.SISTEMA
  const char* descricao;
  const char* statusSim;  // "S" filed
  const char* sitFunc;    // "1","2","3","9" -> A, I, P, A; others give no letter
  const char* formIngre;
  const char* relServPub;  // A..E
  const char* regJuri;
  const char* regPrev;
  const char* tribunal;         // payroll letter with the accounting link
  const char* tpIncidencia;     // "P" own regime, "I" general regime
  const char* salFamiliaExtra;  // "T": family allowance may be extra-budget
  const char* positions;        // the kind of position its agents hold (see PositionRule::kind)
  int weight;                   // chance weight of an ordinary agent (0: only through a trait)
};

struct PositionRule {
  const char* codigo;
  const char* cargo;
  const char* cboSim;
  const char* tcmDados;  // 4th character: position group; trimmed "A"/"C": ceiling positions
  const char* horaTrab;  // may be blank: the level table decides then
  double salario;
  const char* kind;  // "political", "regular", "teacher", "retired", "pension"
  int weight;
};

struct LevelHoursRule {
  const char* codCargo;
  const char* codClasse;
  const char* codNivel;
  const char* horaTrab;
};

// One payroll event of RVQ010. Dates are day-first texts, "" for NULL.
struct EventRule {
  const char* codigo;
  const char* descricao;
  const char* descTotal;  // "" : blank long description (the short one is filed)
  const char* status;     // "1" active
  const char* flags;      // 1st char "1"/"2", 2nd char the class
  const char* natureza;   // "P" / "D"
  const char* codTcm;     // item number fixed by hand, may be blank or not a number
  const char* naoEnviar;  // "T": never filed
  const char* partEvent;  // "G" gestante event, "S" subtracted from Y1
  const char* tipAmparo, *numAmparo, *dataAmparo, *pubAmparo;
  const char* tipDecreto, *numDecreto, *datDecreto, *pubDecreto;
  int pgtoRetroativo;
  int dedutibiItem;
  const char* extraFlags;  // FLAGS in the extra payrolls' event tables; nullptr: same
  bool inSlots;            // drawn for ordinary agents' payroll slots
  double minAmount, maxAmount;
};

struct LeaveKindRule {
  const char* codigo;
  const char* descricao;
};

// Features an agent may have; each has one showcase agent (see above).
enum class Trait {
  Foreigner,                 // ESTRANGEIRO "T"
  ForeignerLowerCase,        // ESTRANGEIRO "t" (counts as not foreign)
  CourtPis,                  // tribunal "S"
  NotFiledTcm,               // TCM "T": out of every record
  InactiveInPayroll,         // RVQDXX02.ATIVO "F"
  ExcludedDepartment,        // department with NAOENVTRIB "T"
  BondNotFiled,              // bond with STATUS_SIM "N"
  AccentedName,              // NOME with Windows-1252 letters; showcase "JOSÉ CONCEIÇÃO DE ARAÚJO"
  PunctuatedName,            // NOME with ".,;:" to strip
  LongMotherName,            // NOMEMAE over 40 characters
  BlankDistrict,             // BAIRRO blank, the rest of the address filled
  NoPhone,                   // FONE empty: the default phone is filed
  BlankHours,                // HORTRAB blank
  OddHours,                  // HORTRAB "8", "000", "120" or "4A"
  DecreeWithBlanks,          // NUMDECRETO with a leading blank
  NoDecreeDate,              // DTDECRETO NULL and TIPDECRETO blank
  NoPosseDate,               // DTPOSSE NULL, DTADMISSAO filled
  NoDates,                   // DTPOSSE, DTADMISSAO, DTNASC, DATAMPARO, PUBAMPARO NULL
  BlankVoterCard,            // TITELEITOR blank
  EducationLetter,           // GRINSTR "A", "B" or "C"
  CivilStatusSixOrSeven,     // ESTCIVIL "6" or "7"
  TerminatedInMonth,         // RVQ017 CODFOL "22" in the month, termination amounts
  TerminationWithPensioner,  // the same with CPFPENSION and a dependant with a note
  TwoTerminationsInMonth,    // two "22" movements in the month
  TerminatedEarlier,         // a "22" movement of an earlier year
  PregnancyLeave,            // leave "14" over the month, TB_GESTANTE rows for F1 and K1
  PregnancyLeaveOnlyK1,      // leave "14", TB_GESTANTE only for K1
  PregnancyThenOtherLeave,   // leave "14" and a later leave "10", both over the month
  OtherLeave,                // leave "10" over the month
  LeaveOutsideMonth,         // leave "14" that ended before the month
  DependantsWithoutNote,     // RVQD9912 rows with OBS NULL or empty
  BenefitPendingStart,       // BENEFICIO kind "2", start "G"
  BenefitPendingEnd,         // kind "3", start "T", end "G", with cessation
  BenefitAlreadyFiled,       // kind "2" (a pensioner's "4"), start "T", end "T"
  BenefitKindOne,            // kind "1", start "G" (never filed, only marked)
  Pension,                   // kind "4", start "G"
  PensionPendingEnd,         // kind "4", start "T", end "G"
  TwoBenefits,               // two kind "2" benefits, start "G"
  PerDiemOtherOrgan,         // RVQW9927 in the month, charged to another organ/unit
  PerDiemOwnOrgan,           // RVQW9927 in the month, charged to the agent's own organ/unit
  PerDiemOtherMonth,         // RVQW9927 of the month before
  IndividualConcession,      // SIM_CONCESSOES rows for K1 and A1
  Cod10Only,                 // the only event stands in COD10
  BlankFirstSlot,            // COD1 blank, later slots filled
  ZeroAmountSlot,            // a slot with amount 0 before filled ones
  RepeatedEvent,             // A1 in two slots
  AllSlots,                  // all 35 slots filled
  EventNotSent,              // E1 (NAO_ENVIAR "T") in a slot
  EventWithCodTcm,           // C1, P1 and N1 (CODTCM "5", "1234", "x") in slots
  PartSEvent,                // G1 (PARTEVENT "S") in a slot, terminated in the month
  Y0WithY8,                  // Y0 and Y8 in slots
  SharedCpf,                 // the person of the previous agent: same CPF, bond, decree, department
  Manager,                   // listed in the agents file ".100"
  OwnRegimeContribution,     // a "P" bond with BASEIPMOPC, IMPOSTO and PATRONALVALOR
  FamilyAllowance,           // SALFAM above 0
  ExtraPayroll,              // paid in every extra payroll
};

struct TraitRule {
  Trait trait;
  const char* name;  // stable text name, used in summaries and by tests
  int bulkPerMille;  // chance for agents after the showcase ones
};

// One ".240" class: the item key as the file stores it ("0" + number...) and its class.
struct AccountingClassRule {
  const char* cdItemRemu;  // "{T}" is replaced by the organ-type prefix (TipoOrgao)
  const char* classiItem;
};

std::span<const DepartmentRule> departmentRules();
std::span<const BondRule> bondRules();
std::span<const PositionRule> positionRules();
std::span<const LevelHoursRule> levelHoursRules();
std::span<const EventRule> eventRules();
std::span<const LeaveKindRule> leaveKindRules();
std::span<const TraitRule> traitRules();
std::span<const AccountingClassRule> accountingClassRules();

// The rule of a trait and of a name; nullptr when unknown.
const TraitRule& traitRule(Trait trait);
const TraitRule* traitNamed(std::string_view name);

// The organ code of a department (first two characters of CODORGAO of its
// secretariat's "000" row) and its unit code (the first two of its own CODORGAO):
// what the generator derives from RVQ006, and what the ".220" file lists.
std::string organCodeOf(const DepartmentRule& department);
std::string unitCodeOf(const DepartmentRule& department);
// The department of a secretariat and sector; nullptr when none.
const DepartmentRule* departmentOf(std::string_view secretaria, std::string_view setor);

// The event rule of a code, nullptr when none.
const EventRule* eventRule(std::string_view codigo);

// The client row: RVQ003.
struct ClientRule {
  const char* codigo;
  const char* descricao;
  const char* cnpj;
  const char* cidade;
  const char* uf;
  const char* consorcio;
  const char* mesInicioRpps;
};
const ClientRule& clientRule();

// The pension rates, RVQD9930 + month: the first row is the one in force.
struct RateRule {
  const char* descricao;
  double percValPatPrev;
  double aliquota;
};
std::span<const RateRule> rateRules();

}  // namespace sample
