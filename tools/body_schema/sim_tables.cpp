/*
 * Builds the definitions of eight SIM tables from static column arrays, each entry turned into a
 * nullable Column by add. SIMDS, SIMCR, SIMBS and SIMPN share the ten-column kAgentHead and differ
 * only by their tail arrays, so a change to kAgentHead reaches all four. Keys are set only after
 * every column is in place, because setPrimaryKey and addUnique can mark only columns that already
 * exist. ddlOf requires those key columns to be NOT NULL. SIMCR and SIMAF can take three extra
 * trailing columns when SimOptions asks for them.
 */
#include "body_schema/sim_tables.h"

#include <string>

namespace schema {

namespace {

// One row of a column array; add copies it into a Column with notNull false.
struct ColumnSpec {
  const char* name;
  Type type;
  int length;  // 0 for numbers
};

// One-letter type aliases keep each array row short enough to list several columns per line.
constexpr Type V = Type::Varchar;
constexpr Type F = Type::Double;
constexpr Type I = Type::Integer;

// The agents table as its own definition sizes it.
const ColumnSpec kSimap[] = {
    {"AM", V, 8},          {"TPDOCUMENT", V, 3},   {"CDTCMCE", V, 3},     {"DTVERORCA", V, 8},
    {"CDORGAO", V, 2},     {"CDUNIDADE", V, 3},    {"CDCPFAGENT", V, 11}, {"PISPASEP", V, 11},
    {"TIPOPISPASEP", V, 2}, {"FRMINGRESS", V, 1},  {"TIPOVINCUL", V, 1},  {"NUEXPENOME", V, 10},
    {"TPEXPENOME", V, 1},  {"DTEXPENOME", V, 8},   {"TIPOAMPARO", V, 1},  {"NUMEAMPARO", V, 10},
    {"DATAAMPARO", V, 8},  {"DTPBAMPARO", V, 8},   {"DTPOSSE", V, 8},     {"MATRMUNICI", V, 15},
    {"SITUAFUNCI", V, 1},  {"REGIMEJURI", V, 1},   {"REGIMEPREV", V, 1},  {"CODCBO", V, 6},
    {"CDCARGAGEN", V, 2},  {"CARHORSEMA", V, 2},   {"NUIDENTAGE", V, 13}, {"SGORGEXAGE", V, 10},
    {"TITELEIAGE", V, 15}, {"STCIVILAGE", V, 1},   {"GRINSTRAGE", V, 1},  {"SEXOAGENTE", V, 1},
    {"NOMEAGENTE", V, 40}, {"NOMEMAE", V, 40},     {"NOMEPAI", V, 40},    {"ENDEREAGEN", V, 200},
    {"FONEAGENTE", V, 11}, {"DTNASCAGEN", V, 8},   {"NUMDEP", V, 2},      {"DTREFDOC", V, 8},
    {"NOMECARGO", V, 40},
};

// The first ten columns of the agent records DS, BS and PN, sized by the export.
const ColumnSpec kAgentHead[] = {
    {"AM", V, 6},         {"TPDOCUMENT", V, 3}, {"CDTCMCE", V, 3},     {"DTVERORCA", V, 6},  {"CDORGAO", V, 2},
    {"CDUNIDADE", V, 2},  {"CDCPFAGENT", V, 11}, {"FRMINGRESS", V, 1}, {"TIPOVINCUL", V, 1}, {"NUEXPENOME", V, 10},
};

// Appended after kAgentHead to make SIMDS: 10 + 10 = 20 columns.
const ColumnSpec kSimdsTail[] = {
    {"NUEXPEDESL", V, 10}, {"TPDESLIGA", V, 1},  {"TPEXPEDESL", V, 1},  {"DTEXPEDESL", V, 8},
    {"DTPBEXDESL", V, 8},  {"CDCPFPENSI", V, 11}, {"NOMEPENSIO", V, 40}, {"DTREFDOC", V, 6},
    {"ENDEREPENS", V, 255}, {"FONEPENSIO", V, 11},
};

// DEITEMREMU holds up to 200 characters: the export cuts it to its 150, and the
// events' long descriptions must fit as stored.
const ColumnSpec kSimir[] = {
    {"AM", V, 6},          {"TPDOCUMENT", V, 3},  {"CDTCMCE", V, 3},     {"CDITEMREMU", V, 4},
    {"TPITEMREMU", V, 1},  {"DEITEMREMU", V, 200}, {"TIPOAMPARO", V, 1},  {"NUMEAMPARO", V, 10},
    {"DATAAMPARO", V, 8},  {"DTPBAMPARO", V, 8},  {"TIPODECRETO", V, 1}, {"NUDECRETO", V, 10},
    {"DTDECRETO", V, 8},   {"DTPBDECRET", V, 8},  {"CLASSIITEM", V, 1},  {"DTREFDOC", V, 6},
};

// Appended after kAgentHead to make SIMCR: 16 columns, or 19 with the run-time columns.
const ColumnSpec kSimcrTail[] = {
    {"CDITEMREMU", V, 4}, {"NUEXPECONS", V, 10}, {"TPEXPECONS", V, 1}, {"DTEXPECONS", V, 8},
    {"DTPBEXCONS", V, 8}, {"DTREFDOC", V, 6},
};

// SEQ is an INTEGER column and is the table's whole primary key; the amounts are DOUBLE PRECISION
// with length 0.
const ColumnSpec kSimfp[] = {
    {"SEQ", I, 0},                {"AM", V, 6},                  {"TPDOCUMENT", V, 3},   {"CDTCMCE", V, 3},
    {"DTVERORCA", V, 6},          {"DTCOMPFPAG", V, 6},          {"TPFOPAGAME", V, 2},   {"DTEMISFPAG", V, 8},
    {"CDORGAO", V, 2},            {"CDUNIDADE", V, 2},           {"TTPROVORCA", F, 0},   {"TTDEDUCOES", F, 0},
    {"TTPROVEXTR", F, 0},         {"VLR_BASE_CP_RPPS", F, 0},    {"VLR_CONSIG_RPPS", F, 0},
    {"VLR_CP_PATR_RPPS", F, 0},   {"PERC_CP_BENEF_RPPS", F, 0},  {"PERC_CP_PATR_RPPS", F, 0},
    {"VLRTETOREMUNMUNICIPAL", F, 0},
};

// Twenty-five columns, 28 once addRunTimeColumns appends its three at the end.
const ColumnSpec kSimaf[] = {
    {"AM", V, 6},          {"TPDOCUMENT", V, 3},      {"CDTCMCE", V, 3},        {"DTVERORCA", V, 6},
    {"CDORGAO", V, 2},     {"CDUNIDADE", V, 2},       {"DTCOMPFPAG", V, 6},     {"TPFOPAGAME", V, 2},
    {"DTEMISFPAG", V, 8},  {"CDCPFAGENT", V, 11},     {"FRMINGRESS", V, 1},     {"TIPOVINCUL", V, 1},
    {"NUEXPENOME", V, 10}, {"CDITEMREMU", V, 4},      {"VLITEMREMU", F, 0},     {"CLASSIITEM", V, 1},
    {"JUNCAO", V, 6},      {"DTREFDOC", V, 6},        {"CHM", V, 3},            {"MATRICULA", V, 10},
    {"VLR_BASE_CP_RPPS", F, 0}, {"VLR_CONSIG_RPPS", F, 0}, {"VLR_CP_PATR_RPPS", F, 0},
    {"DEDUTIBIITEM", I, 0}, {"ITEMREMUNERA", I, 0},
};

// Appended after kAgentHead to make SIMBS: 10 + 10 = 20 columns.
const ColumnSpec kSimbsTail[] = {
    {"TIPOBENEFICIARIO", V, 1}, {"TIPOBENEFICIO", V, 1}, {"DTCONCESSAO", V, 8},     {"DTCESSACAO", V, 8},
    {"MOTIVOCESSACAO", V, 252}, {"NUMACDREG", V, 10},    {"DTREGBENAPOS", V, 8},    {"NUMPROCTCM", V, 11},
    {"DTREFDOC", V, 6},         {"DTREGBENPENSTCM", V, 8},
};

// Appended after kAgentHead to make SIMPN: 10 + 14 = 24 columns.
const ColumnSpec kSimpnTail[] = {
    {"TIPODEPENDENCIA", V, 2}, {"NUMCPFSEGURADO", V, 11}, {"NOMESEGURADO", V, 60}, {"DOCCOMPDEPECO", V, 1},
    {"DTREGBENAPOS", V, 8},    {"DTCONCESSAO", V, 8},     {"DTCESSACAO", V, 8},    {"MOTIVOCESSACAO", V, 252},
    {"NUMACDREG", V, 10},      {"DTREGBENPENSTCM", V, 8}, {"NUMPROCTCM", V, 11},   {"DTREFDOC", V, 6},
    {"NUMCPPSEGURADO", V, 11}, {"NUMESEGURADO", V, 60},
};

// The ten columns of kAgentHead minus TPDOCUMENT, so every table built on kAgentHead holds all
// nine.
const std::vector<std::string> kAgentKey = {"AM",         "CDTCMCE",    "DTVERORCA",  "CDORGAO",   "CDUNIDADE",
                                            "CDCPFAGENT", "FRMINGRESS", "TIPOVINCUL", "NUEXPENOME"};

// Count is deduced from the array's type, so each array is passed without a separate size.
template <std::size_t Count>
void add(Table& t, const ColumnSpec (&specs)[Count]) {
  for (const ColumnSpec& s : specs) t.columns.push_back(Column{s.name, s.type, s.length, false});
}

// Marks the key's columns NOT NULL and sets it as the primary key.
void setPrimaryKey(Table& t, std::vector<std::string> columns) {
  // Names are matched with ==, which is case-sensitive, unlike Table::find. If a key name differs
  // in case or names no column, nothing is marked here, and ddlOf then throws.
  for (Column& c : t.columns)
    for (const std::string& k : columns)
      if (c.name == k) c.notNull = true;
  // The constraint is named from the table, e.g. "PK_SIMAP", which has to fit ddlOf's 31-character
  // limit.
  t.primaryKey = Key{"PK_" + t.name, std::move(columns)};
}

void addUnique(Table& t, std::string name, std::vector<std::string> columns) {
  // Unique-key columns are made NOT NULL for the same reason as primary-key columns: ddlOf's
  // checkKey demands it for both.
  for (Column& c : t.columns)
    for (const std::string& k : columns)
      if (c.name == k) c.notNull = true;
  t.uniques.push_back(Key{std::move(name), std::move(columns)});
}

// The three columns go after the table's own columns and stay nullable, since no key names them.
void addRunTimeColumns(Table& t) {
  t.columns.push_back(Column{"SECRETARIA", V, 3, false});
  t.columns.push_back(Column{"SETOR", V, 3, false});
  t.columns.push_back(Column{"VINCULO", V, 2, false});
}

// base is taken by value, so kAgentKey itself is never changed; plus(kAgentKey, {"CDITEMREMU"})
// yields 10 names.
std::vector<std::string> plus(std::vector<std::string> base, std::initializer_list<std::string> more) {
  base.insert(base.end(), more);
  return base;
}

}  // namespace

std::vector<Table> simTables(const SimOptions& options) {
  Table ap{"SIMAP", {}, {}, {}, {}};
  add(ap, kSimap);
  setPrimaryKey(ap, {"AM", "TPDOCUMENT", "CDTCMCE", "DTVERORCA", "CDORGAO", "CDUNIDADE", "CDCPFAGENT", "PISPASEP",
                     "TIPOPISPASEP", "FRMINGRESS", "TIPOVINCUL", "NUEXPENOME"});
  // Plain index: its column is not forced NOT NULL, matching ddlOf's checkKey(…, false).
  ap.indexes.push_back(Key{"IX_SIMAP_CPF", {"CDCPFAGENT"}});

  Table ds{"SIMDS", {}, {}, {}, {}};
  add(ds, kAgentHead);
  add(ds, kSimdsTail);
  setPrimaryKey(ds, kAgentKey);

  Table ir{"SIMIR", {}, {}, {}, {}};
  add(ir, kSimir);
  // Two-column key; the separate index on CDITEMREMU below serves lookups that don't start with
  // AM.
  setPrimaryKey(ir, {"AM", "CDITEMREMU"});
  ir.indexes.push_back(Key{"IX_SIMIR_ITEM", {"CDITEMREMU"}});

  Table cr{"SIMCR", {}, {}, {}, {}};
  add(cr, kAgentHead);
  add(cr, kSimcrTail);
  // Added before the key is set; the key does not include them either way.
  if (options.withRunTimeColumns) addRunTimeColumns(cr);
  setPrimaryKey(cr, plus(kAgentKey, {"CDITEMREMU"}));

  Table fp{"SIMFP", {}, {}, {}, {}};
  add(fp, kSimfp);
  // SEQ is the only primary-key column. The payment-group columns get uniqueness, and NOT NULL,
  // through addUnique instead.
  setPrimaryKey(fp, {"SEQ"});
  addUnique(fp, "UQ_SIMFP_GROUP", {"AM", "TPFOPAGAME", "DTEMISFPAG", "CDORGAO", "CDUNIDADE"});

  Table af{"SIMAF", {}, {}, {}, {}};
  add(af, kSimaf);
  if (options.withRunTimeColumns) addRunTimeColumns(af);
  // The eleven-column key leaves out AM, so IX_SIMAF_AM provides lookups by AM and TPFOPAGAME.
  setPrimaryKey(af, {"DTVERORCA", "CDORGAO", "CDUNIDADE", "DTCOMPFPAG", "TPFOPAGAME", "DTEMISFPAG", "CDCPFAGENT",
                     "FRMINGRESS", "TIPOVINCUL", "NUEXPENOME", "CDITEMREMU"});
  af.indexes.push_back(Key{"IX_SIMAF_AM", {"AM", "TPFOPAGAME"}});

  Table bs{"SIMBS", {}, {}, {}, {}};
  add(bs, kAgentHead);
  add(bs, kSimbsTail);
  setPrimaryKey(bs, plus(kAgentKey, {"TIPOBENEFICIARIO"}));

  Table pn{"SIMPN", {}, {}, {}, {}};
  add(pn, kAgentHead);
  add(pn, kSimpnTail);
  setPrimaryKey(pn, kAgentKey);

  // The order here is the order the header promises callers.
  return {ap, ds, ir, cr, fp, af, bs, pn};
}

}  // namespace schema
