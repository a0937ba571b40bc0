// Values the court validates, derived from the court's layouts the export writes
// (sim::records(), sim::columnInfo()): every field of every record is checked by its
// form and kind. A number field is read as the export reads it (numberFieldText), so
// that whatever the export would stop on is found here first; a text longer than its
// field (which the export would cut), a code that is not digits, an impossible date
// or month, a value the month's arguments fix holding another, a negative amount.
// Then the court's own rules: blank required fields, CPF and PIS/PASEP check digits,
// a taking of office after the month. One pass over each table's rows of the month.
#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "check/checks.h"
#include "check/check_digits.h"
#include "export/field_value.h"
#include "sim/agent_key.h"
#include "sim/competence.h"
#include "sim/sim_records.h"
#include "fb/statement.h"
#include "text/text.h"

namespace gen::check {

namespace {

// An empty value is not all digits, so a value that trims to nothing fails this check.
bool allDigits(std::string_view v) {
  return !v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The number of the digits d[at, at + count) (all digits).
int number(std::string_view d, std::size_t at, std::size_t count) {
  int n = 0;
  // For example, number("20240131", 4, 2) computes 0 * 10 + 0 = 0 and then 0 * 10 + 1 = 1, giving
  // month 1.
  for (std::size_t i = at; i < at + count; ++i) n = n * 10 + (d[i] - '0');
  return n;
}

// Takes an eight-digit year-month-day text. "20241301" fails on month 13, and any year before 1800
// fails; the day's upper bound comes from sim::daysInMonth for that year and month.
bool validDate(std::string_view d) {
  if (d.size() != 8 || !allDigits(d)) return false;
  const int y = number(d, 0, 4), m = number(d, 4, 2), day = number(d, 6, 2);
  if (y < 1800 || m < 1 || m > 12 || day < 1) return false;
  return day <= sim::daysInMonth(y, m);
}

// Takes a six-digit year-month text: "202412" passes, while "202413" and "179912" fail.
bool validMonth(std::string_view d) {
  if (d.size() != 6 || !allDigits(d)) return false;
  const int y = number(d, 0, 4), m = number(d, 4, 2);
  return y >= 1800 && m >= 1 && m <= 12;
}

// "Corrija <what> <where> e gere o mês de novo ...": the advice for a value by where it comes from.
std::string fixIn(const sim::ColumnInfo* info, const std::string& what) {
  // With no column information there is no source to name, so the advice is generic.
  if (!info) return "Corrija o valor na folha e gere o mês de novo substituindo o que está gravado.";
  if (info->sourceKind == sim::ValueSource::Arguments)
    return "O valor vem de " + std::string(info->source) +
           ", não de um cadastro da folha: confira os argumentos com que o mês foi gerado e gere-o de novo "
           "substituindo o que está gravado (Substituir na janela, --replace-month sem janela).";
  // Any other source is named through inSource, so a source "a folha" becomes "na folha" in the
  // sentence.
  return "Corrija " + what + " " + inSource(info->source) +
         " e gere o mês de novo substituindo o que está gravado (Substituir na janela, --replace-month sem janela).";
}

// The value the month's arguments and the record fix for a column; empty: none.
std::string expectedValue(std::string_view column, const sim::Record& record, const sim::Competence& competence,
                          const std::string& municipality) {
  // Only four columns have a fixed value. For example, DTREFDOC and DTCOMPFPAG must equal
  // competence.am(), and CDTCMCE must equal the trimmed municipality argument. Every other column,
  // and any column without column information, returns empty, which turns the value-not-of-month
  // check off.
  const sim::ColumnInfo* info = sim::columnInfo(column);
  if (!info) return {};
  if (info->column == "TPDOCUMENT") return std::string(record.documentType);
  if (info->column == "CDTCMCE") return text::trim(municipality);
  if (info->column == "DTVERORCA") return competence.dtVerOrca();
  if (info->column == "DTREFDOC" || info->column == "DTCOMPFPAG") return competence.am();
  return {};
}

// One court field joined to its position in the table's result set. fallback is the position of
// the column read when this one is blank, or -1 when there is none.
struct BoundField {
  const sim::Field* field;
  const sim::ColumnInfo* info;
  sim::ValueKind kind;
  int column, fallback;
  std::string expected;  // the value the month fixes; empty: none
  std::string label;     // the field's label
  std::string upper;     // the column's name in upper case
};

}  // namespace

std::string inSource(std::string_view source) {
  const std::string s(source);
  // The test is a prefix match: "os cadastros" becomes "nos cadastros" and "o cadastro" becomes
  // "no cadastro". A source with none of these articles gets "em".
  for (const auto& [article, joined] : {std::pair{"os ", "nos "}, {"as ", "nas "}, {"o ", "no "}, {"a ", "na "}})
    if (s.rfind(article, 0) == 0) return joined + s.substr(std::string_view(article).size());
  return "em " + s;
}

// Reads each court table of the month once with select *. For every row it checks every bound
// field, then the record's rule columns, then organ and unit and the taking of office. Per-value
// findings on emission year and payroll type are added after the rows, and everything is merged in
// the records' order at the end.
void checkValues(db::Connection& sim, const sim::Competence& competence, const std::string& municipality,
                 const OrganUnits* organs, const AgentIndex& agents, CheckResult& result, RowReader* also) {
  const std::string am = competence.am();
  const std::string& year = competence.year();
  const std::string monthEnd = competence.lastDay();
  const std::vector<sim::Record>& records = sim::records();
  // The tables also reads come first, in its order; the findings stay in the records' order.
  const std::vector<std::string_view> alsoTables = also ? also->tables() : std::vector<std::string_view>{};
  // For example, if also reads only the table of records[1] and there are three records, readOrder
  // is 1, 0, 2. A table that has no court record throws before anything is read.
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
    // A reader gets only the tables it listed; every other table is read for the checks alone.
    RowReader* reader =
        std::find(alsoTables.begin(), alsoTables.end(), record.table) != alsoTables.end() ? also : nullptr;
    // The check's one read of the table: every column, as the export reads it.
    db::Statement st(sim, "select * from " + std::string(record.table) + " where AM = :AM");
    st.setText("AM", am);
    // Column positions looked up once per table (names are static texts).
    std::map<std::string_view, int> positions;
    // A negative position means the table lacks the column; value, bind and the rule checks all
    // test for it before reading.
    auto col = [&](std::string_view name) {
      auto it = positions.find(name);
      if (it == positions.end()) it = positions.emplace(name, st.columnIndex(name)).first;
      return it->second;
    };
    auto value = [&](int index) { return index < 0 ? std::string() : text::trimRight(st.asText(index)); };
    const int cpfCol = col("CDCPFAGENT"), registrationCol = col(record.registrationColumn),
              nameCol = col("NOMEAGENTE"), itemCol = col("CDITEMREMU");
    // Without NUEXPENOME the row cannot be looked up in agents, so a blank name or registration
    // stays blank in the findings.
    const bool hasAgentKey = col("NUEXPENOME") >= 0;
    const bool group = record.payrollTotals;  // FP rows are told by their payment group
    const int organCol = col("CDORGAO"), unitCol = col("CDUNIDADE"), typeCol = col("TPFOPAGAME"),
              emissionCol = col("DTEMISFPAG");
    const sim::AgentKeyColumns keyColumns = sim::agentKeyColumns(st);

    // Every field of the court's line, bound once (each column once: FP writes its competence twice).
    std::vector<BoundField> fields;
    std::set<std::string> boundColumns;
    std::vector<std::string_view> missing;
    // A column is bound at most once, compared in upper case, so a field repeated in the layout or
    // in the RPPS fields is checked once per row. A column absent from the table is recorded once
    // as missing and never read.
    auto bind = [&](const sim::Field& field) {
      if (!boundColumns.insert(text::asciiUpper(std::string(field.column))).second) return;
      const int i = col(field.column);
      if (i < 0) {
        missing.push_back(field.column);
        return;
      }
      fields.push_back({&field, sim::columnInfo(field.column), sim::fieldKind(field), i,
                        field.fallback.empty() ? -1 : col(field.fallback),
                        expectedValue(field.column, record, competence, municipality), sim::columnLabel(field.column),
                        text::asciiUpper(std::string(field.column))});
    };
    for (const sim::Field& field : record.fields) bind(field);
    // The RPPS fields are checked only on the payroll-totals record, and only when the competence
    // carries them.
    if (record.payrollTotals && competence.carriesRpps())
      for (const sim::Field& field : record.rppsFields) bind(field);
    // These findings name the table, not a row, so they come before any row finding of the same
    // table.
    for (std::string_view column : missing) {
      Finding f;
      f.check = CheckId::Values;
      f.code = "column-missing";
      f.table = std::string(record.table);
      f.field = sim::columnLabel(column);
      f.problem = "A tabela " + std::string(record.table) + " do banco não tem a coluna deste campo do arquivo do "
                  "tribunal: a exportação pararia nela.";
      f.fix = "Atualize o banco de dados (o programa de atualização cria as colunas do S.I.M) e gere o mês de novo.";
      f.detail = "coluna " + std::string(column);
      tableFindings.push_back(std::move(f));
    }

    using Columns = std::vector<std::pair<std::string_view, int>>;
    auto columnsOf = [&](const std::vector<std::string_view>& names) {
      Columns out;
      for (std::string_view c : names) out.emplace_back(c, col(c));
      return out;
    };
    const sim::ValueRules& rules = record.rules;
    const Columns required = columnsOf(rules.requiredColumns);
    const Columns cpfs = columnsOf(rules.cpfColumns);
    // PIS/PASEP and the date of taking office are checked only where the record's rules or code
    // name them; -1 turns either check off.
    const int pisCol = rules.pisPasepColumn.empty() ? -1 : col(rules.pisPasepColumn);
    const int posseCol = record.code == "AP" ? col("DTPOSSE") : -1;
    // These two are counted per distinct value while the rows are read and reported once per value
    // afterwards, so a thousand rows with the same odd emission date give one finding.
    std::map<std::string, long> otherYearEmissions;  // emission date -> rows
    std::map<std::string, long> oneLetterTypes;      // payroll type -> rows

    st.open();
    // The reader is told about the table before the first row and gets each row before that row is
    // checked.
    if (reader) reader->beginTable(record.table, st);
    while (st.next()) {
      if (reader) reader->row(record.table, st);
      // Who the row names, worked out only for a row with a finding.
      auto identified = [&] {
        Finding base;
        base.check = CheckId::Values;
        base.table = std::string(record.table);
        if (group) {
          base.group = "órgão " + value(organCol) + ", unidade " + value(unitCol) + ", folha " + value(typeCol) +
                       ", emissão " + dateText(value(emissionCol));
          return base;
        }
        base.cpf = value(cpfCol);
        base.registration = value(registrationCol);
        base.name = value(nameCol);
        if (record.code != "CR" && record.code != "AF") base.item = value(itemCol);
        if (hasAgentKey && (base.name.empty() || base.registration.empty())) {
          if (auto it = agents.find(sim::agentKeyOf(st, keyColumns).text()); it != agents.end()) {
            if (base.name.empty()) base.name = it->second.name;
            if (base.registration.empty()) base.registration = it->second.registration;
          }
        }
        return base;
      };
      // Holds at most one finding per column per row: every later check skips a column that an
      // earlier one already reported.
      std::set<std::string> flagged;  // columns of the row already found wrong (upper case)
      auto isFlagged = [&](std::string_view column) {
        return !flagged.empty() && flagged.count(text::asciiUpper(std::string(column))) > 0;
      };
      auto add = [&](std::string code, std::string_view column, std::string v, std::string problem, std::string fix,
                     Level level = Level::Problem, std::string detail = {}, std::string item = {}) {
        Finding f = identified();
        f.code = std::move(code);
        f.level = level;
        f.field = sim::columnLabel(column);
        f.value = std::move(v);
        f.problem = std::move(problem);
        f.fix = std::move(fix);
        f.detail = std::move(detail);
        if (!item.empty()) f.item = std::move(item);
        tableFindings.push_back(std::move(f));
        flagged.insert(text::asciiUpper(std::string(column)));
      };

      for (const BoundField& b : fields) {
        const sim::Field& field = *b.field;
        const std::string& label = b.label;
        // The export's own number formatting is run, and its refusal becomes the finding, with the
        // refusal text as detail. The field then skips every other check for this row.
        if (field.form != sim::FieldForm::Plain && field.form != sim::FieldForm::Quoted) {
          // A number field: read as the export reads it.
          try {
            sim_export::numberFieldText(field.form, st, b.column);
          } catch (const sim_export::FieldRefusal& e) {
            const bool amount = b.kind == sim::ValueKind::Amount;
            std::string shown = text::trim(st.asText(b.column));
            // A numeric amount is shown formatted as money rather than as the raw text, so the
            // user sees the value as the payroll shows it.
            if (st.columnKind(b.column) == db::ColumnKind::Number && amount) shown = money(st.asNumber(b.column));
            add(amount ? "amount-too-large" : "value-not-exportable", field.column, shown,
                "O valor do campo " + label + " não pode ser escrito no arquivo do tribunal: a exportação pararia "
                "nele" + std::string(amount ? " (um valor de -999.999.999,99 a 9.999.999.999,99)." : "."),
                amount ? "Confira o valor na folha (um valor assim é quase sempre um erro de digitação) e gere o mês "
                         "de novo substituindo o que está gravado."
                       : fixIn(b.info, "o " + label),
                Level::Problem, e.what());
            continue;
          }
          if (b.kind == sim::ValueKind::Amount || b.kind == sim::ValueKind::Rate) {
            const double number = st.asNumber(b.column);
            // A negative value in a field that does not allow one is a problem. Where negatives
            // are allowed, it becomes only a warning naming the row's item.
            if (number < 0 && !(b.info && b.info->negativeAllowed))
              add("amount-negative", field.column, b.kind == sim::ValueKind::Amount ? money(number) : money(number) + "%",
                  "O campo " + label + " tem valor negativo; o tribunal não aceita um valor negativo neste campo.",
                  fixIn(b.info, "o valor que o forma"));
            else if (number < 0)
              add("af-amount-negative", field.column, {},
                  "O tribunal receberá um item de folha (AF) com valor negativo: as regras somam os eventos do item "
                  "e o desconto foi maior que o provento.",
                  "Se o valor negativo não é devido, corrija os eventos do item na folha do servidor e gere o mês de "
                  "novo; se é devido (um estorno), nada a corrigir.",
                  Level::Warning, {}, "item " + value(itemCol));
          }
          continue;
        }
        std::string v = text::trimRight(st.asText(b.column));
        // The fallback column is read only when this one is blank, and its value then goes through
        // the same width and kind checks.
        if (b.fallback >= 0 && text::isBlank(v)) v = text::trimRight(st.asText(b.fallback));
        // The value is right-trimmed, so trailing spaces never count against the width, but
        // leading spaces do. For example, "123456789" in a field of width 8 is reported with size
        // 9.
        if (v.size() > field.width) {
          const bool code = b.upper == "CDITEMREMU";
          add("value-too-long", field.column, v,
              "O campo " + label + " tem " + std::to_string(v.size()) + " caracteres; o arquivo do tribunal aceita " +
                  std::to_string(field.width) + " e a exportação cortaria o resto (o valor chegaria ao tribunal "
                  "cortado).",
              code ? "Dê ao evento um código TCM de até " + std::to_string(field.width) +
                         " caracteres na tabela de eventos da folha e gere o mês de novo substituindo o que está "
                         "gravado."
                   : fixIn(b.info, "o " + label + " (até " + std::to_string(field.width) + " caracteres)"));
          continue;
        }
        // A blank value gets no kind or expected-value check; whether it may be blank is left to
        // the required-field check below.
        if (v.empty()) continue;
        std::string_view trimmed = v;  // right-trimmed already
        while (!trimmed.empty() && static_cast<unsigned char>(trimmed.front()) <= 32) trimmed.remove_prefix(1);
        switch (b.kind) {
          case sim::ValueKind::Digits:
            if (!allDigits(trimmed))
              add("value-not-digits", field.column, v,
                  "O campo " + label + " deve ter só algarismos; o tribunal recusa o valor.", fixIn(b.info, "o " + label));
            break;
          case sim::ValueKind::Date:
            if (!validDate(trimmed))
              add("date-impossible", field.column, v, "Data impossível no campo " + label + ".",
                  fixIn(b.info, "a " + label + " (dia, mês e ano)"));
            break;
          case sim::ValueKind::Month:
            if (!validMonth(trimmed))
              add("month-impossible", field.column, v, "Mês impossível no campo " + label + ".", fixIn(b.info, "o " + label));
            break;
          default:
            break;
        }
        // A value already found malformed is not also reported as belonging to another month.
        if (isFlagged(field.column)) continue;
        if (!b.expected.empty() && trimmed != b.expected) {
          add("value-not-of-month", field.column,
              b.kind == sim::ValueKind::Month ? dateText(std::string(trimmed)) : std::string(trimmed),
              "O campo " + label + " deve ser " +
                  (b.kind == sim::ValueKind::Month ? dateText(b.expected) : b.expected) +
                  " neste mês; o tribunal recusa o registro com outro valor.",
              fixIn(b.info, "o " + label));
        } else if (b.upper == "DTEMISFPAG" && trimmed.substr(0, 4) != year) {
          otherYearEmissions[std::string(trimmed)]++;
        } else if (b.upper == "TPFOPAGAME" && trimmed.size() == 1) {
          oneLetterTypes[std::string(trimmed)]++;
        }
      }

      // This tests the raw column text, not the fallback, so a blank required column is reported
      // even when its fallback filled the exported value.
      for (const auto& [c, i] : required) {
        if (i >= 0 && !isFlagged(c) && text::isBlank(st.asText(i)))
          add("required-blank", c, "", "Campo obrigatório em branco: " + sim::columnLabel(c) + ".",
              fixIn(sim::columnInfo(c), "o " + sim::columnLabel(c)));
      }
      for (const auto& [c, i] : cpfs) {
        if (i < 0 || isFlagged(c)) continue;
        const std::string v = text::trim(st.asText(i));
        if (!v.empty() && !validCpf(v))
          add("cpf-invalid", c, v, "Dígitos verificadores do " + sim::columnLabel(c) + " inválidos.",
              "Corrija o CPF " + inSource(sim::columnInfo(c) ? sim::columnInfo(c)->source : "a folha") +
                  " (confira o documento da pessoa) e gere o mês de novo.");
      }
      // An all-zero number is reported as pis-zeros and never reaches the check-digit test.
      if (pisCol >= 0 && !isFlagged(rules.pisPasepColumn)) {
        const std::string pis = text::trim(value(pisCol));
        // Eleven nines is what the rules file for a foreign agent, who has no PIS/PASEP.
        if (!pis.empty() && pis.find_first_not_of('0') == std::string::npos)
          add("pis-zeros", rules.pisPasepColumn, pis, "PIS/PASEP só de zeros: o tribunal não o aceita como número.",
              "Preencha o PIS/PASEP do servidor no cadastro da pessoa na folha (ou deixe-o em branco se ele não "
              "tem) e gere o mês de novo.");
        else if (!pis.empty() && pis != "99999999999" && !validPisPasep(pis))
          add("pis-invalid", rules.pisPasepColumn, pis, "Dígito verificador do PIS/PASEP inválido.",
              "Corrija o PIS/PASEP no cadastro da pessoa na folha (confira o documento do servidor) e gere o mês de "
              "novo.");
      }
      // Both codes are trimmed before the lookup, and the check is skipped when either one was
      // already reported for this row.
      if (organs && organCol >= 0 && unitCol >= 0 && !isFlagged("CDORGAO") && !isFlagged("CDUNIDADE")) {
        std::pair<std::string, std::string> pair{text::trim(st.asText(organCol)), text::trim(st.asText(unitCol))};
        if (!organs->count(pair))
          add("organ-unit-unknown", "CDORGAO", "órgão " + pair.first + ", unidade " + pair.second,
              "O órgão e a unidade não estão no arquivo de órgãos da contabilidade (.220) com que o mês é gerado: o "
              "tribunal não os conhece.",
              "Confira a secretaria e o setor do servidor na folha e o arquivo de órgãos da contabilidade, e gere o "
              "mês de novo substituindo o que está gravado.");
      }
      if (posseCol >= 0 && !isFlagged("DTPOSSE")) {
        const std::string posse = text::trim(st.asText(posseCol));
        if (posse.empty())
          add("ap-without-admission", "DTPOSSE", "",
              "O tribunal receberá o agente sem data de posse (o campo vai em branco no arquivo).",
              "Se o servidor tomou posse, preencha a data de posse no cadastro do servidor na folha e gere o mês "
              "de novo; se o vínculo não tem posse (um contratado, um estagiário), nada a corrigir.",
              Level::Warning);
        else if (validDate(posse) && posse > monthEnd)
          add("admission-after-month", "DTPOSSE", dateText(posse),
              "A data de posse é posterior ao mês da competência " + dateText(am) + ".",
              "Corrija a data de posse no cadastro do servidor na folha, ou envie o servidor a partir do mês em que "
              "tomou posse.");
      }
    }
    for (const auto& [date, rows] : otherYearEmissions) {
      Finding f;
      f.check = CheckId::Values;
      f.code = "emission-other-year";
      f.table = std::string(record.table);
      f.field = sim::columnLabel("DTEMISFPAG");
      f.value = dateText(date);
      // For example, three FP rows with the same date give the item "3 linhas FP".
      f.item = std::to_string(rows) + (rows == 1 ? " linha " : " linhas ") + std::string(record.code);
      f.problem = "Data de emissão da folha fora do ano da competência " + year + ".";
      f.fix = fixIn(sim::columnInfo("DTEMISFPAG"), "a data");
      tableFindings.push_back(std::move(f));
    }
    for (const auto& [type, rows] : oneLetterTypes) {
      Finding f;
      f.check = CheckId::Values;
      f.code = "payroll-type-one-letter";
      f.level = Level::Warning;
      f.table = std::string(record.table);
      f.field = sim::columnLabel("TPFOPAGAME");
      f.value = type;
      f.item = std::to_string(rows) + (rows == 1 ? " linha " : " linhas ") + std::string(record.code);
      f.problem = "O tribunal receberá o tipo de folha \"" + type +
                  "\" com uma letra só: as regras o formam com o atributo do vínculo seguido da letra da folha, e "
                  "o atributo está em branco.";
      f.fix = "Preencha o atributo do tipo de folha do vínculo na tabela de vínculos da folha e gere o mês de novo; "
              "deixá-lo em branco envia o tipo com uma letra só.";
      tableFindings.push_back(std::move(f));
    }
  }
  // found is indexed by record, so the findings come out in the records' order whatever order the
  // tables were read in.
  for (std::vector<Finding>& tableFindings : found)
    for (Finding& f : tableFindings) result.findings.push_back(std::move(f));
}

}  // namespace gen::check
