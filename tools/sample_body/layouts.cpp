/*
 * Holds the named table of payroll layouts and applies one of them to a finished body. layouts()
 * builds the list once, and layoutNamed looks a name up in it. applyLayout commits what was
 * already written, then replaces "<MES>" in each change's table with the month tag. For each
 * change it either drops the column or rebuilds it with the new type through remake. Indexes on a
 * changed column are looked up in the system tables and dropped first.
 */
#include "sample_body/layouts.h"

#include <stdexcept>

#include "fb/statement.h"
#include "text/text.h"

namespace sample {

namespace {

// Gives 17 changes, all on the month's payroll table: the eight named amount columns plus VALOR1
// to VALOR9.
std::vector<ColumnChange> amountsAs(const std::string& type) {
  std::vector<ColumnChange> out;
  for (const char* column : {"SALARIO", "VALAULAS", "VALEXTRAS", "VALEXTRA1", "IMPOSTO", "INSS", "IRRF", "SAL13PROP"})
    out.push_back({"RVQDXX02<MES>", column, type});
  for (int i = 1; i <= 9; ++i) out.push_back({"RVQDXX02<MES>", "VALOR" + std::to_string(i), type});
  return out;
}

// Six date columns: four in the month's person table and two in RVQ017.
std::vector<ColumnChange> datesAs(const std::string& type) {
  return {{"RVQ001<MES>", "DTNASC", type},
          {"RVQ001<MES>", "DTADMISSAO", type},
          {"RVQ001<MES>", "DTPOSSE", type},
          {"RVQ001<MES>", "DTDECRETO", type},
          {"RVQ017", "DTINICIO", type},
          {"RVQ017", "DTFIM", type}};
}

}  // namespace

const std::vector<Layout>& layouts() {
  // Built once, on the first call; the returned reference stays valid for the rest of the program.
  static const std::vector<Layout> all = {
      {"padrao", "o leiaute das amostras, sem diferenças", 0, {}},
      {"2014", "um órgão de 2014: sem as colunas que os anos seguintes acrescentaram", 2014,
       {{"RVQDXX02<MES>", "PATRONALVALOR", ""},
        {"RVQDXX02<MES>", "BASEIPMOPC", ""},
        {"RVQ010<MES>", "DEDUTIBIITEM", ""},
        {"RVQ010<MES>", "PGTORETROATIVO", ""}}},
      {"2015-sem-patronal", "um órgão de 2015 cuja folha ainda não tem PATRONALVALOR", 2015,
       {{"RVQDXX02<MES>", "PATRONALVALOR", ""}}},
      {"sem-estrangeiro", "um cadastro de pessoal antigo, sem ESTRANGEIRO", 0, {{"RVQ001<MES>", "ESTRANGEIRO", ""}}},
      {"char-estreito", "colunas CHAR mais estreitas que as nossas (a matrícula das movimentações com 4)", 0,
       {{"RVQ017", "MATRICULA", "CHAR(4)"}, {"RVQ010<MES>", "CODTCM", "CHAR(2)"}}},
      {"valores-numeric", "valores em NUMERIC(15,2)", 0, amountsAs("NUMERIC(15,2)")},
      {"valores-double", "valores em DOUBLE PRECISION", 0, amountsAs("DOUBLE PRECISION")},
      {"datas-dialeto1", "datas em DATE do dialeto 1 (data e hora)", 0, datesAs("DATE")},
  };
  return all;
}

// known ends up holding every name only when nothing matches, e.g. "unknown layout 'x' (padrao,
// 2014, ...)".
const Layout& layoutNamed(const std::string& name) {
  std::string known;
  for (const Layout& l : layouts()) {
    if (l.name == name) return l;
    known += (known.empty() ? "" : ", ") + l.name;
  }
  throw std::invalid_argument("leiaute desconhecido / unknown layout '" + name + "' (" + known + ")");
}

namespace {

// The plain indexes of table that hold column (none is a key of a payroll table).
std::vector<std::string> indexesOn(db::Connection& c, const std::string& table, const std::string& column) {
  // Joins index headers with their segments, so an index is listed when any of its segments is the
  // column.
  db::Statement st(c,
                   "SELECT I.RDB$INDEX_NAME FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = "
                   "I.RDB$INDEX_NAME WHERE I.RDB$RELATION_NAME = :T AND S.RDB$FIELD_NAME = :C");
  st.setText("T", table);
  st.setText("C", column);
  std::vector<std::string> out;
  // Names come back padded to the column width and are trimmed before being used in DROP and
  // CREATE.
  for (st.open(); st.next();) out.push_back(text::trim(st.asText(0)));
  return out;
}

// Steps: drop the indexes, add NOVA_column with the new type, copy the values, commit, drop the
// old column, rename the new one, then recreate each index under its old name on the renamed
// column.
void remake(db::Connection& c, const std::string& table, const std::string& column, const std::string& type) {
  const std::vector<std::string> indexes = indexesOn(c, table, column);
  for (const std::string& index : indexes) c.execute("DROP INDEX " + index);
  const std::string temporary = "NOVA_" + column;
  c.execute("ALTER TABLE " + table + " ADD " + temporary + " " + type);
  // A narrower text keeps the first characters, as the narrower column kept them.
  const bool text = type.rfind("CHAR", 0) == 0 || type.rfind("VARCHAR", 0) == 0;
  // For "CHAR(4)", '(' is at 4 and ')' at 6, so the width is substr(5, 1), which is "4". The copy
  // then reads SUBSTRING(column FROM 1 FOR 4).
  const std::string width = text ? type.substr(type.find('(') + 1, type.find(')') - type.find('(') - 1) : "";
  c.execute("UPDATE " + table + " SET " + temporary + " = " +
            (text ? "SUBSTRING(" + column + " FROM 1 FOR " + width + ")" : "CAST(" + column + " AS " + type + ")"));
  c.commit();  // a structure change runs in a transaction of its own: the copied values first
  c.execute("ALTER TABLE " + table + " DROP " + column);
  c.execute("ALTER TABLE " + table + " ALTER " + temporary + " TO " + column);
  for (const std::string& index : indexes) c.execute("CREATE INDEX " + index + " ON " + table + " (" + column + ")");
}

}  // namespace

void applyLayout(db::Connection& c, const Layout& layout, const std::string& monthTag) {
  c.commit();  // the rows written so far, before the tables they are in change
  for (const ColumnChange& change : layout.changes) {
    std::string table = change.table;
    // Only the first "<MES>" is replaced: "RVQDXX02<MES>" with JAN becomes "RVQDXX02JAN". Tables
    // without it, such as RVQ017, are used as named.
    if (auto at = table.find("<MES>"); at != std::string::npos) table.replace(at, 5, monthTag);
    if (change.newType.empty()) {
      // Indexes on the column are dropped before the column itself.
      for (const std::string& index : indexesOn(c, table, change.column)) c.execute("DROP INDEX " + index);
      c.execute("ALTER TABLE " + table + " DROP " + change.column);
    } else {
      remake(c, table, change.column, change.newType);
    }
  }
  // Commits the last changes. A throw part way leaves the changes that remake already committed in
  // place.
  c.commit();
}

}  // namespace sample
