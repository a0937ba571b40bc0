// Values the court validates: check digits of CPF and PIS/PASEP, blank required
// fields, impossible dates and dates the competence does not allow, and values longer
// than their field in the court's file (which the export would cut). One pass over
// each table's rows of the month.
#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "check/checks.h"
#include "check/check_digits.h"
#include "export/fixed_width.h"
#include "sim/record_layouts.h"
#include "fb/statement.h"
#include "text/text.h"

namespace gen::check {

namespace {

struct TableRules {
  std::string_view table;
  // Checked when filled: the CPFs of agents (their AP rows; the AF, CR and DS rows
  // carry the same key), pensioners and beneficiaries.
  std::vector<std::string_view> cpfColumns;
  std::vector<std::string_view> requiredColumns;  // must not be blank
  std::vector<std::string_view> dateColumns;      // yyyymmdd when filled
};

const std::vector<TableRules>& tableRules() {
  static const std::vector<TableRules> rules = {
      {"SIMAP", {"CDCPFAGENT"}, {"CDCPFAGENT", "NOMEAGENTE", "TIPOVINCUL"},
       {"DTEXPENOME", "DATAAMPARO", "DTPBAMPARO", "DTPOSSE", "DTNASCAGEN"}},
      {"SIMDS", {"CDCPFPENSI"}, {"CDCPFAGENT", "TIPOVINCUL"}, {"DTEXPEDESL", "DTPBEXDESL"}},
      {"SIMIR", {}, {"CDITEMREMU"}, {"DATAAMPARO", "DTPBAMPARO", "DTDECRETO", "DTPBDECRET"}},
      {"SIMCR", {}, {"CDCPFAGENT", "TIPOVINCUL", "CDITEMREMU"}, {"DTEXPECONS", "DTPBEXCONS"}},
      {"SIMFP", {}, {}, {"DTEMISFPAG"}},
      {"SIMAF", {}, {"CDCPFAGENT", "TIPOVINCUL", "CDITEMREMU"}, {"DTEMISFPAG"}},
      {"SIMBS", {"CDCPFAGENT"}, {"CDCPFAGENT", "TIPOVINCUL"}, {"DTCONCESSAO", "DTCESSACAO", "DTREGBENAPOS"}},
      {"SIMPN", {"CDCPFAGENT", "NUMCPFSEGURADO"}, {"CDCPFAGENT", "TIPOVINCUL"},
       {"DTREGBENAPOS", "DTCONCESSAO", "DTCESSACAO"}},
  };
  return rules;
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

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

bool validDate(const std::string& d) {
  if (d.size() != 8) return false;
  for (char c : d)
    if (c < '0' || c > '9') return false;
  const int y = std::stoi(d.substr(0, 4)), m = std::stoi(d.substr(4, 2)), day = std::stoi(d.substr(6, 2));
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1800 || m < 1 || m > 12 || day < 1) return false;
  return day <= days[m - 1] + (m == 2 && leapYear(y) ? 1 : 0);
}

std::string lastDayOfMonth(const std::string& year, const std::string& month) {
  int y = 0, m = 0;
  try {
    y = std::stoi(year);
    m = std::stoi(month);
  } catch (const std::exception&) {
    return year + month + "31";
  }
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int d = (m >= 1 && m <= 12) ? days[m - 1] + (m == 2 && leapYear(y) ? 1 : 0) : 31;
  return year + month + std::to_string(d);
}

}  // namespace

void checkValues(db::Connection& sim, const std::string& year, const std::string& month, const AgentIndex& agents,
                 CheckResult& result, RowReader* also) {
  const std::string am = year + month;
  const std::string monthEnd = lastDayOfMonth(year, month);
  const std::vector<sim_export::RecordLayout>& layouts = sim_export::simRecordLayouts();
  // The tables also reads come first, in its order; the findings stay in the records' order.
  const std::vector<std::string_view> alsoTables = also ? also->tables() : std::vector<std::string_view>{};
  std::vector<std::size_t> readOrder;
  for (std::string_view t : alsoTables) {
    auto it = std::find_if(layouts.begin(), layouts.end(), [&](const auto& l) { return l.table == t; });
    if (it == layouts.end()) throw std::logic_error("no court record for table " + std::string(t));
    readOrder.push_back(static_cast<std::size_t>(it - layouts.begin()));
  }
  for (std::size_t i = 0; i < layouts.size(); ++i)
    if (std::find(readOrder.begin(), readOrder.end(), i) == readOrder.end()) readOrder.push_back(i);
  std::vector<std::vector<Finding>> found(layouts.size());

  for (std::size_t layoutIndex : readOrder) {
    const sim_export::RecordLayout& layout = layouts[layoutIndex];
    std::vector<Finding>& tableFindings = found[layoutIndex];
    RowReader* reader =
        std::find(alsoTables.begin(), alsoTables.end(), layout.table) != alsoTables.end() ? also : nullptr;
    const TableRules* rules = nullptr;
    for (const TableRules& r : tableRules())
      if (r.table == layout.table) rules = &r;
    db::Statement st(sim, "select * from " + std::string(layout.table) + " where AM = :AM");
    st.setText("AM", am);
    // Column positions looked up once per table (names are static texts).
    std::map<std::string_view, int> positions;
    auto col = [&](std::string_view name) {
      auto it = positions.find(name);
      if (it == positions.end()) it = positions.emplace(name, st.columnIndex(name)).first;
      return it->second;
    };
    auto value = [&](int index) { return index < 0 ? std::string() : text::trimRight(st.asText(index)); };
    const int cpfCol = col("CDCPFAGENT"), registrationCol = col(layout.table == "SIMAP" ? "MATRMUNICI" : "MATRICULA"),
              nameCol = col("NOMEAGENTE"), itemCol = col("CDITEMREMU");
    const bool hasAgentKey = col("NUEXPENOME") >= 0;
    std::map<std::string, long> otherYearEmissions;  // AF emission date -> rows
    // Every column a row's rules read, found once for the table (-1: the table lacks it).
    using Columns = std::vector<std::pair<std::string_view, int>>;
    auto columnsOf = [&](const std::vector<std::string_view>& names) {
      Columns out;
      for (std::string_view c : names) out.emplace_back(c, col(c));
      return out;
    };
    const Columns required = rules ? columnsOf(rules->requiredColumns) : Columns{};
    const Columns cpfs = rules ? columnsOf(rules->cpfColumns) : Columns{};
    const Columns dates = rules ? columnsOf(rules->dateColumns) : Columns{};
    const int pisCol = layout.table == "SIMAP" ? col("PISPASEP") : -1;
    std::vector<int> fieldCols;
    for (const sim_export::Field& field : layout.fields) fieldCols.push_back(col(field.column));

    st.open();
    if (reader) reader->beginTable(layout.table, st);
    while (st.next()) {
      if (reader) reader->row(layout.table, st);
      // Who the row names, worked out only for a row with a finding.
      auto identified = [&] {
        Finding base;
        base.check = CheckId::Values;
        base.table = std::string(layout.table);
        base.cpf = value(cpfCol);
        base.registration = value(registrationCol);
        base.name = value(nameCol);
        base.item = value(itemCol);
        if (hasAgentKey && (base.name.empty() || base.registration.empty())) {
          std::string key;
          for (const char* c : {"CDORGAO", "CDUNIDADE", "CDCPFAGENT", "FRMINGRESS", "TIPOVINCUL", "NUEXPENOME"})
            key += value(col(c)) + "|";
          if (auto it = agents.find(key); it != agents.end()) {
            if (base.name.empty()) base.name = it->second.name;
            if (base.registration.empty()) base.registration = it->second.registration;
          }
        }
        return base;
      };
      auto add = [&](std::string code, std::string v, std::string problem, std::string fix) {
        Finding f = identified();
        f.code = std::move(code);
        f.value = std::move(v);
        f.problem = std::move(problem);
        f.fix = std::move(fix);
        tableFindings.push_back(std::move(f));
      };

      std::set<std::string_view> blank;
      if (rules) {
        for (const auto& [c, i] : required) {
          if (i >= 0 && text::isBlank(st.asText(i))) {
            blank.insert(c);
            add("required-blank", "", "Campo obrigatório em branco: " + columnLabel(c) + " (" + std::string(c) + ").",
                "Preencha o campo no cadastro da folha e gere o mês de novo.");
          }
        }
        for (const auto& [c, i] : cpfs) {
          if (i < 0 || blank.count(c)) continue;
          const std::string v = text::trim(st.asText(i));
          if (!v.empty() && !validCpf(v))
            add("cpf-invalid", v, "Dígitos verificadores do " + columnLabel(c) + " inválidos.",
                "Corrija o CPF no cadastro da folha (confira o documento da pessoa) e gere o mês de novo.");
        }
        for (const auto& [c, i] : dates) {
          if (i < 0) continue;
          const std::string v = text::trim(st.asText(i));
          if (v.empty()) continue;
          if (!validDate(v)) {
            add("date-impossible", v, "Data impossível em " + columnLabel(c) + " (" + std::string(c) + ").",
                "Corrija a data no cadastro da folha (dia, mês e ano) e gere o mês de novo.");
          } else if (c == "DTPOSSE" && v > monthEnd) {
            add("admission-after-month", v, "A data de posse é posterior ao mês da competência " + am + ".",
                "Corrija a data de posse ou envie o servidor a partir do mês em que tomou posse.");
          } else if (c == "DTEMISFPAG" && layout.table == "SIMAF" && v.substr(0, 4) != year) {
            otherYearEmissions[v]++;
          }
        }
      }
      if (layout.table == "SIMAP") {
        const std::string pis = text::trim(value(pisCol));
        // Eleven nines is what the rules file for a foreign agent, who has no PIS/PASEP.
        if (!pis.empty() && pis != "99999999999" && !validPisPasep(pis))
          add("pis-invalid", pis, "Dígito verificador do PIS/PASEP inválido.",
              "Corrija o PIS/PASEP no cadastro da folha (confira o documento do servidor) e gere o mês de novo.");
      }
      for (std::size_t fieldIndex = 0; fieldIndex < layout.fields.size(); ++fieldIndex) {
        const sim_export::Field& field = layout.fields[fieldIndex];
        const int i = fieldCols[fieldIndex];
        if (i < 0) continue;
        if (field.form == sim_export::FieldForm::Money) {
          // The export's own money form says whether the amount fits its field.
          const double amount = st.asNumber(i);
          try {
            sim_export::moneyText(amount);
          } catch (const std::range_error&) {
            add("amount-too-large", money(amount),
                "O valor de " + std::string(field.column) +
                    " não cabe no campo do arquivo do tribunal (de -999.999.999,99 a 9.999.999.999,99) e a "
                    "exportação pararia nele.",
                "Confira o valor na folha (um valor assim é quase sempre um erro de digitação) e gere o mês de novo.");
          }
          continue;
        }
        if (field.form != sim_export::FieldForm::Plain && field.form != sim_export::FieldForm::Quoted) continue;
        const std::string v = text::trimRight(st.asText(i));
        if (v.size() > field.width)
          add("value-too-long", v,
              "O valor de " + std::string(field.column) + " tem " + std::to_string(v.size()) +
                  " caracteres; o arquivo do tribunal aceita " + std::to_string(field.width) +
                  " e a exportação cortaria o resto.",
              "Abrevie o valor no cadastro da folha para até " + std::to_string(field.width) +
                  " caracteres e gere o mês de novo.");
      }
    }
    for (const auto& [date, rows] : otherYearEmissions) {
      Finding f;
      f.check = CheckId::Values;
      f.code = "emission-other-year";
      f.table = "SIMAF";
      f.item = "DTEMISFPAG";
      f.value = date + " (" + std::to_string(rows) + (rows == 1 ? " linha AF)" : " linhas AF)");
      f.problem = "Data de emissão da folha fora do ano da competência " + year + ".";
      f.fix = "Corrija a data de pagamento da folha (argumentos de dia de pagamento) e gere o mês de novo.";
      tableFindings.push_back(std::move(f));
    }
  }
  for (std::vector<Finding>& tableFindings : found)
    for (Finding& f : tableFindings) result.findings.push_back(std::move(f));
}

}  // namespace gen::check
