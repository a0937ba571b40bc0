/*
 * Test fixture that seeds an embedded database with the lookup rows an agent walk needs and adds
 * agents with overridable columns. It runs the agent generation end to end and reads tables back
 * as text. A run commits the setup rows, builds a fresh RunContext, then calls startUp,
 * prepareGeneration and generateAgents in that order. commitAll follows even when the walk
 * stopped, so a test can inspect what was stored.
 */
#include "records/ap_ds_bs_pn/testing/agents_body.h"

#include "accounting_files/cds.h"
#include "records/ap_ds_bs_pn/generate_agents.h"
#include "run/generation_run.h"
#include "sim_rows/held_inserts.h"
#include "run/startup.h"
#include "fb/statement.h"

namespace gen::testing {

namespace {

std::string s(const char* value) { return value; }

// base with every override applied (an override of a column not in base is added).
Columns merged(Columns base, const Columns& overrides) {
  for (const auto& [column, value] : overrides) {
    bool replaced = false;
    // Every column with the name is replaced, duplicates included.
    for (auto& [name, current] : base)
      if (name == column) {
        current = value;
        replaced = true;
      }
    if (!replaced) base.emplace_back(column, value);
  }
  Columns out;
  for (auto& entry : base)
    if (!std::holds_alternative<std::nullptr_t>(entry.second)) out.push_back(std::move(entry));
  return out;
}

}  // namespace

// The registration is padded with zeros and cut to 11 characters: "000001" gives "CPF00000100".
// Registrations longer than eight characters lose their tail.
std::string cpfOf(const std::string& matricula) { return ("CPF" + matricula + "00000000000").substr(0, 11); }

db::DateTime date(int year, int month, int day) {
  // Only the date fields are set; every other field keeps its default.
  db::DateTime d;
  d.year = year;
  d.month = month;
  d.day = day;
  return d;
}

AgentsBody::AgentsBody() {
  // Two of the three organ rows have NAOENVTRIB "F" and one has "T". Each row carries its own
  // secretariat and sector codes.
  insert("RVQ006JAN", {{"CDSECRETA", s("001")}, {"CDSETOR", s("000")}, {"CODORGAO", s("02XX")}, {"NAOENVTRIB", s("F")}});
  insert("RVQ006JAN", {{"CDSECRETA", s("001")}, {"CDSETOR", s("001")}, {"CODORGAO", s("05YY")}, {"NAOENVTRIB", s("F")}});
  insert("RVQ006JAN", {{"CDSECRETA", s("002")}, {"CDSETOR", s("001")}, {"CODORGAO", s("07")}, {"NAOENVTRIB", s("T")}});
  // Link 01 has STATUS_SIM "S" and full coding; link 02 has "N" and only a situation.
  insert("CFG_VINCJAN", {{"ID_VINCULO", s("01")}, {"STATUS_SIM", s("S")}, {"SITFUNC", s("1")}, {"FORM_INGRE", s("2")},
                         {"REL_SERV_PUB", s("3")}, {"REG_JURI", s("4")}, {"REG_PREV", s("5")}});
  insert("CFG_VINCJAN", {{"ID_VINCULO", s("02")}, {"STATUS_SIM", s("N")}, {"SITFUNC", s("1")}});
  insert("RVQ005JAN", {{"CODIGO", s("0001")}, {"CARGO", s("PROFESSOR")}, {"CBO_SIM", s("231205")},
                       {"TCMDADOS", s("XXXN")}, {"HORATRAB", s("30")}});
  insert("RVQ003", {{"DESCRICAO", s("PREFEITURA DE TESTE")}, {"MES_INICIO_RPPS", s("1")}});
}

void AgentsBody::addAgent(const std::string& matricula, const Columns& person, const Columns& payroll) {
  const Columns basePerson = {
      {"MATRICULA", matricula},        {"CPF", cpfOf(matricula)},      {"NOME", s("AGENTE ") + matricula},
      {"NOMEMAE", s("MAE")},           {"NOMEPAI", s("PAI")},           {"SEXO", s("F")},
      {"ESTCIVIL", s("1")},            {"GRINSTR", s("7")},             {"DTNASC", date(1980, 5, 17)},
      {"IDENTIDADE", s("1234567")},    {"ORGAOIDENT", s("SSP")},        {"TITELEITOR", s("123456789012")},
      {"ESTRANGEIRO", s("F")},         {"PISPASEP", s("12345678901")},  {"FECFOLHA", s("1")},
      {"TRIBUNAL", s("N")},            {"ENDERECO", s("RUA A, 10")},    {"BAIRRO", s("CENTRO")},
      {"CIDADE", s("SOBRAL")},         {"UF", s("CE")},                 {"CEP", s("62010000")},
      {"FONE", s("(88) 3611-2233")},   {"NUMDEPSF", 2LL},               {"CDSECRETA", s("001")},
      {"CDSETOR", s("001")},           {"SISTEMA", s("01")},            {"FUNCAO", s("0001")},
      {"CLASSE", s("A")},              {"NIVEL", s("1")},               {"HORTRAB", s("20")},
      {"NUMDECRETO", s("  12/2020")},  {"TIPDECRETO", s("2")},          {"DTDECRETO", date(2020, 2, 3)},
      {"TIPAMPARO", s("1")},           {"NUMAMPARO", s("LEI 100")},     {"DATAMPARO", date(2019, 1, 2)},
      {"PUBAMPARO", date(2019, 1, 5)}, {"DTPOSSE", date(2020, 3, 1)},   {"DTADMISSAO", date(2020, 2, 20)},
      {"TCM", s("F")},
  };
  // The person row and the payroll row each start from their base columns, with the test's
  // overrides merged in.
  insert("RVQ001JAN", merged(basePerson, person));
  insert("RVQDXX02JAN", merged({{"MATRICULA", matricula}, {"ATIVO", s("T")}}, payroll));
}

void AgentsBody::writeOrganFile(const std::vector<std::array<std::string, 4>>& rows) {
  cds::Dataset organs("SIM.220");
  // The file has four string fields of width 10, filled in the order of each row's four texts.
  for (const char* name : {"CDSECRETA", "CDSETOR", "CDORGAO", "CDUNIDADE"})
    organs.addField({name, cds::FieldType::String, 10});
  for (const auto& r : rows)
    organs.addRow({cds::Value::text(r[0]), cds::Value::text(r[1]), cds::Value::text(r[2]), cds::Value::text(r[3])});
  cds::writeFile(body_.folder() / "SIM.220", organs);
}

bool AgentsBody::run(const std::map<int, std::string>& argumentOverrides) {
  body_.commit();
  // Each run gets a new context, so the report and agentKeys start afresh, as the repeated-month
  // test relies on.
  ctx_ = std::make_unique<RunContext>(body_.arguments(argumentOverrides), ui_, paths::DriveMap(body_.drives()));
  startUp(*ctx_);
  // The batch size is applied after startUp and before generation, so the walk's held rows use it.
  if (rowsPerBatch_) ctx_->heldInserts().setRowsPerBatch(*rowsPerBatch_);
  const Arguments& a = ctx_->args();
  prepareGeneration(*ctx_, a.compYear(), a.compMonth(), a.monthTag());
  bool completed = true;
  try {
    generateAgents(*ctx_, a.compYear(), a.compMonth(), a.monthTag());
  } catch (const RunStopped&) {
    // Only RunStopped turns into a false result; any other exception, such as db::Error, leaves
    // run().
    completed = false;
  }
  ctx_->commitAll();
  return completed;
}

std::vector<ResultRow> AgentsBody::rows(const std::string& sql) {
  // A separate connection to the database file reads back what the run committed.
  db::Connection c = db::Connection::attach(db::testing::paramsFor(db::testing::Engine::Embedded, body_.file()));
  db::Statement st(c, sql);
  std::vector<ResultRow> out;
  for (st.open(); st.next();) {
    ResultRow row;
    for (int i = 0; i < st.columnCount(); ++i)
      row[st.columnName(i)] = st.isNull(i) ? std::nullopt : std::optional<std::string>(st.asText(i));
    out.push_back(std::move(row));
  }
  return out;
}

std::vector<ResultRow> AgentsBody::simapOf(const std::string& matricula) {
  return rows("select * from SIMAP where MATRMUNICI = '" + matricula + "' order by AM, CDORGAO, CDUNIDADE");
}

std::string valueOf(const ResultRow& row, const std::string& column) {
  auto it = row.find(column);
  if (it == row.end()) return "<absent>";
  // "<absent>" marks a column that was not selected; "<NULL>" matches the tests' kNull.
  return it->second ? *it->second : "<NULL>";
}

}  // namespace gen::testing
