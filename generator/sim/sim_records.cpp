#include "sim/sim_records.h"

#include <map>

namespace gen::sim {

namespace {

constexpr FieldForm P = FieldForm::Plain;
constexpr FieldForm Q = FieldForm::Quoted;
constexpr FieldForm M = FieldForm::Money;

}  // namespace

const std::vector<Record>& records() {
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
       false, "MATRMUNICI",
       {{"CDCPFAGENT"}, {"CDCPFAGENT", "NOMEAGENTE", "TIPOVINCUL"},
        {"DTEXPENOME", "DATAAMPARO", "DTPBAMPARO", "DTPOSSE", "DTNASCAGEN"}, "PISPASEP"}},
      {"SIMDS", "DS", ".CPF", "o registro de desligamento (DS)",
       {{Q, "tpdocument", 3},  {Q, "cdtcmce", 3},     {P, "dtverorca", 6},   {Q, "cdorgao", 2},
        {Q, "cdunidade", 2},   {Q, "cdcpfagent", 11}, {Q, "frmingress", 1},  {Q, "tipovincul", 1},
        {Q, "nuexpenome", 10}, {Q, "nuexpedesl", 10}, {Q, "tpdesliga", 1},   {Q, "tpexpedesl", 1},
        {P, "dtexpedesl", 8},  {P, "dtpbexdesl", 8},  {Q, "cdcpfpensi", 11}, {Q, "nomepensio", 40},
        {Q, "enderepens", 255}, {Q, "fonepensio", 11}, {P, "dtrefdoc", 6}},
       false, "MATRICULA",
       {{"CDCPFPENSI"}, {"CDCPFAGENT", "TIPOVINCUL"}, {"DTEXPEDESL", "DTPBEXDESL"}}},
      // The decree type is not exported.
      {"SIMIR", "IR", ".CPF", "o item de remuneração (IR)",
       {{Q, "tpdocument", 3}, {Q, "cdtcmce", 3},     {P, "cditemremu", 4},  {Q, "tpitemremu", 1},
        {Q, "deitemremu", 150}, {Q, "tipoamparo", 1}, {Q, "numeamparo", 10}, {P, "dataamparo", 8},
        {P, "dtpbamparo", 8}, {Q, "nudecreto", 10},   {P, "dtdecreto", 8},   {P, "dtpbdecret", 8},
        {Q, "classiitem", 1}, {P, "dtrefdoc", 6}},
       false, "MATRICULA",
       {{}, {"CDITEMREMU"}, {"DATAAMPARO", "DTPBAMPARO", "DTDECRETO", "DTPBDECRET"}}},
      {"SIMCR", "CR", ".CPF", "a concessão (CR)",
       {{Q, "tpdocument", 3},  {Q, "cdtcmce", 3},     {P, "dtverorca", 6},  {Q, "cdorgao", 2},
        {Q, "cdunidade", 2},   {Q, "cdcpfagent", 11}, {Q, "frmingress", 1}, {Q, "tipovincul", 1},
        {Q, "nuexpenome", 10}, {P, "cditemremu", 4},  {Q, "nuexpecons", 10}, {Q, "tpexpecons", 1},
        {P, "dtexpecons", 8},  {P, "dtpbexcons", 8},  {P, "dtrefdoc", 6}},
       false, "MATRICULA",
       {{}, {"CDCPFAGENT", "TIPOVINCUL", "CDITEMREMU"}, {"DTEXPECONS", "DTPBEXCONS"}}},
      // The competence of the payroll is written twice.
      {"SIMFP", "FP", ".CPF", "os totais da folha (FP)",
       {{Q, "tpdocument", 3}, {Q, "cdtcmce", 3},     {P, "dtverorca", 6},   {Q, "cdorgao", 2},
        {Q, "cdunidade", 2},  {P, "dtcompfpag", 6},  {Q, "tpfopagame", 2},  {P, "dtemisfpag", 8},
        {P, "dtcompfpag", 6}, {M, "ttprovorca", 13}, {M, "ttdeducoes", 13}, {M, "ttprovextr", 13}},
       true, "MATRICULA",
       {{}, {}, {"DTEMISFPAG"}}},
      {"SIMAF", "AF", ".CPF", "o item de folha (AF)",
       {{Q, "tpdocument", 3},  {Q, "cdtcmce", 3},     {P, "dtverorca", 6},  {Q, "cdorgao", 2},
        {Q, "cdunidade", 2},   {P, "DTCompFpag", 6},  {Q, "tpfopagame", 2}, {P, "dtemisfpag", 8},
        {Q, "cdcpfagent", 11}, {Q, "frmingress", 1},  {Q, "tipovincul", 1}, {Q, "nuexpenome", 10},
        {P, "cditemremu", 4},  {M, "vlitemremu", 13}, {Q, "classiitem", 1}, {P, "dtrefdoc", 6}},
       false, "MATRICULA",
       {{}, {"CDCPFAGENT", "TIPOVINCUL", "CDITEMREMU"}, {"DTEMISFPAG"}}},
      // Benefits and pensioners give the unit before the organ.
      {"SIMBS", "BS", ".RPP", "o benefício (BS)",
       {{Q, "TPDOCUMENT", 3},       {Q, "CDTCMCE", 3},        {P, "DTVERORCA", 6},   {Q, "CDUNIDADE", 2},
        {Q, "CDORGAO", 2},          {Q, "CDCPFAGENT", 11},    {Q, "FRMINGRESS", 1},  {Q, "TIPOVINCUL", 1},
        {Q, "NUEXPENOME", 10},      {Q, "TIPOBENEFICIARIO", 1}, {Q, "TIPOBENEFICIO", 1}, {P, "DTCONCESSAO", 8},
        {P, "DTCESSACAO", 8},       {Q, "MOTIVOCESSACAO", 252}, {Q, "NUMACDREG", 10},
        {P, "DTREGBENPENSTCM", 8, "DTREGBENAPOS"}, {Q, "NUMPROCTCM", 11}, {P, "DTREFDOC", 6}},
       false, "MATRICULA",
       {{"CDCPFAGENT"}, {"CDCPFAGENT", "TIPOVINCUL"}, {"DTCONCESSAO", "DTCESSACAO", "DTREGBENAPOS"}}},
      {"SIMPN", "PN", ".RPP", "o pensionista (PN)",
       {{Q, "TPDOCUMENT", 3},  {Q, "CDTCMCE", 3},     {P, "DTVERORCA", 6},  {Q, "CDUNIDADE", 2},
        {Q, "CDORGAO", 2},     {Q, "CDCPFAGENT", 11}, {Q, "FRMINGRESS", 1}, {Q, "TIPOVINCUL", 1},
        {Q, "NUEXPENOME", 10}, {FieldForm::QuotedTwoDigits, "TIPODEPENDENCIA", 0},
        {Q, "NUMCPPSEGURADO", 11, "NUMCPFSEGURADO"}, {Q, "NUMESEGURADO", 60, "NOMESEGURADO"},
        {Q, "DOCCOMPDEPECO", 1}, {P, "DTREGBENAPOS", 8}, {P, "DTCONCESSAO", 8}, {P, "DTCESSACAO", 8},
        {Q, "MOTIVOCESSACAO", 252}, {Q, "NUMACDREG", 10}, {P, "DTREGBENPENSTCM", 8}, {Q, "NUMPROCTCM", 11},
        {P, "DTREFDOC", 6}},
       false, "MATRICULA",
       {{"CDCPFAGENT", "NUMCPFSEGURADO"}, {"CDCPFAGENT", "TIPOVINCUL"}, {"DTREGBENAPOS", "DTCONCESSAO", "DTCESSACAO"}}},
  };
  return records;
}

const Record* recordOfTable(std::string_view table) {
  for (const Record& record : records())
    if (record.table == table) return &record;
  return nullptr;
}

std::string columnLabel(std::string_view column) {
  static const std::map<std::string_view, std::string> labels = {
      {"CDCPFAGENT", "CPF"},        {"CDCPFPENSI", "CPF do pensionista"}, {"NUMCPFSEGURADO", "CPF do segurado"},
      {"NOMEAGENTE", "nome"},        {"TIPOVINCUL", "vínculo"},            {"CDITEMREMU", "código do item"},
      {"DTPOSSE", "data de posse"},  {"DTEMISFPAG", "data de emissão"},    {"PISPASEP", "PIS/PASEP"},
  };
  auto it = labels.find(column);
  return it != labels.end() ? it->second : std::string(column);
}

}  // namespace gen::sim
