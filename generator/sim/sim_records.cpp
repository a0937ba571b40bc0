/*
 * Holds the SIM record definitions and the column dictionary they refer to, both as function-local
 * tables built on the first call and returned by reference. records() lists AP, DS, IR, CR, FP,
 * AF, BS and PN, each with its table, file code and extension, its ordered fields and further
 * settings. recordOfTable finds one of them by table name. columnInfos() gives every column a
 * label, a value kind and where the payroll keeps it. columnInfo, fieldKind and columnLabel look
 * columns up without regard to case, so the lowercase and uppercase names in the records reach the
 * same entry.
 */
#include "sim/sim_records.h"

#include "text/text.h"

namespace gen::sim {

namespace {

// One-letter aliases keep the field tables compact; the rarer forms are spelled out where they are
// used.
constexpr FieldForm P = FieldForm::Plain;
constexpr FieldForm Q = FieldForm::Quoted;
constexpr FieldForm M = FieldForm::Money;

}  // namespace

// A static built once; the returned reference and pointers into it stay valid for the rest of the
// run. Callers iterating it see the records in the order listed.
const std::vector<Record>& records() {
  // Each record gives its table, code, extension and description, then its fields as form, column
  // and width. Field columns are lowercase in the first six records and uppercase in BS and PN,
  // which works because columnInfo ignores case. Only FP sets the flag after the fields and
  // carries the trailing five-field RPPS list; the others leave that list empty. AP names
  // MATRMUNICI where the others name MATRICULA. BS's DTREGBENPENSTCM and PN's NUMCPPSEGURADO and
  // NUMESEGURADO carry a second column name as a fourth value.
  static const std::vector<Record> records = {
      {"SIMAP", "AP", ".CPF", "o registro do agente público (AP)",
       {{Q, "tpdocument", 3},  {Q, "cdtcmce", 3},     {P, "dtverorca", 6},   {Q, "cdorgao", 2},
        {Q, "cdunidade", 2},   {Q, "cdcpfagent", 11}, {Q, "frmingress", 1},  {Q, "tipovincul", 1},
        {Q, "nuexpenome", 10}, {Q, "tpexpenome", 1},  {P, "dtexpenome", 8},  {Q, "tipoamparo", 1},
        {Q, "numeamparo", 10}, {P, "dataamparo", 8},  {P, "dtpbamparo", 8},  {P, "dtposse", 8},
        {Q, "matrmunici", 15}, {Q, "situafunci", 1},  {Q, "regimejuri", 1},  {Q, "regimeprev", 1},
        {Q, "codcbo", 6},      {Q, "cdcargagen", 2},  {P, "carhorsema", 2},  {P, "tipopispasep", 1},
        {Q, "pispasep", 11},   {Q, "nuidentage", 13}, {Q, "sgorgexage", 10}, {Q, "titeleiage", 15},
        {Q, "stcivilage", 1},  {Q, "grinstrage", 1},  {Q, "sexoagente", 1},  {Q, "nomeagente", 40},
        {Q, "nomemae", 40},    {Q, "nomepai", 40},    {Q, "endereagen", 255}, {Q, "foneagente", 11},
        {P, "dtnascagen", 8},  {FieldForm::TwoDigits, "numdep", 2},          {P, "dtrefdoc", 6}},
       false, "MATRMUNICI", {{"CDCPFAGENT"}, {"CDCPFAGENT", "NOMEAGENTE", "TIPOVINCUL"}, "PISPASEP"}, "951", {},
       "agente público"},
      {"SIMDS", "DS", ".CPF", "o registro de desligamento (DS)",
       {{Q, "tpdocument", 3},  {Q, "cdtcmce", 3},     {P, "dtverorca", 6},   {Q, "cdorgao", 2},
        {Q, "cdunidade", 2},   {Q, "cdcpfagent", 11}, {Q, "frmingress", 1},  {Q, "tipovincul", 1},
        {Q, "nuexpenome", 10}, {Q, "nuexpedesl", 10}, {Q, "tpdesliga", 1},   {Q, "tpexpedesl", 1},
        {P, "dtexpedesl", 8},  {P, "dtpbexdesl", 8},  {Q, "cdcpfpensi", 11}, {Q, "nomepensio", 40},
        {Q, "enderepens", 255}, {Q, "fonepensio", 11}, {P, "dtrefdoc", 6}},
       false, "MATRICULA", {{"CDCPFPENSI"}, {"CDCPFAGENT", "TIPOVINCUL"}}, "952", {}, "desligamento"},
      // The decree type is not exported.
      {"SIMIR", "IR", ".CPF", "o item de remuneração (IR)",
       {{Q, "tpdocument", 3}, {Q, "cdtcmce", 3},     {P, "cditemremu", 4},  {Q, "tpitemremu", 1},
        {Q, "deitemremu", 150}, {Q, "tipoamparo", 1}, {Q, "numeamparo", 10}, {P, "dataamparo", 8},
        {P, "dtpbamparo", 8}, {Q, "nudecreto", 10},   {P, "dtdecreto", 8},   {P, "dtpbdecret", 8},
        {Q, "classiitem", 1}, {P, "dtrefdoc", 6}},
       false, "MATRICULA", {{}, {"CDITEMREMU"}}, "954", {}, "item de remuneração"},
      {"SIMCR", "CR", ".CPF", "a concessão (CR)",
       {{Q, "tpdocument", 3},  {Q, "cdtcmce", 3},     {P, "dtverorca", 6},  {Q, "cdorgao", 2},
        {Q, "cdunidade", 2},   {Q, "cdcpfagent", 11}, {Q, "frmingress", 1}, {Q, "tipovincul", 1},
        {Q, "nuexpenome", 10}, {P, "cditemremu", 4},  {Q, "nuexpecons", 10}, {Q, "tpexpecons", 1},
        {P, "dtexpecons", 8},  {P, "dtpbexcons", 8},  {P, "dtrefdoc", 6}},
       false, "MATRICULA", {{}, {"CDCPFAGENT", "TIPOVINCUL", "CDITEMREMU"}}, "956", {}, "concessão"},
      // The competence of the payroll is written twice.
      {"SIMFP", "FP", ".CPF", "os totais da folha (FP)",
       {{Q, "tpdocument", 3}, {Q, "cdtcmce", 3},     {P, "dtverorca", 6},   {Q, "cdorgao", 2},
        {Q, "cdunidade", 2},  {P, "dtcompfpag", 6},  {Q, "tpfopagame", 2},  {P, "dtemisfpag", 8},
        {P, "dtcompfpag", 6}, {M, "ttprovorca", 13}, {M, "ttdeducoes", 13}, {M, "ttprovextr", 13}},
       true, "MATRICULA", {}, "958",
       {{M, "VLR_BASE_CP_RPPS", 13}, {M, "VLR_CONSIG_RPPS", 13}, {M, "VLR_CP_PATR_RPPS", 13},
        {FieldForm::Rate, "PERC_CP_BENEF_RPPS", 6}, {FieldForm::Rate, "PERC_CP_PATR_RPPS", 6}},
       "totais da folha"},
      {"SIMAF", "AF", ".CPF", "o item de folha (AF)",
       {{Q, "tpdocument", 3},  {Q, "cdtcmce", 3},     {P, "dtverorca", 6},  {Q, "cdorgao", 2},
        {Q, "cdunidade", 2},   {P, "DTCompFpag", 6},  {Q, "tpfopagame", 2}, {P, "dtemisfpag", 8},
        {Q, "cdcpfagent", 11}, {Q, "frmingress", 1},  {Q, "tipovincul", 1}, {Q, "nuexpenome", 10},
        {P, "cditemremu", 4},  {M, "vlitemremu", 13}, {Q, "classiitem", 1}, {P, "dtrefdoc", 6}},
       false, "MATRICULA", {{}, {"CDCPFAGENT", "TIPOVINCUL", "CDITEMREMU"}}, "959", {}, "item de folha"},
      // Benefits and pensioners give the unit before the organ.
      {"SIMBS", "BS", ".RPP", "o benefício (BS)",
       {{Q, "TPDOCUMENT", 3},       {Q, "CDTCMCE", 3},        {P, "DTVERORCA", 6},   {Q, "CDUNIDADE", 2},
        {Q, "CDORGAO", 2},          {Q, "CDCPFAGENT", 11},    {Q, "FRMINGRESS", 1},  {Q, "TIPOVINCUL", 1},
        {Q, "NUEXPENOME", 10},      {Q, "TIPOBENEFICIARIO", 1}, {Q, "TIPOBENEFICIO", 1}, {P, "DTCONCESSAO", 8},
        {P, "DTCESSACAO", 8},       {Q, "MOTIVOCESSACAO", 252}, {Q, "NUMACDREG", 10},
        {P, "DTREGBENPENSTCM", 8, "DTREGBENAPOS"}, {Q, "NUMPROCTCM", 11}, {P, "DTREFDOC", 6}},
       false, "MATRICULA", {{"CDCPFAGENT"}, {"CDCPFAGENT", "TIPOVINCUL"}}, "973", {}, "benefício"},
      {"SIMPN", "PN", ".RPP", "o pensionista (PN)",
       {{Q, "TPDOCUMENT", 3},  {Q, "CDTCMCE", 3},     {P, "DTVERORCA", 6},  {Q, "CDUNIDADE", 2},
        {Q, "CDORGAO", 2},     {Q, "CDCPFAGENT", 11}, {Q, "FRMINGRESS", 1}, {Q, "TIPOVINCUL", 1},
        {Q, "NUEXPENOME", 10}, {FieldForm::QuotedTwoDigits, "TIPODEPENDENCIA", 0},
        {Q, "NUMCPPSEGURADO", 11, "NUMCPFSEGURADO"}, {Q, "NUMESEGURADO", 60, "NOMESEGURADO"},
        {Q, "DOCCOMPDEPECO", 1}, {P, "DTREGBENAPOS", 8}, {P, "DTCONCESSAO", 8}, {P, "DTCESSACAO", 8},
        {Q, "MOTIVOCESSACAO", 252}, {Q, "NUMACDREG", 10}, {P, "DTREGBENPENSTCM", 8}, {Q, "NUMPROCTCM", 11},
        {P, "DTREFDOC", 6}},
       false, "MATRICULA", {{"CDCPFAGENT", "NUMCPFSEGURADO"}, {"CDCPFAGENT", "TIPOVINCUL"}}, "974", {}, "pensionista"},
  };
  return records;
}

// A linear search over the records comparing table names exactly, with case counting. The returned
// pointer refers into the static table.
const Record* recordOfTable(std::string_view table) {
  for (const Record& record : records())
    if (record.table == table) return &record;
  // An unknown or differently cased name, such as "simap", gives nullptr.
  return nullptr;
}

namespace {

// Short aliases for the value kinds used in the dictionary below.
constexpr ValueKind T = ValueKind::Text, D = ValueKind::Digits, DT = ValueKind::Date, MO = ValueKind::Month,
                    AM = ValueKind::Amount, RT = ValueKind::Rate, CT = ValueKind::Count;
// ARG appears as the fifth value of entries whose description names a command-line argument, the
// competence or the record's rules. VLITEMREMU is the one entry that states a source and a sixth
// value explicitly.
constexpr ValueSource ARG = ValueSource::Arguments;

// Where the payroll keeps what the records file about a person, a bond, an event, a benefit.
constexpr std::string_view kPerson = "o cadastro da pessoa na folha";
// kBond covers the bond, its act and its posting, while kBondTable is the table of bond types.
// kEvent, which adds the event's TCM code, is used only for CDITEMREMU.
constexpr std::string_view kBond = "o cadastro do servidor na folha (vínculo, ato e lotação)";
constexpr std::string_view kBondTable = "a tabela de vínculos da folha";
constexpr std::string_view kEvent = "a tabela de eventos da folha (código TCM do evento)";
constexpr std::string_view kEventText = "a tabela de eventos da folha";
constexpr std::string_view kTermination = "o registro do desligamento na folha";
constexpr std::string_view kBenefit = "o registro do benefício na folha";
constexpr std::string_view kAmounts = "os eventos pagos na folha";
// Shared by CDORGAO and CDUNIDADE, since both come from the same two places.
constexpr std::string_view kOrgans = "a lotação do servidor (órgão e unidade) na folha e no arquivo de órgãos da contabilidade";

// Every column the layouts name, once.
const std::vector<ColumnInfo>& columnInfos() {
  // Names are stored uppercase. Both spellings of the insured's CPF and name are listed, and
  // DTREGBENAPOS as well, so that a field's column and its second column each find a label and a
  // kind.
  static const std::vector<ColumnInfo> infos = {
      {"TPDOCUMENT", "tipo de documento", D, "as regras do registro", ARG},
      {"CDTCMCE", "código do município no tribunal", D, "o argumento 6 (código do município no tribunal)", ARG},
      {"DTVERORCA", "versão do orçamento", D, "a competência (argumentos 2 e 3)", ARG},
      {"CDORGAO", "órgão", D, kOrgans},
      {"CDUNIDADE", "unidade", D, kOrgans},
      {"CDCPFAGENT", "CPF", D, kPerson},
      {"FRMINGRESS", "forma de ingresso", T, kBondTable},
      {"TIPOVINCUL", "vínculo", T, kBondTable},
      {"NUEXPENOME", "número do ato de nomeação", T, kBond},
      {"TPEXPENOME", "tipo do ato de nomeação", T, kBond},
      {"DTEXPENOME", "data do ato de nomeação", DT, kBond},
      {"TIPOAMPARO", "tipo do amparo legal", T, kEventText},
      {"NUMEAMPARO", "número do amparo legal", T, kEventText},
      {"DATAAMPARO", "data do amparo legal", DT, kEventText},
      {"DTPBAMPARO", "data de publicação do amparo legal", DT, kEventText},
      {"DTPOSSE", "data de posse", DT, kBond},
      {"MATRMUNICI", "matrícula", T, kBond},
      {"SITUAFUNCI", "situação funcional", T, kBondTable},
      {"REGIMEJURI", "regime jurídico", T, kBondTable},
      {"REGIMEPREV", "regime previdenciário", T, kBondTable},
      {"CODCBO", "código CBO do cargo", T, "a tabela de cargos da folha"},
      {"CDCARGAGEN", "código do cargo", T, "a tabela de cargos da folha"},
      {"CARHORSEMA", "carga horária semanal", T, kBond},
      {"TIPOPISPASEP", "tipo do PIS/PASEP", T, kPerson},
      {"PISPASEP", "PIS/PASEP", D, kPerson},
      {"NUIDENTAGE", "número da identidade", T, kPerson},
      {"SGORGEXAGE", "órgão expedidor da identidade", T, kPerson},
      {"TITELEIAGE", "título de eleitor", T, kPerson},
      {"STCIVILAGE", "estado civil", T, kPerson},
      {"GRINSTRAGE", "grau de instrução", T, kPerson},
      {"SEXOAGENTE", "sexo", T, kPerson},
      {"NOMEAGENTE", "nome", T, kPerson},
      {"NOMEMAE", "nome da mãe", T, kPerson},
      {"NOMEPAI", "nome do pai", T, kPerson},
      {"ENDEREAGEN", "endereço", T, kPerson},
      {"FONEAGENTE", "telefone", T, kPerson},
      {"DTNASCAGEN", "data de nascimento", DT, kPerson},
      {"NUMDEP", "número de dependentes", CT, kPerson},
      {"DTREFDOC", "competência do documento", MO, "a competência (argumentos 2 e 3)", ARG},
      {"NUEXPEDESL", "número do ato de desligamento", T, kTermination},
      {"TPDESLIGA", "tipo de desligamento", T, kTermination},
      {"TPEXPEDESL", "tipo do ato de desligamento", T, kTermination},
      {"DTEXPEDESL", "data do ato de desligamento", DT, kTermination},
      {"DTPBEXDESL", "data de publicação do ato de desligamento", DT, kTermination},
      {"CDCPFPENSI", "CPF do pensionista", D, kTermination},
      {"NOMEPENSIO", "nome do pensionista", T, kTermination},
      {"ENDEREPENS", "endereço do pensionista", T, kTermination},
      {"FONEPENSIO", "telefone do pensionista", T, kTermination},
      {"CDITEMREMU", "código do item", T, kEvent},
      {"TPITEMREMU", "tipo do item", T, kEventText},
      {"DEITEMREMU", "descrição do item", T, kEventText},
      {"NUDECRETO", "número do decreto", T, kEventText},
      {"DTDECRETO", "data do decreto", DT, kEventText},
      {"DTPBDECRET", "data de publicação do decreto", DT, kEventText},
      {"CLASSIITEM", "classe do item", T, kEventText},
      {"NUEXPECONS", "número do ato de concessão", T, "as concessões do servidor na folha"},
      {"TPEXPECONS", "tipo do ato de concessão", T, "as concessões do servidor na folha"},
      {"DTEXPECONS", "data do ato de concessão", DT, "as concessões do servidor na folha"},
      {"DTPBEXCONS", "data de publicação do ato de concessão", DT, "as concessões do servidor na folha"},
      {"DTCOMPFPAG", "competência da folha", MO, "a competência (argumentos 2 e 3)", ARG},
      {"TPFOPAGAME", "tipo de folha", T, kBondTable},
      {"DTEMISFPAG", "data de emissão da folha", DT, "os argumentos de dia de pagamento (5, 14, 15 e 16)", ARG},
      {"TTPROVORCA", "total de proventos orçamentários", AM, kAmounts},
      {"TTDEDUCOES", "total de deduções", AM, kAmounts},
      {"TTPROVEXTR", "total de proventos extraorçamentários", AM, kAmounts},
      {"VLITEMREMU", "valor do item", AM, kAmounts, ValueSource::Payroll, true},
      {"VLR_BASE_CP_RPPS", "base da contribuição ao RPPS", AM, kAmounts},
      {"VLR_CONSIG_RPPS", "valor consignado ao RPPS", AM, kAmounts},
      {"VLR_CP_PATR_RPPS", "contribuição patronal ao RPPS", AM, kAmounts},
      {"PERC_CP_BENEF_RPPS", "alíquota do beneficiário ao RPPS", RT, kAmounts},
      {"PERC_CP_PATR_RPPS", "alíquota patronal ao RPPS", RT, kAmounts},
      {"TIPOBENEFICIARIO", "tipo de beneficiário", T, kBenefit},
      {"TIPOBENEFICIO", "tipo de benefício", T, kBenefit},
      {"DTCONCESSAO", "data de concessão", DT, kBenefit},
      {"DTCESSACAO", "data de cessação", DT, kBenefit},
      {"MOTIVOCESSACAO", "motivo da cessação", T, kBenefit},
      {"NUMACDREG", "número do acórdão de registro", T, kBenefit},
      {"DTREGBENPENSTCM", "data de registro no tribunal", DT, kBenefit},
      {"DTREGBENAPOS", "data de registro do benefício", DT, kBenefit},
      {"NUMPROCTCM", "número do processo no tribunal", T, kBenefit},
      {"TIPODEPENDENCIA", "tipo de dependência", CT, kBenefit},
      {"NUMCPPSEGURADO", "CPF do segurado", D, kBenefit},
      {"NUMCPFSEGURADO", "CPF do segurado", D, kBenefit},
      {"NUMESEGURADO", "nome do segurado", T, kBenefit},
      {"NOMESEGURADO", "nome do segurado", T, kBenefit},
      {"DOCCOMPDEPECO", "documento de dependência econômica", T, kBenefit},
  };
  return infos;
}

}  // namespace

// A linear, case-insensitive search where the first match wins, so "dtExpeNome" finds DTEXPENOME.
// A column not in the dictionary gives nullptr.
const ColumnInfo* columnInfo(std::string_view column) {
  for (const ColumnInfo& info : columnInfos())
    if (text::equalsIgnoreCase(info.column, column)) return &info;
  return nullptr;
}

// For Money, Rate and the two-digit forms, the form alone decides the kind, without a lookup.
// Plain and Quoted fields take the dictionary's kind: {P, "dtexpenome", 8} gives Date.
ValueKind fieldKind(const Field& field) {
  switch (field.form) {
    case FieldForm::Money:
      return ValueKind::Amount;
    // FP's PERC_CP_BENEF_RPPS and PERC_CP_PATR_RPPS tail fields end here.
    case FieldForm::Rate:
      return ValueKind::Rate;
    // AP's numdep and PN's TIPODEPENDENCIA (QuotedTwoDigits, width 0) both become Count.
    case FieldForm::TwoDigits:
    case FieldForm::QuotedTwoDigits:
      return ValueKind::Count;
    default:
      break;
  }
  const ColumnInfo* info = columnInfo(field.column);
  // A column missing from the dictionary is treated as Text rather than failing.
  return info ? info->kind : ValueKind::Text;
}

// A listed column gets its label, so "numdep" gives "número de dependentes". An unlisted one is
// returned exactly as passed, so "XYZ" gives "XYZ".
std::string columnLabel(std::string_view column) {
  const ColumnInfo* info = columnInfo(column);
  return info ? std::string(info->label) : std::string(column);
}

}  // namespace gen::sim
