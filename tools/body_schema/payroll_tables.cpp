/*
 * Describes the payroll tables as static column lists and turns them into Table values under a
 * suffix. Each monthly table has a maker in kMonthly, keyed by its base name. payrollTable checks
 * the suffix, finds the maker without regard to case and checks the resulting names.
 * monthPayrollTables and extraPayrollTables call it for each base in kMonthBases or kExtraBases.
 * Tables without a suffix are built directly with makeTable, every column comes out nullable, and
 * every table gets only plain indexes.
 */
#include "body_schema/payroll_tables.h"

#include <stdexcept>
#include <string>

#include "text/text.h"

namespace schema {

namespace {

// One column as written in the lists below. The length counts for CHAR and VARCHAR and is 0 for
// the other types.
struct ColumnSpec {
  const char* name;
  Type type;
  int length;
};

// One-letter aliases for the Type values keep each column spec to a single short cell.
constexpr Type C = Type::Char;
constexpr Type V = Type::Varchar;
constexpr Type D = Type::Date;
constexpr Type F = Type::Double;
constexpr Type N = Type::Numeric15_2;
constexpr Type I = Type::Integer;

// Registration numbers, CPFs, department codes, bond types, position codes and event
// codes have these types in every table (see the header).
constexpr int kMatricula = 6;
// Shared by RVQ010.CODIGO, the COD1..COD35 slots of RVQDXX02 and TB_GESTANTE.EVENTO, which are all
// VARCHAR, so an event code read from any of them compares equal.
constexpr int kEventCode = 4;

const ColumnSpec kRvq001[] = {
    {"MATRICULA", C, kMatricula}, {"CPF", C, 11},          {"NOME", V, 60},          {"NOMEMAE", V, 60},
    {"NOMEPAI", V, 60},           {"SEXO", C, 1},          {"ESTCIVIL", C, 1},       {"GRINSTR", C, 1},
    {"DTNASC", D, 0},             {"IDENTIDADE", V, 20},   {"ORGAOIDENT", V, 10},    {"TITELEITOR", C, 12},
    {"ESTRANGEIRO", C, 1},        {"PISPASEP", C, 11},     {"FECFOLHA", C, 1},       {"TRIBUNAL", C, 1},
    {"ENDERECO", V, 60},          {"BAIRRO", V, 30},       {"CIDADE", V, 30},        {"UF", C, 2},
    {"CEP", C, 8},                {"FONE", V, 15},         {"NUMDEPSF", I, 0},       {"CDSECRETA", C, 3},
    {"CDSETOR", C, 3},            {"SISTEMA", C, 2},       {"FUNCAO", C, 4},         {"CLASSE", C, 2},
    {"NIVEL", C, 2},              {"HORTRAB", C, 3},       {"NUMDECRETO", C, 10},    {"TIPDECRETO", C, 1},
    {"DTDECRETO", D, 0},          {"TIPAMPARO", C, 1},     {"NUMAMPARO", V, 15},     {"DATAMPARO", D, 0},
    {"PUBAMPARO", D, 0},          {"DTPOSSE", D, 0},       {"DTADMISSAO", D, 0},     {"DTDEMISSAO", D, 0},
    {"TCM", C, 1},                {"BANCO", C, 3},         {"AGENCIA", V, 6},        {"CONTA", V, 12},
};

// RVQDXX02 before its event slots.
const ColumnSpec kRvqdxx02Head[] = {
    {"MATRICULA", C, kMatricula}, {"ATIVO", C, 1},         {"DIASTRAB", I, 0},       {"SALARIO", N, 0},
    {"VALAULAS", F, 0},           {"VALEXTRAS", F, 0},     {"VALEXTRA1", F, 0},      {"VALADNOT", F, 0},
    {"POGIZ", F, 0},              {"ADIANTA", N, 0},       {"VALFALTAS", F, 0},      {"INSS", N, 0},
    {"IRRF", N, 0},               {"IMPOSTO", N, 0},       {"ISS", F, 0},            {"VALVT", F, 0},
    {"VALCS", F, 0},              {"SALFAM", N, 0},        {"AVISOPREV", F, 0},      {"FERIASPROP", F, 0},
    {"FERIASVEN", F, 0},          {"ADICFERIAS", F, 0},    {"SAL13PROP", N, 0},      {"INSS13", F, 0},
    {"IMPOSTO13", F, 0},          {"IRRFFER", F, 0},       {"IRRF13", F, 0},         {"BASEIPMOPC", F, 0},
    {"BASEINSS", N, 0},           {"PATRONALVALOR", F, 0}, {"LIQUIDO", N, 0},
};
// RVQDXX02 gets COD1/VALOR1 up to COD35/VALOR35 after its 31 head columns, 101 columns in all.
constexpr int kEventSlots = 35;

const ColumnSpec kRvq005[] = {
    {"CODIGO", C, 4},   {"CARGO", V, 40},    {"CBO_SIM", C, 6}, {"TCMDADOS", V, 10},
    {"HORATRAB", V, 3}, {"SALARIO", N, 0},   {"VAGAS", I, 0},
};

const ColumnSpec kRvq006[] = {
    {"CDSECRETA", C, 3},  {"CDSETOR", C, 3}, {"DESCRICAO", V, 50}, {"CODORGAO", V, 6},
    {"NAOENVTRIB", C, 1}, {"STATUS", C, 1},  {"STATUSORC", C, 1},  {"STATUSORCGEST", C, 1},
};

const ColumnSpec kRvq010[] = {
    {"CODIGO", V, kEventCode}, {"DESCRICAO", V, 30},   {"DESCTOTAL", V, 150},   {"STATUS", C, 1},
    {"FLAGS", C, 2},           {"NATUREZA", C, 1},     {"CODTCM", C, 4},        {"PERCENTUAL", N, 0},
    {"TIPAMPARO", C, 1},       {"NUMAMPARO", V, 12},   {"DATAMPARO", D, 0},     {"PUBAMPARO", D, 0},
    {"TIPDECRETO", C, 1},      {"NUMDECRETO", V, 12},  {"DATDECRETO", D, 0},    {"PUBDECRETO", D, 0},
    {"NAO_ENVIAR", C, 1},      {"PARTEVENT", C, 1},    {"PGTORETROATIVO", I, 0}, {"DEDUTIBIITEM", I, 0},
};

const ColumnSpec kRvqw9937[] = {
    {"CODCARGO", C, 4}, {"CODCLASSE", C, 2}, {"CODNIVEL", C, 2}, {"HORATRAB", V, 3}, {"SALARIO", N, 0},
};

const ColumnSpec kRvqd9930[] = {
    {"DESCRICAO", V, 30}, {"PERC_VAL_PAT_PREV", F, 0}, {"ALIQUOTA", F, 0},
};

const ColumnSpec kCfgVinc[] = {
    {"ID_VINCULO", C, 2},   {"DESCRICAO", V, 40}, {"STATUS_SIM", C, 1},   {"SITFUNC", C, 3},
    {"FORM_INGRE", C, 1},   {"REL_SERV_PUB", C, 1}, {"REG_JURI", C, 1},   {"REG_PREV", C, 1},
    {"TRIBUNAL", C, 1},     {"TPINCIDENCIA", C, 1}, {"SALFAMILIA_EXTRA", C, 1},
};

const ColumnSpec kRvq003[] = {
    {"CODIGO", C, 4}, {"DESCRICAO", V, 60}, {"CNPJ", C, 14},           {"CIDADE", V, 30},
    {"UF", C, 2},     {"CONSORCIO", C, 1},  {"MES_INICIO_RPPS", V, 2},
};

const ColumnSpec kRvq017[] = {
    {"MATRICULA", C, kMatricula}, {"CODFOL", C, 2},      {"ANOREF", C, 4},      {"MESREF", C, 2},
    {"DTINICIO", D, 0},           {"DTFIM", D, 0},       {"NUMDECMOV", V, 12},  {"TIPODECRMOV", C, 1},
    {"DTDECRMOV", D, 0},          {"DTPUBLICMOV", D, 0}, {"CODTRIB", C, 1},     {"CPFPENSION", C, 11},
    {"OBS", V, 60},
};

const ColumnSpec kRvqd9912[] = {
    {"MATRICULA", C, kMatricula}, {"NOMEDEP", V, 60}, {"DTNASCDEP", D, 0}, {"PARENTESCO", C, 1}, {"OBS", V, 60},
};

const ColumnSpec kRvqw9927[] = {
    {"MATRICULA", C, kMatricula}, {"ANODIARIAS", C, 4}, {"MESDIARIAS", C, 2},       {"CDORGAOSEC", C, 2},
    {"CDORGAOSET", C, 2},         {"QTDIARIAS", I, 0},  {"VALORDIARIA", N, 0},
};

const ColumnSpec kConfigSistema[] = {{"CONCESSAO_IND", C, 1}, {"VERSAO", V, 10}};

const ColumnSpec kAfastFolha[] = {{"CODIGO", C, 2}, {"DESCRICAO", V, 40}};

const ColumnSpec kBeneficio[] = {
    {"ID", I, 0},                  {"MATRICULA", C, kMatricula}, {"TIPO_BENEFICIARIO", C, 1},
    {"STATUS_TRIB_INICIO", C, 1},  {"AM_TRIB_INICIO", C, 6},     {"STATUS_TRIB_FIM", C, 1},
    {"AM_TRIB_FIM", C, 6},         {"TIPO_BENEFICIO", C, 1},     {"DATA_CONCESSAO", D, 0},
    {"DATA_CESSACAO", D, 0},       {"MOTIVO_CESSACAO", V, 100},  {"NUMERO_ACORDO", V, 10},
    {"DATA_REG_TCM", D, 0},        {"NUMERO_PROC_TCM", V, 11},   {"TIPO_DEPENDENCIA", C, 2},
    {"CPF_SEGURADO", C, 11},       {"NOME_SEGURADO", V, 60},     {"DOC_DEP_ECONOMICA", C, 1},
};

const ColumnSpec kSimConcessoes[] = {
    {"MES", C, 2},         {"ANO", C, 4},        {"ITEMSIM", V, 5},    {"CPF", C, 11},
    {"NUEXPECONS", V, 10}, {"TPEXPECONS", C, 1}, {"DTEXPECONS", V, 8}, {"DTPBEXCONS", V, 8},
};

const ColumnSpec kTbGestante[] = {
    {"MATRICULA", C, kMatricula}, {"EVENTO", V, kEventCode}, {"TPFOLHA", V, 3}, {"ANO", I, 0}, {"VALOR", F, 0},
};

template <std::size_t Count>
void addColumns(Table& t, const ColumnSpec (&specs)[Count]) {
  // Every column is added with notNull false, so no payroll column refuses NULL.
  for (const ColumnSpec& s : specs) t.columns.push_back(Column{s.name, s.type, s.length, false});
}

// Plain indexes IX_<table>_<n>, one per column list, numbered from 1.
void addIndexes(Table& t, const std::vector<std::vector<std::string>>& lists) {
  // n is incremented before use, so RVQ001JAN with lists {MATRICULA} and {CPF} gets IX_RVQ001JAN_1
  // and IX_RVQ001JAN_2. Putting the table name inside each index name keeps index names apart
  // across suffixes.
  int n = 0;
  for (const auto& cols : lists) t.indexes.push_back(Key{"IX_" + t.name + "_" + std::to_string(++n), cols});
}

// Builds a table whose columns come straight from one spec array; the array size is taken from its
// type, so no count is passed.
template <std::size_t Count>
Table makeTable(std::string name, const ColumnSpec (&specs)[Count], const std::vector<std::vector<std::string>>& indexes) {
  Table t;
  t.name = std::move(name);
  addColumns(t, specs);
  addIndexes(t, indexes);
  return t;
}

// The event slots are generated rather than listed. Each pair holds the code, with the event-code
// type, and the value, with type N, in slot order.
Table rvqdxx02(std::string name) {
  Table t;
  t.name = std::move(name);
  addColumns(t, kRvqdxx02Head);
  for (int i = 1; i <= kEventSlots; ++i) {
    t.columns.push_back(Column{"COD" + std::to_string(i), V, kEventCode, false});
    t.columns.push_back(Column{"VALOR" + std::to_string(i), N, 0, false});
  }
  // Only MATRICULA is indexed, as IX_<name>_1.
  addIndexes(t, {{"MATRICULA"}});
  return t;
}

using Maker = Table (*)(const std::string& suffix);

// Pairs a base name with its maker. The lambdas in kMonthly capture nothing, so they convert to
// the plain Maker pointer.
struct MonthlyTable {
  const char* base;
  Maker make;
};

// Each maker builds the name from its own spelling of the base plus the suffix, so the caller's
// spelling of the base name never reaches the table name.
const MonthlyTable kMonthly[] = {
    {"RVQ001", [](const std::string& s) { return makeTable("RVQ001" + s, kRvq001, {{"MATRICULA"}, {"CPF"}}); }},
    {"RVQDXX02", [](const std::string& s) { return rvqdxx02("RVQDXX02" + s); }},
    {"RVQ005", [](const std::string& s) { return makeTable("RVQ005" + s, kRvq005, {{"CODIGO"}}); }},
    {"RVQ006", [](const std::string& s) { return makeTable("RVQ006" + s, kRvq006, {{"CDSECRETA", "CDSETOR"}}); }},
    {"RVQ010", [](const std::string& s) { return makeTable("RVQ010" + s, kRvq010, {{"CODIGO"}, {"CODTCM"}}); }},
    {"RVQW9937",
     [](const std::string& s) { return makeTable("RVQW9937" + s, kRvqw9937, {{"CODCARGO", "CODCLASSE", "CODNIVEL"}}); }},
    {"RVQD9930", [](const std::string& s) { return makeTable("RVQD9930" + s, kRvqd9930, {}); }},
    {"CFG_VINC", [](const std::string& s) { return makeTable("CFG_VINC" + s, kCfgVinc, {{"ID_VINCULO"}}); }},
};

// The month's bases, in creation order; each must match a kMonthly base or payrollTable throws.
const char* const kMonthBases[] = {"RVQ001", "RVQDXX02", "RVQ005", "RVQ006", "RVQ010", "RVQW9937", "RVQD9930", "CFG_VINC"};
// An extra payroll gets five of the eight tables, starting with RVQDXX02. RVQ005, RVQW9937 and
// RVQD9930 are not made under an extra suffix.
const char* const kExtraBases[] = {"RVQDXX02", "RVQ010", "RVQ001", "RVQ006", "CFG_VINC"};

// An index name is five characters longer than its table's name ("IX_" and "_1"), so a suffix that
// still fits the table name can fail here on the index. Only table and index names are checked,
// since the makers add no other keys.
Table checkedNames(Table t) {
  // ddlOf checks every name too; checking here makes the lists themselves safe to use.
  if (t.name.size() > kMaxNameLength)
    throw std::invalid_argument("Table name '" + t.name + "' is longer than " + std::to_string(kMaxNameLength) +
                                " characters");
  for (const Key& k : t.indexes)
    if (k.name.size() > kMaxNameLength)
      throw std::invalid_argument("Index name '" + k.name + "' is longer than " + std::to_string(kMaxNameLength) +
                                  " characters: the table suffix is too long");
  return t;
}

}  // namespace

// Leaves the rule itself to text::isPlainIdentifier; the message quotes the suffix as given.
void requirePlainSuffix(std::string_view suffix) {
  if (!text::isPlainIdentifier(suffix))
    throw std::invalid_argument("Table suffix '" + std::string(suffix) +
                                "' is not a plain identifier (letters, digits and '_' only)");
}

// The suffix is checked before the lookup, so a bad suffix is reported even with an unknown base.
// For example, payrollTable("rvq001", "jan") matches RVQ001 and returns table RVQ001jan, with the
// suffix keeping its case.
Table payrollTable(std::string_view baseName, std::string_view suffix) {
  requirePlainSuffix(suffix);
  for (const MonthlyTable& m : kMonthly)
    if (text::equalsIgnoreCase(m.base, baseName)) return checkedNames(m.make(std::string(suffix)));
  throw std::invalid_argument("No monthly payroll table is called '" + std::string(baseName) + "'");
}

std::vector<Table> monthPayrollTables(std::string_view monthTag) {
  std::vector<Table> out;
  // payrollTable checks the suffix once per base; the first failure throws, and the partly filled
  // list is dropped.
  for (const char* base : kMonthBases) out.push_back(payrollTable(base, monthTag));
  return out;
}

std::vector<Table> extraPayrollTables(std::string_view extraSuffix) {
  std::vector<Table> out;
  for (const char* base : kExtraBases) out.push_back(payrollTable(base, extraSuffix));
  return out;
}

std::vector<Table> unsuffixedPayrollTables() {
  // Fixed names need no suffix check or checkedNames; their indexes come out as, for example,
  // IX_RVQ017_1 and IX_RVQ017_2.
  return {
      makeTable("RVQ003", kRvq003, {}),
      makeTable("RVQ017", kRvq017, {{"MATRICULA"}, {"CODFOL"}}),
      makeTable("RVQD9912", kRvqd9912, {{"MATRICULA"}}),
      makeTable("RVQW9927", kRvqw9927, {{"ANODIARIAS", "MESDIARIAS"}}),
      makeTable("CONFIGSISTEMA", kConfigSistema, {}),
      makeTable("AFASTFOLHA", kAfastFolha, {{"CODIGO"}}),
      makeTable("BENEFICIO", kBeneficio, {{"MATRICULA"}}),
      makeTable("SIM_CONCESSOES", kSimConcessoes, {{"CPF", "ITEMSIM"}}),
      makeTable("TB_GESTANTE", kTbGestante, {{"MATRICULA"}}),
  };
}

}  // namespace schema
