// Payroll values that hold single and double quotes, statement fragments, bytes 0x80 to
// 0xFF, control bytes and very long texts, put into a sample body and taken through the
// real generator and the text export. Each reaches the SIM table and the court's file
// byte for byte (after the rules' own trimming, stripping and cutting), or its row is
// refused and the refusal is reported with the agent and the database's reason; the
// statements never change: every other table stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

#include "support/child_process.h"
#include "support/database_rows.h"
#include "support/programs.h"
#include "support/sample_fixture.h"
#include "text/json_text.h"
#include "fb/catalogue.h"
#include "fb/statement.h"
#include "text/text.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

struct ValueCase {
  const char* name;
  const char* column;  // of RVQ001JAN (MATRICULA: in every table that has it)
  std::string value;
  const char* simColumn;                // of SIMAP
  std::optional<std::string> expected;  // nullopt: the row is refused and reported
};

std::string highBytes(unsigned char from, std::size_t count) {
  std::string s;
  for (std::size_t i = 0; i < count; ++i) s += static_cast<char>(from + i);
  return s;
}

std::string longText(std::size_t size) {
  std::string s;
  for (std::size_t i = 0; s.size() < size; ++i) s += "D'\xC1VILA \"X\"; -- /* ";
  return s.substr(0, size);
}

const std::vector<ValueCase>& valueCases() {
  static const std::vector<ValueCase> cases = {
      {"mother with apostrophe and accent", "NOMEMAE", "MARIA D'\xC1VILA", "NOMEMAE", "MARIA D'\xC1VILA"},
      {"father with double quotes", "NOMEPAI", "JOS\xC9 \"Z\xC9\" O''BRIEN", "NOMEPAI", "JOS\xC9 \"Z\xC9\" O''BRIEN"},
      {"name as a condition", "NOME", "X' OR '1'='1", "NOMEAGENTE", "X' OR '1'='1"},
      // The rules strip ".,;:" from names: the statement loses its semicolons, nothing else.
      {"mother as a statement", "NOMEMAE", "'); DELETE FROM SIMAP; --", "NOMEMAE", "') DELETE FROM SIMAP --"},
      {"father of forty high bytes", "NOMEPAI", highBytes(0x80, 40), "NOMEPAI", highBytes(0x80, 40)},
      {"father with control bytes inside", "NOMEPAI", "PAI\tX\x7F\x1BY", "NOMEPAI", "PAI\tX\x7F\x1BY"},
      {"mother with a NUL byte", "NOMEMAE", "ANA\0MARIA"s, "NOMEMAE", "ANA\0MARIA"s},
      {"name of sixty high bytes", "NOME", std::string(60, '\xC7'), "NOMEAGENTE", std::string(40, '\xC7')},
      {"issuer with both quotes", "ORGAOIDENT", "SSP'\"CE", "SGORGEXAGE", "SSP'\"CE"},
      {"identity with comment markers", "IDENTIDADE", "12'34\"56;--/*9", "NUIDENTAGE", "12'34\"56;--/*"},
      {"registration with quote", "MATRICULA", "0'1--", "MATRMUNICI", "0'1-- "},
      {"CPF with quotes", "CPF", "9';--\"/*01", "CDCPFAGENT", "9';--\"/*01 "},
      {"mother one byte too long", "NOMEMAE", std::string(41, 'B'), "NOMEMAE", std::nullopt},
      {"mother of twenty thousand bytes", "NOMEMAE", longText(20000), "NOMEMAE", std::nullopt},
  };
  return cases;
}

// Registrations of agents the run files with a row of their own: active, filed with the
// court, in a department and bond that are sent, and with none of the traits that make
// a second row or a refusal of their own.
std::vector<std::string> plainFiledAgents(const SampleFixture& body) {
  std::set<std::string> avoid;
  for (const auto& [trait, agents] : body.sample().manifest.agentsByTrait)
    if (trait == "shared-cpf" || trait == "long-mother-name" || trait == "manager" || trait.rfind("per-diem", 0) == 0 ||
        trait == "punctuated-name")
      avoid.insert(agents.begin(), agents.end());
  db::Connection c = body.connect();
  db::Statement st(
      c,
      "select P.MATRICULA from RVQ001JAN P join RVQDXX02JAN F on P.MATRICULA = F.MATRICULA "
      "where F.ATIVO = 'T' and P.TCM = 'F' "
      "and P.CDSECRETA || P.CDSETOR in (select CDSECRETA || CDSETOR from RVQ006JAN where NAOENVTRIB = 'F') "
      "and P.SISTEMA in (select ID_VINCULO from CFG_VINCJAN where STATUS_SIM = 'S') "
      "order by P.MATRICULA");
  std::vector<std::string> agents;
  for (st.open(); st.next();)
    if (!avoid.count(st.asText(0))) agents.push_back(st.asText(0));
  st.close();
  c.commit();
  return agents;
}

void setValue(db::Connection& c, const std::string& matricula, const ValueCase& v) {
  if (std::string(v.column) == "MATRICULA") {
    for (const std::string& table : userTables(c))
      if (db::columnExists(c, table, "MATRICULA")) {
        db::Statement st(c, "update " + table + " set MATRICULA = :NEW where MATRICULA = :OLD");
        st.setText("NEW", v.value);
        st.setText("OLD", matricula);
        st.execute();
      }
    return;
  }
  db::Statement st(c, std::string("update RVQ001JAN set ") + v.column + " = :V where MATRICULA = :M");
  st.setText("V", v.value);
  st.setText("M", matricula);
  ASSERT_EQ(st.execute(), 1) << v.name;
}

std::optional<std::string> simapValue(db::Connection& c, const std::string& matricula, const char* column) {
  db::Statement st(c, std::string("select ") + column + " from SIMAP where MATRMUNICI = :M and AM = '202401'");
  st.setText("M", matricula);
  std::optional<std::string> value;
  if (st.openFirst()) value = st.asText(0);
  EXPECT_FALSE(st.next()) << "two SIMAP rows for " << matricula;
  st.close();
  return value;
}

TEST(HostileValues, ReachTheSimTablesAndTheFileByteForByteOrAreReported) {
  SampleFixture body;
  const std::vector<ValueCase>& cases = valueCases();
  const std::vector<std::string> agents = plainFiledAgents(body);
  ASSERT_GE(agents.size(), cases.size());
  std::vector<std::string> keys;  // each case's registration as the run sees it
  {
    db::Connection c = body.connect();
    c.execute("alter table RVQ001JAN alter NOMEMAE type varchar(20000)");
    c.commit();
    for (std::size_t i = 0; i < cases.size(); ++i) {
      setValue(c, agents[i], cases[i]);
      const bool renamed = std::string(cases[i].column) == "MATRICULA";
      keys.push_back(renamed ? cases[i].value + std::string(6 - cases[i].value.size(), ' ') : agents[i]);
    }
    c.commit();
  }
  const DatabaseRows before = allRows(body.database());

  const fs::path report = body.folder() / "report.json";
  const ChildResult run = runChild(body.tovrane({"--headless", "--report", report.string()}));
  ASSERT_TRUE(run.exited()) << run.describe();
  EXPECT_EQ(run.exitStatus, 0) << run.describe();
  const std::string reportText = fileContent(report);

  {
    db::Connection c = body.connect();
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const ValueCase& v = cases[i];
      SCOPED_TRACE(v.name);
      const std::optional<std::string> stored = simapValue(c, keys[i], v.simColumn);
      if (v.expected) {
        ASSERT_TRUE(stored.has_value()) << "no SIMAP row for " << keys[i];
        EXPECT_TRUE(*stored == *v.expected) << "stored [" << *stored << "]";
      } else {
        EXPECT_FALSE(stored.has_value()) << "a row was stored: [" << stored.value_or("") << "]";
        const std::string subject = "\"subject\": \"MATRICULA " + keys[i];
        const std::size_t at = reportText.find(subject);
        ASSERT_NE(at, std::string::npos) << "the refusal is not in the report";
        EXPECT_NE(reportText.substr(at, reportText.find('\n', at) - at).find("string right truncation"),
                  std::string::npos);
        // The operator reads which column, the value's length and the column's; the
        // database's text stays as the detail.
        std::string sent = v.value;  // as the rules send a name: without ".,;:"
        std::erase_if(sent, [](char ch) { return std::string_view(".,;:").find(ch) != std::string_view::npos; });
        const std::string told = "SIMAP, coluna NOMEMAE: o valor \"" + sent.substr(0, 10);
        const std::string lengths = "tem " + std::to_string(text::trim(sent).size()) + " caracteres e a coluna aceita 40.";
        int explained = 0;
        const text::Json parsed = text::Json::parse(reportText);
        for (const text::Json& refusal : parsed.at("refusals")) {
          if (refusal.at("subject").get<std::string>().rfind("MATRICULA " + keys[i], 0) != 0) continue;
          const std::string explanation = refusal.at("explanation");
          EXPECT_EQ(explanation.rfind(text::forDisplay(told), 0), 0u) << explanation;
          EXPECT_NE(explanation.find(lengths), std::string::npos) << explanation;
          ++explained;
        }
        EXPECT_EQ(explained, 1) << reportText;
        const std::vector<std::string> shown = linesWith(run.err, "recusada/refused: SIMAP MATRICULA " + keys[i]);
        ASSERT_EQ(shown.size(), 1u) << run.err;
        EXPECT_NE(shown[0].find(": " + text::forDisplay(told)), std::string::npos) << shown[0];
        const std::size_t line = run.err.find(shown[0]);
        const std::size_t detail = run.err.find('\n', line) + 1;
        const std::string detailLead = "    detalhe/detail: ";
        EXPECT_EQ(run.err.compare(detail, detailLead.size(), detailLead), 0)
            << run.err.substr(line, 400);
      }
    }
    c.commit();
  }

  const DatabaseRows after = allRows(body.database());
  for (const auto& [table, rows] : before) {
    const auto& sim = simTableNames();
    if (table == "BENEFICIO" || std::find(sim.begin(), sim.end(), table) != sim.end()) continue;
    EXPECT_TRUE(after.at(table) == rows) << table << " changed";
  }
  EXPECT_EQ(after.size(), before.size());

  // The court's file carries the stored names as they are.
  const fs::path out = body.folder() / "export";
  fs::create_directories(out);
  const ChildResult exported = runChild(body.tovrane({"--export", out.string() + "/"}));
  ASSERT_TRUE(exported.exited() && exported.exitStatus == 0) << exported.describe();
  const std::string apFile = fileContent(out / "AP202401.CPF");
  ASSERT_FALSE(apFile.empty());
  // One line per row: no value may break a record in two.
  long simapRows = 0;
  for (const std::string& row : after.at("SIMAP"))
    if (row.rfind("202401", 0) == 0) ++simapRows;
  long lines = 0;
  for (std::size_t at = 0; (at = apFile.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, simapRows) << "AP202401.CPF has a line for each SIMAP row";
  for (const ValueCase& v : cases) {
    const std::string column = v.simColumn;
    if (!v.expected || (column != "NOMEMAE" && column != "NOMEPAI" && column != "NOMEAGENTE")) continue;
    EXPECT_NE(apFile.find(*v.expected), std::string::npos) << v.name << ": not in AP202401.CPF";
  }
}

// A stored value holding a line break: the court's file still has one line per row.
TEST(HostileValues, ALineBreakInsideAValueDoesNotSplitItsRecord) {
  SampleFixture body;
  const std::vector<std::string> agents = plainFiledAgents(body);
  ASSERT_FALSE(agents.empty());
  {
    db::Connection c = body.connect();
    setValue(c, agents[0], ValueCase{"line break", "NOMEPAI", "PAI\r\nX", "NOMEPAI", "PAI\r\nX"});
    c.commit();
  }
  ASSERT_EQ(runChild(body.tovrane({"--headless"})).exitStatus, 0);
  const fs::path out = body.folder() / "export";
  fs::create_directories(out);
  ASSERT_EQ(runChild(body.tovrane({"--export", out.string() + "/"})).exitStatus, 0);
  db::Connection c = body.connect();
  EXPECT_EQ(simapValue(c, agents[0], "NOMEPAI"), std::optional<std::string>("PAI\r\nX"));
  const long rows = static_cast<long>(rowsOf(c, "SIMAP", "AM = '202401'").size());
  c.commit();
  const std::string apFile = fileContent(out / "AP202401.CPF");
  long lines = 0;
  for (std::size_t at = 0; (at = apFile.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, rows);
}

}  // namespace
}  // namespace reliability
