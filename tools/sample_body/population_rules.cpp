/*
 * Holds the fixed reference data the sample body is built from (departments, bonds, positions,
 * hours by class and level, payroll events, leave kinds, traits, accounting classes, the client
 * and contribution rates) as constant arrays local to this file, and hands them out as spans or
 * references. Every table lives in static storage, so the spans and the pointers returned by the
 * look-ups stay valid for the whole run and show rows in the order written here. Each look-up is a
 * linear scan that returns the first row whose key matches exactly, with no trimming or case
 * folding. On a miss, the pointer look-ups return nullptr, traitRule throws, and organCodeOf gives
 * an empty string.
 */
#include "sample_body/population_rules.h"

#include <stdexcept>
#include <string>

namespace sample {

namespace {

// Texts are written here in UTF-8 and stored as Windows-1252 bytes.

const DepartmentRule kDepartments[] = {
    // sec    set    description                                 CODORGAO NAOENV status ORC  GEST
    {"001", "000", "GABINETE DO PREFEITO", "02", "F", "1", "O", ""},
    {"001", "001", "GABINETE", "01", "F", "1", "O", ""},
    {"001", "002", "PROCURADORIA GERAL", "02", "F", "1", "O", ""},
    {"001", "003", "CONTROLADORIA", "03.1", "F", "1", "O", ""},
    {"002", "000", "SECRETARIA DE EDUCAÇÃO", "03", "F", "1", "O", ""},
    {"002", "001", "ENSINO FUNDAMENTAL", "01", "F", "1", "E", "E"},
    {"002", "002", "EDUCAÇÃO INFANTIL", "02", "F", "1", "O", "O"},
    {"002", "003", "TRANSPORTE ESCOLAR", "03", "F", "1", "O", ""},
    {"003", "000", "SECRETARIA DE SAÚDE", "04", "F", "1", "O", ""},
    {"003", "001", "ATENÇÃO BÁSICA", "01", "F", "1", "E", "E"},
    {"003", "002", "HOSPITAL MUNICIPAL", "02", "F", "1", "O", "O"},
    {"003", "003", "VIGILÂNCIA SANITÁRIA", "03", "F", "1", "O", " "},
    {"004", "000", "SECRETARIA DE ADMINISTRAÇÃO E FINANÇAS", "05", "F", "1", "O", ""},
    {"004", "001", "RECURSOS HUMANOS", "01", "F", "1", "O", ""},
    {"004", "002", "TRIBUTAÇÃO", "02", "F", "1", "O", ""},
    {"004", "003", "ARQUIVO MUNICIPAL", "03", "T", "1", "O", ""},
    {"005", "000", "SECRETARIA DE INFRAESTRUTURA", "06", "F", "1", "O", ""},
    {"005", "001", "OBRAS", "01", "F", "1", "O", ""},
    {"005", "002", "LIMPEZA URBANA", "02", "F", "0", "E", ""},
    {"006", "000", "INSTITUTO DE PREVIDÊNCIA", "07", "F", "1", "O", ""},
    {"006", "001", "BENEFÍCIOS PREVIDENCIÁRIOS", "01", "F", "1", "O", ""},
    {"007", "000", "CONSELHO TUTELAR", "08", "T", "1", "O", ""},
    {"007", "001", "CONSELHEIROS", "01", "T", "1", "O", ""},
};

// The positions column of each bond holds a value that also appears in the kind column of
// kPositions (regular, political, retired, pension, teacher). The weights add up to 110, and
// ESTAGIÁRIO has weight 0. Cells are kept exactly as typed, with no trimming here, so bond 09
// keeps the surrounding spaces of " 2 " in its SITFUNC column.
const BondRule kBonds[] = {
    // id   description              SIM  SITFUNC FORM REL  JURI PREV TRIB INCID SFEXTRA positions  weight
    {"01", "EFETIVO ESTATUTÁRIO", "S", "1", "1", "A", "1", "2", "A", "P", "F", "regular", 30},
    {"02", "EFETIVO CELETISTA", "S", "1", "1", "B", "2", "1", "A", "I", "T", "regular", 12},
    {"03", "COMISSIONADO", "S", "9", "2", "C", "1", "1", "A", "I", "F", "regular", 12},
    {"04", "CONTRATO TEMPORÁRIO", "S", "1", "3", "D", "3", "1", "A", "I", "T", "regular", 15},
    {"05", "AGENTE POLÍTICO", "S", "1", "4", "E", "1", "1", "A", "I", "F", "political", 3},
    {"06", "APOSENTADO", "S", "2", "1", "A", "1", "2", "I", "P", "F", "retired", 6},
    {"07", "PENSIONISTA", "S", "3", "5", "A", "1", "2", "P", "P", "F", "pension", 4},
    {"08", "ESTAGIÁRIO", "N", "1", "3", "D", "3", "1", "A", "I", "F", "regular", 0},
    {"09", "CEDIDO DE OUTRO ÓRGÃO", "S", " 2 ", "1", "B", "2", "1", "I", "I", "F", "regular", 3},
    {"10", "À DISPOSIÇÃO", "S", "4", "1", "C", "1", "1", "A", "I", "F", "regular", 2},
    {"11", "PROFESSOR EFETIVO", "S", "1", "1", "A", "1", "2", "A", "P", "F", "teacher", 15},
    {"12", "PROFESSOR TEMPORÁRIO", "S", "1", "3", "D", "3", "1", "A", "I", "T", "teacher", 8},
};

// Positions 0013, 0029 and 0030 have blank hours, and kLevelHours lists rows for them as well as
// for 0008 and 0009, which do have hours of their own. The tcmdados column mixes forms: one
// character ("A"), three with trailing blanks ("C  "), two ("01"), four ending in a letter
// ("001A") and four ending in a digit ("0019"). Salaries are plain doubles, for example 4580.57.
const PositionRule kPositions[] = {
    // code    name                              CBO       tcmdados horas salary   kind        weight
    {"0001", "PREFEITO MUNICIPAL", "111120", "A", "40", 18000.00, "political", 1},
    {"0002", "VICE-PREFEITO", "111120", "C  ", "40", 9000.00, "political", 1},
    {"0003", "SECRETÁRIO MUNICIPAL", "111415", "001A", "40", 7500.00, "political", 3},
    {"0004", "CHEFE DE GABINETE", "111415", "001B", "40", 5200.00, "regular", 1},
    {"0005", "ASSESSOR ESPECIAL", "252305", "001C", "40", 3600.00, "regular", 2},
    {"0006", "DIRETOR DE DEPARTAMENTO", "123105", "001D", "40", 4100.00, "regular", 2},
    {"0007", "COORDENADOR DE PROGRAMA", "131205", "001E", "40", 3200.00, "regular", 2},
    {"0008", "PROFESSOR PEB I", "231105", "002F", "20", 2420.50, "teacher", 5},
    {"0009", "PROFESSOR PEB II", "232105", "002G", "40", 4580.57, "teacher", 4},
    {"0010", "MÉDICO CLÍNICO GERAL", "225125", "003H", "20", 9800.00, "regular", 1},
    {"0011", "ENFERMEIRO", "223505", "003I", "30", 3900.00, "regular", 2},
    {"0012", "TÉCNICO DE ENFERMAGEM", "322205", "003J", "40", 1850.00, "regular", 3},
    {"0013", "AGENTE COMUNITÁRIO DE SAÚDE", "515105", "003K", "", 2824.00, "regular", 4},
    {"0014", "AUXILIAR ADMINISTRATIVO", "411010", "004L", "40", 1412.00, "regular", 5},
    {"0015", "AGENTE ADMINISTRATIVO", "411005", "004M", "40", 1780.40, "regular", 4},
    {"0016", "MOTORISTA", "782310", "004N", "44", 1650.00, "regular", 3},
    {"0017", "VIGIA", "517420", "004O", "44", 1412.00, "regular", 3},
    {"0018", "AUXILIAR DE SERVIÇOS GERAIS", "514320", "004P", "40", 1412.00, "regular", 5},
    {"0019", "MERENDEIRA", "513205", "002Q", "40", 1412.00, "regular", 3},
    {"0020", "CONTADOR", "252210", "004R", "30", 5200.00, "regular", 1},
    {"0021", "ENGENHEIRO CIVIL", "214205", "004S", "20", 6100.00, "regular", 1},
    {"0022", "PROCURADOR MUNICIPAL", "241005", "001T", "20", 8200.00, "regular", 1},
    {"0023", "FISCAL DE TRIBUTOS", "254310", "004U", "40", 2900.00, "regular", 1},
    {"0024", "PSICÓLOGO", "251510", "003V", "30", 3700.00, "regular", 1},
    {"0025", "ASSISTENTE SOCIAL", "251605", "003W", "30", 3500.00, "regular", 1},
    {"0026", "GARI", "514205", "004X", "44", 1412.00, "regular", 3},
    {"0027", "OPERADOR DE MÁQUINAS", "715115", "004Y", "44", 2100.00, "regular", 1},
    {"0028", "CONSELHEIRO TUTELAR", "515310", "001Z", "40", 2300.00, "regular", 1},
    {"0029", "APOSENTADO", "000000", "01", "", 0.00, "retired", 1},     // tcmdados too short: group 56
    {"0030", "PENSIONISTA", "000000", "0019", "", 0.00, "pension", 1},  // 4th character not a letter: 56
};

// Hours of the positions whose own hours are blank, by class and level, odd values included.
const LevelHoursRule kLevelHours[] = {
    {"0013", "A", "01", "40"},  {"0013", "A", "02", "30"},  {"0013", "A", "03", "4A"},
    {"0013", "B", "01", "000"}, {"0013", "B", "02", "120"}, {"0013", "B", "03", "8"},
    {"0029", "A", "01", "30"},  {"0029", "A", "02", ""},    {"0029", "B", "01", "20"},
    {"0030", "A", "01", "20"},  {"0008", "A", "01", "20"},  {"0009", "B", "02", "40"},
};

// Every event except Q1 passes this null pointer in its extraFlags column, and Q1 gives "1E"
// there. Code that reads EventRule must test for null before treating that column as text, because
// building a std::string from a null pointer is undefined.
constexpr const char* kSameFlags = nullptr;

// Events whose inSlots column is true also carry a min and max range (B1 runs from 141.2 to
// 564.8), and the others leave both at 0. The retro column is 1 only for KR and M5. dedut is 1
// only on nature "D" rows, though not on every one of them (W2 has 0). R1 is the only row with
// status "0". Codes are mostly two characters, but "15" and "20" are numeric and "ABC" has three.
// Some legal-basis and decree numbers keep inner or leading spaces (" 77 /2005", " 12 2019"), and
// H1 has an empty long description. The compiler joins the two string literals of M5 into one long
// description.
const EventRule kEvents[] = {
    // code  short description      long description                                   status flags nat  CODTCM notSent part
    //   legal basis: type, number, date, publication       decree: type, number, date, publication
    //   retro dedut extraFlags inSlots min max
    {"K1", "SALARIO BASE", "SALÁRIO BASE DO SERVIDOR", "1", "1O", "P", "", "F", "",
     "1", "1.234/2001", "12/03/2001", "15/03/2001", "2", "45/2001", "10/03/2001", "12/03/2001", 0, 0, kSameFlags, false, 0, 0},
    {"K2", "AULAS EXTRAS", "HORAS-AULA EXCEDENTES", "1", "1O", "P", "", "F", "",
     "2", "2001/2009", "05/02/2009", "", "", "", "", "", 0, 0, kSameFlags, false, 0, 0},
    {"K3", "HORAS EXTRAS", "SERVIÇO EXTRAORDINÁRIO", "1", "1O", "P", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 0, kSameFlags, false, 0, 0},
    {"K4", "ADIC NOTURNO", "ADICIONAL NOTURNO", "1", "1O", "P", "", "F", "",
     "A", " 77 /2005", "01/06/2005", "03/06/2005", "", "", "", "", 0, 0, kSameFlags, false, 0, 0},
    {"K5", "GRATIF POGIZ", "GRATIFICAÇÃO POR PRODUTIVIDADE", "1", "1O", "P", "", "F", "",
     "", "", "", "", "D", " 12 2019", "20/01/2019", "", 0, 0, kSameFlags, false, 0, 0},
    {"K6", "ADIANTAMENTO", "ADIANTAMENTO SALARIAL", "1", "1O", "P", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 0, kSameFlags, false, 0, 0},
    {"K7", "FALTAS", "DESCONTO DE FALTAS", "1", "2 ", "D", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 1, kSameFlags, false, 0, 0},
    {"K8", "INSS", "CONTRIBUIÇÃO AO INSS", "1", "2 ", "D", "", "F", "",
     "1", "8.212/1991", "24/07/1991", "25/07/1991", "", "", "", "", 0, 1, kSameFlags, false, 0, 0},
    {"K9", "IRRF", "IMPOSTO DE RENDA RETIDO NA FONTE", "1", "2 ", "D", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 1, kSameFlags, false, 0, 0},
    {"W1", "CONTRIB RPPS", "CONTRIBUIÇÃO AO REGIME PRÓPRIO DE PREVIDÊNCIA", "1", "2 ", "D", "", "F", "",
     "3", "310/2005", "30/12/2005", "30/12/2005", "1", "310/2005", "30/12/2005", "", 0, 1, kSameFlags, false, 0, 0},
    {"W2", "ISS", "IMPOSTO SOBRE SERVIÇOS", "1", "2 ", "D", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 0, kSameFlags, false, 0, 0},
    {"W3", "VALE TRANSPORTE", "DESCONTO DE VALE-TRANSPORTE", "1", "2 ", "D", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 0, kSameFlags, false, 0, 0},
    {"W4", "CONTRIB SINDICAL", "CONTRIBUIÇÃO SINDICAL", "1", "2 ", "D", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 0, kSameFlags, false, 0, 0},
    {"W5", "SALARIO FAMILIA", "SALÁRIO-FAMÍLIA", "1", "1E", "P", "", "F", "",
     "1", "8.213/1991", "24/07/1991", "25/07/1991", "", "", "", "", 0, 0, kSameFlags, false, 0, 0},
    {"W6", "AVISO PREVIO", "AVISO PRÉVIO INDENIZADO", "1", "1O", "P", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 0, kSameFlags, false, 0, 0},
    {"W7", "FERIAS PROP", "FÉRIAS PROPORCIONAIS", "1", "1O", "P", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 0, kSameFlags, false, 0, 0},
    {"W8", "FERIAS VENCIDAS", "FÉRIAS VENCIDAS", "1", "1O", "P", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 0, kSameFlags, false, 0, 0},
    {"W9", "1/3 FERIAS", "ADICIONAL DE 1/3 DE FÉRIAS", "1", "1O", "P", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 0, kSameFlags, false, 0, 0},
    {"Y0", "13 ADIANTADO", "ADIANTAMENTO DO 13º SALÁRIO", "1", "1O", "P", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 0, kSameFlags, true, 300, 2000},
    {"Y1", "13 PROPORCIONAL", "13º SALÁRIO PROPORCIONAL", "1", "1O", "P", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 0, kSameFlags, false, 0, 0},
    {"Y2", "INSS 13", "INSS SOBRE 13º SALÁRIO", "1", "2 ", "D", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 1, kSameFlags, false, 0, 0},
    {"Y3", "RPPS 13", "CONTRIBUIÇÃO RPPS SOBRE 13º SALÁRIO", "1", "2 ", "D", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 1, kSameFlags, false, 0, 0},
    {"Y4", "IRRF FERIAS", "IRRF SOBRE FÉRIAS", "1", "2 ", "D", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 1, kSameFlags, false, 0, 0},
    {"Y5", "IRRF 13", "IRRF SOBRE 13º SALÁRIO", "1", "2 ", "D", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 1, kSameFlags, false, 0, 0},
    {"Y6", "ABONO", "ABONO PECUNIÁRIO", "1", "1O", "P", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 0, kSameFlags, true, 100, 800},
    {"Y7", "DESC 13 ANT", "DESCONTO DE 13º ANTECIPADO", "1", "2 ", "D", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 0, kSameFlags, true, 100, 900},
    {"Y8", "13 PAGO", "13º SALÁRIO PAGO ANTECIPADAMENTE", "1", "2 ", "D", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 0, kSameFlags, false, 0, 0},
    {"Y9", "13 SALARIO", "13º SALÁRIO INTEGRAL", "1", "1O", "P", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 0, kSameFlags, false, 0, 0},
    {"KI", "INSS AUTONOMO", "INSS SOBRE SERVIÇOS DE AUTÔNOMO", "1", "2 ", "D", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 1, kSameFlags, true, 20, 300},
    {"KR", "RESTITUICAO INSS", "RESTITUIÇÃO DE INSS", "1", "1O", "P", "", "F", "",
     "", "", "", "", "", "", "", "", 1, 0, kSameFlags, true, 10, 200},
    {"WI", "IRRF AUTONOMO", "IRRF SOBRE SERVIÇOS DE AUTÔNOMO", "1", "2 ", "D", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 1, kSameFlags, true, 10, 400},
    {"A1", "GRAT FUNCAO", "GRATIFICAÇÃO DE FUNÇÃO", "1", "1O", "P", "", "F", "",
     "3", "12/2010", "05/04/2010", "06/04/2010", "2", " 123 2021", "02/01/2021", "04/01/2021", 0, 0, kSameFlags, true, 150, 1500},
    {"A2", "ANUENIO", "ADICIONAL POR TEMPO DE SERVIÇO", "1", "1O", "P", "", "F", "",
     "1", "100/1998", "10/10/1998", "", "", "", "", "", 0, 0, kSameFlags, true, 40, 600},
    {"B1", "INSALUBRIDADE", "ADICIONAL DE INSALUBRIDADE", "1", "1E", "P", "", "F", "",
     "B", "55/2012", "", "", "C", "0009/2012", "", "", 0, 0, kSameFlags, true, 141.2, 564.8},
    {"B2", "PERICULOSIDADE", "ADICIONAL DE PERICULOSIDADE", "1", "1O", "P", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 0, kSameFlags, true, 200, 900},
    {"C1", "REGENCIA", "GRATIFICAÇÃO DE REGÊNCIA DE CLASSE", "1", "1O", "P", "5", "F", "",
     "", "", "", "", "3", "77/2020", "15/02/2020", "16/02/2020", 0, 0, kSameFlags, false, 0, 0},
    {"D1", "EMPRESTIMO", "EMPRÉSTIMO CONSIGNADO", "1", "2 ", "D", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 0, kSameFlags, true, 80, 1200},
    {"D2", "PENSAO ALIM", "PENSÃO ALIMENTÍCIA", "1", "2 ", "D", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 0, kSameFlags, true, 150, 900},
    {"E1", "DIF SALARIAL", "DIFERENÇA SALARIAL", "1", "1O", "P", "", "T", "",
     "", "", "", "", "", "", "", "", 0, 0, kSameFlags, false, 0, 0},
    {"F1", "SAL MATERNIDADE", "SALÁRIO-MATERNIDADE", "1", "1O", "P", "", "F", "G",
     "1", "8.213/1991", "24/07/1991", "25/07/1991", "", "", "", "", 0, 0, kSameFlags, false, 0, 0},
    {"G1", "13 ANIVERSARIO", "13º PAGO NO MÊS DO ANIVERSÁRIO", "1", "1O", "P", "", "F", "S",
     "", "", "", "", "", "", "", "", 0, 0, kSameFlags, false, 0, 0},
    {"H1", "PREMIO", "", "1", "  ", "P", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 0, kSameFlags, true, 50, 500},
    {"H2", "DESC DIVERSOS", "DESCONTOS DIVERSOS", "1", "  ", "D", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 0, kSameFlags, true, 10, 150},
    {"J1", "PLANTAO", "PLANTÃO EXTRA", "1", "1 ", "P", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 0, kSameFlags, true, 120, 960},
    {"L1", "MULTA", "MULTA DE TRÂNSITO", "1", "2X", "D", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 0, kSameFlags, true, 88.38, 293.47},
    {"M5", "DIF RETROATIVA",
     "DIFERENÇA RETROATIVA DE VENCIMENTOS DECORRENTE DO REAJUSTE DO PISO SALARIAL, CONFORME LEI MUNICIPAL "
     "E ACORDO FIRMADO COM O SINDICATO",
     "1", "1O", "P", "", "F", "", "", "", "", "", "1", "300/2023", "28/12/2023", "29/12/2023", 1, 0, kSameFlags, true,
     60, 700},
    {"N1", "AJUDA CUSTO", "AJUDA DE CUSTO", "1", "1O", "P", "x", "F", "",
     "", "", "", "", "", "", "", "", 0, 0, kSameFlags, false, 0, 0},
    {"P1", "GRAT ESPECIAL", "GRATIFICAÇÃO ESPECIAL", "1", "1O", "P", "1234", "F", "",
     "", "", "", "", "", "", "", "", 0, 0, kSameFlags, false, 0, 0},
    {"Q1", "COMPLEMENTO", "COMPLEMENTO SALARIAL", "1", "1O", "P", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 0, "1E", true, 50, 400},
    {"Z0", "PLANO SAUDE", "PLANO DE SAÚDE", "1", "2 ", "D", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 1, kSameFlags, true, 90, 450},
    {"15", "GRAT DESEMPENHO", "GRATIFICAÇÃO DE DESEMPENHO", "1", "1O", "P", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 0, kSameFlags, true, 100, 700},
    {"20", "SEGURO VIDA", "SEGURO DE VIDA EM GRUPO", "1", "2 ", "D", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 0, kSameFlags, true, 15, 60},
    {"R1", "EVENTO INATIVO", "EVENTO DESATIVADO", "0", "1O", "P", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 0, kSameFlags, false, 0, 0},
    {"ABC", "AUXILIO ALIM", "AUXÍLIO-ALIMENTAÇÃO", "1", "1O", "P", "", "F", "",
     "", "", "", "", "", "", "", "", 0, 0, kSameFlags, true, 100, 300},
};

// Six leave kinds keyed by two-digit code. The codes run from 10 to 16 with 13 absent, so a search
// for "13" finds no row here.
const LeaveKindRule kLeaveKinds[] = {
    {"10", "AUXÍLIO-DOENÇA"},           {"11", "ACIDENTE DE TRABALHO"},    {"12", "SERVIÇO MILITAR"},
    {"14", "LICENÇA-MATERNIDADE"},      {"15", "LICENÇA SEM VENCIMENTOS"}, {"16", "LICENÇA-PRÊMIO"},
};

// AccentedName, OwnRegimeContribution and FamilyAllowance carry 0 in the number column. These are
// the same three traits the header names as arising by themselves in an ordinary agent. The names
// are all different, so the first-match scan of traitNamed is unambiguous. A new row needs both a
// new name and a Trait value not already listed; otherwise traitRule or traitNamed keeps returning
// the earlier row.
const TraitRule kTraits[] = {
    {Trait::Foreigner, "foreigner", 10},
    {Trait::ForeignerLowerCase, "foreigner-lower-case", 2},
    {Trait::CourtPis, "court-pis", 15},
    {Trait::NotFiledTcm, "not-filed-tcm", 15},
    {Trait::InactiveInPayroll, "inactive-in-payroll", 15},
    {Trait::ExcludedDepartment, "excluded-department", 20},
    {Trait::BondNotFiled, "bond-not-filed", 15},
    {Trait::AccentedName, "accented-name", 0},
    {Trait::PunctuatedName, "punctuated-name", 10},
    {Trait::LongMotherName, "long-mother-name", 3},
    {Trait::BlankDistrict, "blank-district", 30},
    {Trait::NoPhone, "no-phone", 40},
    {Trait::BlankHours, "blank-hours", 80},
    {Trait::OddHours, "odd-hours", 15},
    {Trait::DecreeWithBlanks, "decree-with-blanks", 50},
    {Trait::NoDecreeDate, "no-decree-date", 40},
    {Trait::NoPosseDate, "no-posse-date", 40},
    {Trait::NoDates, "no-dates", 5},
    {Trait::BlankVoterCard, "blank-voter-card", 30},
    {Trait::EducationLetter, "education-letter", 20},
    {Trait::CivilStatusSixOrSeven, "civil-status-6-or-7", 20},
    {Trait::TerminatedInMonth, "terminated-in-month", 15},
    {Trait::TerminationWithPensioner, "termination-with-pensioner", 3},
    {Trait::TwoTerminationsInMonth, "two-terminations-in-month", 2},
    {Trait::TerminatedEarlier, "terminated-earlier", 20},
    {Trait::PregnancyLeave, "pregnancy-leave", 8},
    {Trait::PregnancyLeaveOnlyK1, "pregnancy-leave-only-k1", 2},
    {Trait::PregnancyThenOtherLeave, "pregnancy-then-other-leave", 2},
    {Trait::OtherLeave, "other-leave", 20},
    {Trait::LeaveOutsideMonth, "leave-outside-month", 10},
    {Trait::DependantsWithoutNote, "dependants-without-note", 150},
    {Trait::BenefitPendingStart, "benefit-pending-start", 10},
    {Trait::BenefitPendingEnd, "benefit-pending-end", 3},
    {Trait::BenefitAlreadyFiled, "benefit-already-filed", 10},
    {Trait::BenefitKindOne, "benefit-kind-one", 3},
    {Trait::Pension, "pension", 8},
    {Trait::PensionPendingEnd, "pension-pending-end", 2},
    {Trait::TwoBenefits, "two-benefits", 1},
    {Trait::PerDiemOtherOrgan, "per-diem-other-organ", 15},
    {Trait::PerDiemOwnOrgan, "per-diem-own-organ", 3},
    {Trait::PerDiemOtherMonth, "per-diem-other-month", 5},
    {Trait::IndividualConcession, "individual-concession", 30},
    {Trait::Cod10Only, "cod10-only", 3},
    {Trait::BlankFirstSlot, "blank-first-slot", 3},
    {Trait::ZeroAmountSlot, "zero-amount-slot", 20},
    {Trait::RepeatedEvent, "repeated-event", 10},
    {Trait::AllSlots, "all-slots", 2},
    {Trait::EventNotSent, "event-not-sent", 20},
    {Trait::EventWithCodTcm, "event-with-codtcm", 30},
    {Trait::PartSEvent, "part-s-event", 5},
    {Trait::Y0WithY8, "y0-with-y8", 10},
    {Trait::SharedCpf, "shared-cpf", 3},
    {Trait::Manager, "manager", 5},
    {Trait::OwnRegimeContribution, "own-regime-contribution", 0},
    {Trait::FamilyAllowance, "family-allowance", 0},
    {Trait::ExtraPayroll, "extra-payroll", 300},
};

// Each key maps to class "O" or "E". The keys come in several forms, and one of them contains the
// literal "{T}" marker. This file stores that marker exactly as written and does no substitution
// of it.
const AccountingClassRule kAccountingClasses[] = {
    {"0901", "O"},      // K1 by its number
    {"0903", "O"},      // K3
    {"0915", "E"},      // W5, the family allowance
    {"0{T}101", "O"},   // A1 by "0" + its item code (the second look-up)
    {"0B1", "E"},       // B1 by "0" + its event code (the third look-up)
    {"0929", "O"},      // the Y1 deduction's class
};

// The single client record, which clientRule() returns by reference. Like the other texts in this
// file, its names contain accented characters.
const ClientRule kClient = {"1159", "PREFEITURA MUNICIPAL DE SANTA LUZIA DO ARAPUÁ", "07123456000190",
                            "SANTA LUZIA DO ARAPUÁ", "CE", "F", "1"};

// Two rate rows, named RPPS VIGENTE and RPPS ANTERIOR, each holding two percentages as doubles
// (22.0 and 14.0 for the first).
const RateRule kRates[] = {
    {"RPPS VIGENTE", 22.0, 14.0},
    {"RPPS ANTERIOR", 20.5, 11.0},
};

}  // namespace

// Each accessor turns a static array into a span whose size the compiler takes from the array, so
// adding a row needs no count update. Nothing is copied, and callers see the rows in written
// order.
std::span<const DepartmentRule> departmentRules() { return kDepartments; }
std::span<const BondRule> bondRules() { return kBonds; }
std::span<const PositionRule> positionRules() { return kPositions; }
std::span<const LevelHoursRule> levelHoursRules() { return kLevelHours; }
std::span<const EventRule> eventRules() { return kEvents; }
std::span<const LeaveKindRule> leaveKindRules() { return kLeaveKinds; }
std::span<const TraitRule> traitRules() { return kTraits; }
std::span<const AccountingClassRule> accountingClassRules() { return kAccountingClasses; }
// Returns a reference to the single static client record, which stays valid for the whole run.
const ClientRule& clientRule() { return kClient; }
std::span<const RateRule> rateRules() { return kRates; }

// Scans kTraits in order and returns the first row with this Trait value; for example,
// Trait::CourtPis gives the row named "court-pis".
const TraitRule& traitRule(Trait trait) {
  for (const TraitRule& r : kTraits)
    if (r.trait == trait) return r;
  // A Trait value with no row here shows up only at run time, as std::logic_error on its first
  // look-up, so each new Trait needs its own kTraits row.
  throw std::logic_error("trait without a rule");
}

// Compares the whole name, case included: "court-pis" finds its row, while "Court-Pis" or
// "court-pis " returns nullptr.
const TraitRule* traitNamed(std::string_view name) {
  for (const TraitRule& r : kTraits)
    if (name == r.name) return &r;
  // Unlike traitRule, an unknown name gives nullptr instead of an exception, so callers must check
  // the result before using it.
  return nullptr;
}

// Both codes must match exactly as written in the table, as three digits with leading zeros.
// ("002", "001") gives ENSINO FUNDAMENTAL, while ("2", "1") gives nullptr. The returned pointer
// refers to static storage and stays valid.
const DepartmentRule* departmentOf(std::string_view secretaria, std::string_view setor) {
  for (const DepartmentRule& d : kDepartments)
    if (secretaria == d.secretaria && setor == d.setor) return &d;
  return nullptr;
}

// Finds the row of the secretaria itself, the one with setor "000", and takes the first two
// characters of its CODORGAO. Example: HOSPITAL MUNICIPAL (003/002) leads to SECRETARIA DE SAÚDE
// (003/000), whose CODORGAO is "04", so the result is "04".
std::string organCodeOf(const DepartmentRule& department) {
  const DepartmentRule* own = departmentOf(department.secretaria, "000");
  // Every secretaria in kDepartments has a "000" row, so the empty string comes only for a
  // department whose secretaria is not in the table. substr(0, 2) keeps a shorter code whole.
  return own ? std::string(own->codOrgao).substr(0, 2) : std::string();
}

// Unlike organCodeOf, this uses the department's own CODORGAO, cut to two characters.
// CONTROLADORIA (001/003) holds "03.1" and gives "03" here, while organCodeOf gives "02" for it,
// taken from GABINETE DO PREFEITO.
std::string unitCodeOf(const DepartmentRule& department) { return std::string(department.codOrgao).substr(0, 2); }

// Matches the whole code exactly, so "K" finds nothing. The three-letter "ABC" and the numeric
// "15" and "20" are found like any other code, and the first matching row wins.
const EventRule* eventRule(std::string_view codigo) {
  for (const EventRule& e : kEvents)
    if (codigo == e.codigo) return &e;
  // An unknown code gives nullptr, and callers must check for it before reading any column.
  return nullptr;
}

}  // namespace sample
