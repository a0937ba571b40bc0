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
#include "sim/agent_key.h"
#include "sim/competence.h"
#include "sim/sim_records.h"
#include "fb/statement.h"
#include "text/text.h"

namespace gen::check {

namespace {

bool validDate(const std::string& d) {
  if (d.size() != 8) return false;
  for (char c : d)
    if (c < '0' || c > '9') return false;
  const int y = std::stoi(d.substr(0, 4)), m = std::stoi(d.substr(4, 2)), day = std::stoi(d.substr(6, 2));
  if (y < 1800 || m < 1 || m > 12 || day < 1) return false;
  return day <= sim::daysInMonth(y, m);
}

}  // namespace

void checkValues(db::Connection& sim, const sim::Competence& competence, const AgentIndex& agents, CheckResult& result,
                 RowReader* also) {
  const std::string am = competence.am();
  const std::string& year = competence.year();
  const std::string monthEnd = competence.lastDay();
  const std::vector<sim::Record>& records = sim::records();
  // The tables also reads come first, in its order; the findings stay in the records' order.
  const std::vector<std::string_view> alsoTables = also ? also->tables() : std::vector<std::string_view>{};
  std::vector<std::size_t> readOrder;
  for (std::string_view t : alsoTables) {
    const sim::Record* record = sim::recordOfTable(t);
    if (!record) throw std::logic_error("no court record for table " + std::string(t));
    readOrder.push_back(static_cast<std::size_t>(record - records.data()));
  }
  for (std::size_t i = 0; i < records.size(); ++i)
    if (std::find(readOrder.begin(), readOrder.end(), i) == readOrder.end()) readOrder.push_back(i);
  std::vector<std::vector<Finding>> found(records.size());

  for (std::size_t recordIndex : readOrder) {
    const sim::Record& record = records[recordIndex];
    std::vector<Finding>& tableFindings = found[recordIndex];
    RowReader* reader =
        std::find(alsoTables.begin(), alsoTables.end(), record.table) != alsoTables.end() ? also : nullptr;
    db::Statement st(sim, "select * from " + std::string(record.table) + " where AM = :AM");
    st.setText("AM", am);
    // Column positions looked up once per table (names are static texts).
    std::map<std::string_view, int> positions;
    auto col = [&](std::string_view name) {
      auto it = positions.find(name);
      if (it == positions.end()) it = positions.emplace(name, st.columnIndex(name)).first;
      return it->second;
    };
    auto value = [&](int index) { return index < 0 ? std::string() : text::trimRight(st.asText(index)); };
    const int cpfCol = col("CDCPFAGENT"), registrationCol = col(record.registrationColumn),
              nameCol = col("NOMEAGENTE"), itemCol = col("CDITEMREMU");
    const bool hasAgentKey = col("NUEXPENOME") >= 0;
    const sim::AgentKeyColumns keyColumns = sim::agentKeyColumns(st);
    std::map<std::string, long> otherYearEmissions;  // AF emission date -> rows
    // Every column a row's rules read, found once for the table (-1: the table lacks it).
    using Columns = std::vector<std::pair<std::string_view, int>>;
    auto columnsOf = [&](const std::vector<std::string_view>& names) {
      Columns out;
      for (std::string_view c : names) out.emplace_back(c, col(c));
      return out;
    };
    const sim::ValueRules& rules = record.rules;
    const Columns required = columnsOf(rules.requiredColumns);
    const Columns cpfs = columnsOf(rules.cpfColumns);
    const Columns dates = columnsOf(rules.dateColumns);
    const int pisCol = rules.pisPasepColumn.empty() ? -1 : col(rules.pisPasepColumn);
    std::vector<int> fieldCols;
    for (const sim::Field& field : record.fields) fieldCols.push_back(col(field.column));

    st.open();
    if (reader) reader->beginTable(record.table, st);
    while (st.next()) {
      if (reader) reader->row(record.table, st);
      // Who the row names, worked out only for a row with a finding.
      auto identified = [&] {
        Finding base;
        base.check = CheckId::Values;
        base.table = std::string(record.table);
        base.cpf = value(cpfCol);
        base.registration = value(registrationCol);
        base.name = value(nameCol);
        base.item = value(itemCol);
        if (hasAgentKey && (base.name.empty() || base.registration.empty())) {
          if (auto it = agents.find(sim::agentKeyOf(st, keyColumns).text()); it != agents.end()) {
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
      for (const auto& [c, i] : required) {
        if (i >= 0 && text::isBlank(st.asText(i))) {
          blank.insert(c);
          add("required-blank", "",
              "Campo obrigatório em branco: " + sim::columnLabel(c) + " (" + std::string(c) + ").",
              "Preencha o campo no cadastro da folha e gere o mês de novo.");
        }
      }
      for (const auto& [c, i] : cpfs) {
        if (i < 0 || blank.count(c)) continue;
        const std::string v = text::trim(st.asText(i));
        if (!v.empty() && !validCpf(v))
          add("cpf-invalid", v, "Dígitos verificadores do " + sim::columnLabel(c) + " inválidos.",
              "Corrija o CPF no cadastro da folha (confira o documento da pessoa) e gere o mês de novo.");
      }
      for (const auto& [c, i] : dates) {
        if (i < 0) continue;
        const std::string v = text::trim(st.asText(i));
        if (v.empty()) continue;
        if (!validDate(v)) {
          add("date-impossible", v, "Data impossível em " + sim::columnLabel(c) + " (" + std::string(c) + ").",
              "Corrija a data no cadastro da folha (dia, mês e ano) e gere o mês de novo.");
        } else if (c == "DTPOSSE" && v > monthEnd) {
          add("admission-after-month", v, "A data de posse é posterior ao mês da competência " + am + ".",
              "Corrija a data de posse ou envie o servidor a partir do mês em que tomou posse.");
        } else if (c == "DTEMISFPAG" && record.table == "SIMAF" && v.substr(0, 4) != year) {
          otherYearEmissions[v]++;
        }
      }
      if (pisCol >= 0) {
        const std::string pis = text::trim(value(pisCol));
        // Eleven nines is what the rules file for a foreign agent, who has no PIS/PASEP.
        if (!pis.empty() && pis != "99999999999" && !validPisPasep(pis))
          add("pis-invalid", pis, "Dígito verificador do PIS/PASEP inválido.",
              "Corrija o PIS/PASEP no cadastro da folha (confira o documento do servidor) e gere o mês de novo.");
      }
      for (std::size_t fieldIndex = 0; fieldIndex < record.fields.size(); ++fieldIndex) {
        const sim::Field& field = record.fields[fieldIndex];
        const int i = fieldCols[fieldIndex];
        if (i < 0) continue;
        if (field.form == sim::FieldForm::Money) {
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
        if (field.form != sim::FieldForm::Plain && field.form != sim::FieldForm::Quoted) continue;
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
