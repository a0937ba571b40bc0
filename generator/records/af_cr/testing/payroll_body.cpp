/*
 * Builds test databases for the payroll-item generator and runs the generator over them.
 * PayrollBody writes through the body's setup connection: the month and each extra suffix get the
 * standard departments, bond types and summary events, and agents, movements and the class and
 * organ files are added on demand. Each row starts from default columns that the caller's
 * FixtureRow overrides through merged. PayrollRun commits the body, starts the run context,
 * prepares generation for the fixed month, runs the generator as a main or an extra payroll, and
 * reads the SIMAF and SIMCR rows back as cells keyed by column name.
 */
#include "records/af_cr/testing/payroll_body.h"

#include "accounting_files/cds.h"
#include "records/af_cr/generate_payroll_items.h"
#include "run/generation_run.h"
#include "run/startup.h"
#include "fb/statement.h"

namespace gen::testing {

namespace {

// Only the extra suffixes are set; every other layout field keeps its default.
schema::BodyLayout layoutWith(std::vector<std::string> extraSuffixes) {
  schema::BodyLayout layout;
  layout.extraSuffixes = std::move(extraSuffixes);
  return layout;
}

// Overrides base's columns with extra's, appends the new ones.
FixtureRow merged(FixtureRow base, const FixtureRow& extra) {
  // Each extra column replaces every base column of the same name in place, and new names are
  // appended in extra's order. For example, base {CODIGO, STATUS} with extra {STATUS, FLAGS} gives
  // {CODIGO, STATUS from extra, FLAGS}.
  for (const auto& [name, value] : extra) {
    bool replaced = false;
    for (auto& [baseName, baseValue] : base)
      if (baseName == name) {
        baseValue = value;
        replaced = true;
      }
    if (!replaced) base.emplace_back(name, value);
  }
  return base;
}

void writeTextFile(const std::filesystem::path& path, const std::vector<std::string>& fields,
                   const std::vector<std::vector<std::string>>& rows) {
  // Every field is declared as a string of width 20, and each row's texts are written as values in
  // the order of the fields.
  cds::Dataset ds;
  for (const std::string& f : fields) ds.addField({f, cds::FieldType::String, 20});
  for (const auto& r : rows) {
    std::vector<cds::Value> values;
    for (const std::string& v : r) values.push_back(cds::Value::text(v));
    ds.addRow(std::move(values));
  }
  cds::writeFile(path, ds);
}

struct SummaryEvent {
  const char* code;
  bool earning;
};
// Unlike kSummaryItems, this list includes K6. Earnings get FLAGS "1O" and nature "P"; deductions
// get FLAGS "2 " and nature "D". payrollEventClass therefore reads "O" or a blank for them.
constexpr SummaryEvent kSummaryEvents[] = {
    {"K1", true},  {"K2", true},  {"K3", true},  {"K4", true},  {"K5", true},  {"K6", true},  {"K7", false},
    {"K8", false}, {"K9", false}, {"W1", false}, {"W2", false}, {"W3", false}, {"W4", false}, {"W5", true},
    {"W6", true},  {"W7", true},  {"W8", true},  {"W9", true},  {"Y1", true},  {"Y2", false}, {"Y3", false},
    {"Y4", false}, {"Y5", false},
};

}  // namespace

// The month's tables come first, then each extra suffix gets its own copy. The position goes only
// into RVQ005JAN, and leave types 14 and 05 go into the unsuffixed AFASTFOLHA.
PayrollBody::PayrollBody(std::vector<std::string> extraSuffixes) : body_(layoutWith(extraSuffixes)) {
  standardTables("JAN");
  for (const std::string& s : extraSuffixes) standardTables(s);
  insertRow(setup(), "RVQ005JAN", {{"CODIGO", txt("0001")}, {"HORATRAB", txt("30")}});
  insertRow(setup(), "AFASTFOLHA", {{"CODIGO", txt("14")}, {"DESCRICAO", txt("LICENCA GESTANTE")}});
  insertRow(setup(), "AFASTFOLHA", {{"CODIGO", txt("05")}, {"DESCRICAO", txt("DOENCA")}});
}

void PayrollBody::standardTables(const std::string& suffix) {
  // Every department is active (STATUS "1"); only the organ, the not-filed flag and the budget
  // status differ.
  auto department = [&](const char* sec, const char* sector, const char* organ, const char* notFiled,
                        const char* status) {
    insertRow(setup(), "RVQ006" + suffix,
              {{"CDSECRETA", txt(sec)}, {"CDSETOR", txt(sector)}, {"CODORGAO", txt(organ)},
               {"NAOENVTRIB", txt(notFiled)}, {"STATUS", txt("1")}, {"STATUSORC", txt(status)}});
  };
  department("001", "000", "05", "F", "O");
  department("001", "002", "07", "F", "O");
  department("002", "001", "09", "F", "E");
  department("003", "001", "11", "T", "O");
  // All bond types share FORM_INGRE "1", TRIBUNAL "T" and SALFAMILIA_EXTRA "F".
  auto bond = [&](const char* id, const char* filed, const char* kind, const char* sitFunc, const char* incidence) {
    insertRow(setup(), "CFG_VINC" + suffix,
              {{"ID_VINCULO", txt(id)}, {"STATUS_SIM", txt(filed)}, {"FORM_INGRE", txt("1")},
               {"REL_SERV_PUB", txt(kind)}, {"SITFUNC", txt(sitFunc)}, {"TRIBUNAL", txt("T")},
               {"TPINCIDENCIA", txt(incidence)}, {"SALFAMILIA_EXTRA", txt("F")}});
  };
  bond("01", "S", "A", "1", "P");
  bond("02", "S", "E", "2", "I");
  bond("03", "N", "A", "1", "P");
  for (const SummaryEvent& e : kSummaryEvents)
    event(suffix, e.code, {{"FLAGS", txt(e.earning ? "1O" : "2 ")}, {"NATUREZA", txt(e.earning ? "P" : "D")}});
}

void PayrollBody::event(const std::string& suffix, const std::string& code, FixtureRow extra) {
  // By default the event is active and described as "EVENTO " plus its code; extra can override
  // any of these columns.
  insertRow(setup(), "RVQ010" + suffix,
            merged({{"CODIGO", code}, {"STATUS", txt("1")}, {"DESCRICAO", "EVENTO " + code}}, extra));
}

void PayrollBody::update(const std::string& table, const FixtureRow& values, const std::string& condition) {
  std::string sets;
  // Each column gets a positional parameter, so values can be bound by their type below. For
  // example, columns A and B with condition "X = 1" build "update T set A = :P0, B = :P1 where X =
  // 1".
  for (std::size_t i = 0; i < values.size(); ++i) sets += (i ? ", " : "") + values[i].first + " = :P" + std::to_string(i);
  db::Statement st(setup(), "update " + table + " set " + sets + " where " + condition);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string name = "P" + std::to_string(i);
    const FixtureValue& v = values[i].second;
    if (auto t = std::get_if<std::string>(&v))
      st.setText(name, *t);
    else if (auto d = std::get_if<double>(&v))
      st.setDouble(name, *d);
    else if (auto n = std::get_if<long long>(&v))
      st.setInteger(name, *n);
    else if (auto date = std::get_if<db::DateTime>(&v))
      st.setDate(name, *date);
  }
  st.execute();
}

void PayrollBody::agent(const std::string& registration, FixtureRow person, FixtureRow payroll,
                        const std::string& payrollSuffix) {
  // The CPF "111" + registration is the key that af and cr use to find the agent's rows.
  const FixtureRow personRow =
      merged({{"MATRICULA", registration}, {"CPF", "111" + registration}, {"CDSECRETA", txt("001")},
              {"CDSETOR", txt("002")}, {"SISTEMA", txt("01")}, {"TCM", txt("F")}, {"FUNCAO", txt("0001")},
              {"CLASSE", txt("01")}, {"NIVEL", txt("01")}, {"NUMDECRETO", txt(" 12 ")}, {"HORTRAB", txt("40")}},
             person);
  // The month's person row is inserted only on the first call for a registration; later calls,
  // such as one for an extra payroll, add only the suffix's rows.
  if (monthPersons_.insert(registration).second) insertRow(setup(), "RVQ001JAN", personRow);
  if (payrollSuffix != "JAN") insertRow(setup(), "RVQ001" + payrollSuffix, personRow);
  // The payroll row is inserted on every call, active unless payroll overrides ATIVO.
  insertRow(setup(), "RVQDXX02" + payrollSuffix, merged({{"MATRICULA", registration}, {"ATIVO", txt("T")}}, payroll));
}

void PayrollBody::movement(const std::string& registration, const std::string& codFol, const char* from,
                           const char* to, FixtureRow extra) {
  // Reference year "2024" and month "01" match the month that PayrollRun prepares; from and to are
  // read as day-first texts.
  insertRow(setup(), "RVQ017",
            merged({{"MATRICULA", registration},
                    {"CODFOL", codFol},
                    {"ANOREF", txt("2024")},
                    {"MESREF", txt("01")},
                    {"DTINICIO", db::DateTime::fromDayFirstText(from)},
                    {"DTFIM", db::DateTime::fromDayFirstText(to)}},
                   extra));
}

void PayrollBody::classFile(const std::vector<std::vector<std::string>>& rows) {
  writeTextFile(body_.folder() / "SIM.240", {"CDSECRETA", "CDSETOR", "CDVINCULO", "CDITEMREMU", "CLASSIITEM"}, rows);
}

void PayrollBody::organFile(const std::vector<std::vector<std::string>>& rows) {
  writeTextFile(body_.folder() / "SIM.220", {"CDSECRETA", "CDSETOR", "CDORGAO", "CDUNIDADE"}, rows);
}

PayrollRun::PayrollRun(PayrollBody& body, const std::map<int, std::string>& args)
    : ctx(body.body().arguments(args), ui, paths::DriveMap(body.body().drives())) {
  // The setup rows are committed before start-up reads the body, and a start-up message is raised
  // as an exception so that the test fails on it.
  body.body().commit();
  gen::startUp(ctx);
  if (!ui.messages.empty()) throw std::runtime_error("start-up failed: " + ui.messages.front().text);
  gen::prepareGeneration(ctx, "2024", "01", "JAN");
}

// The main payroll uses kind "0", with the month tag as both the base suffix and the payroll
// suffix.
void PayrollRun::main(const std::string& year) { gen::generatePayrollItems(ctx, year, "01", "JAN", "0", "JAN"); }

void PayrollRun::extra(const std::string& kind, const std::string& suffix, const std::string& year) {
  gen::generatePayrollItems(ctx, year, "01", "JAN", kind, suffix);
}

std::vector<SimRow> PayrollRun::rows(const std::string& table, const std::string& condition,
                                     const std::string& orderBy) {
  // The condition and the ordering are inserted as statement text, not bound as parameters.
  db::Statement st(ctx.sim(), "select * from " + table + " where " + condition + " order by " + orderBy);
  std::vector<SimRow> out;
  for (st.open(); st.next();) {
    SimRow row;
    // Every column becomes a cell keyed by name. NULL keeps empty text and number 0; a non-NULL
    // value always has its text read, and its number only for Number or Integer columns.
    for (int i = 0; i < st.columnCount(); ++i) {
      Cell c;
      c.null = st.isNull(i);
      if (!c.null) {
        c.text = st.asText(i);
        if (st.columnKind(i) == db::ColumnKind::Number || st.columnKind(i) == db::ColumnKind::Integer)
          c.number = st.asNumber(i);
      }
      row[st.columnName(i)] = c;
    }
    out.push_back(std::move(row));
  }
  return out;
}

std::optional<SimRow> PayrollRun::af(const std::string& itemCode, const std::string& registration) {
  auto found = rows("SIMAF", "CDITEMREMU = '" + itemCode + "' and CDCPFAGENT = '111" + registration + "'");
  // Two rows for one item code and CPF throw, so a test cannot silently read the wrong one.
  if (found.size() > 1) throw std::runtime_error("more than one SIMAF row for " + itemCode);
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::optional<SimRow> PayrollRun::cr(const std::string& itemCode, const std::string& registration) {
  auto found = rows("SIMCR", "CDITEMREMU = '" + itemCode + "' and CDCPFAGENT = '111" + registration + "'");
  if (found.size() > 1) throw std::runtime_error("more than one SIMCR row for " + itemCode);
  if (found.empty()) return std::nullopt;
  return found.front();
}

long PayrollRun::count(const std::string& table, const std::string& condition) {
  // Reads the count from the first column of the single result row.
  db::Statement st(ctx.sim(), "select count(*) from " + table + " where " + condition);
  st.openFirst();
  return static_cast<long>(st.asInteger(0));
}

}  // namespace gen::testing
