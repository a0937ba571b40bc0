// The benefit step: when benefits are filed, the BS and PN rows of the filed agents,
// and the marking of every pending benefit as filed.
#include <gtest/gtest.h>

#include <filesystem>

#include "records/ap_ds_bs_pn/testing/agents_body.h"
#include "fb/error.h"

using gen::testing::AgentsBody;
using gen::testing::Columns;
using gen::testing::cpfOf;
using gen::testing::date;
using gen::testing::valueOf;

namespace {

// Returns the text as a std::string, so each column value is built from a string and not from a
// character pointer.
std::string s(std::string v) { return v; }

const std::string kNull = "<NULL>";

// Inserts one BENEFICIO row with its id, registration, kind and start and end statuses, followed
// by any extra columns.
void benefit(AgentsBody& body, int id, const char* matricula, const char* kind, const char* start, const char* end,
             Columns more = {}) {
  Columns row = {{"ID", static_cast<long long>(id)},
                 {"MATRICULA", s(matricula)},
                 {"TIPO_BENEFICIARIO", s(kind)},
                 {"STATUS_TRIB_INICIO", s(start)},
                 {"STATUS_TRIB_FIM", s(end)}};
  row.insert(row.end(), more.begin(), more.end());
  body.insert("BENEFICIO", row);
}

// ID -> "start/AM start|end/AM end", NULL as empty text.
std::map<std::string, std::string> statuses(AgentsBody& body) {
  std::map<std::string, std::string> out;
  for (const auto& r : body.rows("select * from BENEFICIO order by ID")) {
    // A NULL column reads as empty text, so a status with no AM shows as "T/" or "N/".
    auto text = [&r](const char* column) { return r.at(column).value_or(""); };
    out[text("ID")] = text("STATUS_TRIB_INICIO") + "/" + text("AM_TRIB_INICIO") + "|" + text("STATUS_TRIB_FIM") + "/" +
                      text("AM_TRIB_FIM");
  }
  return out;
}

}  // namespace

TEST(Benefits, RowsOfTheFiledAgentsAndTheStatusUpdates) {
  AgentsBody body;
  // Six agents filed with default columns; only 000003 is left out, by its TCM value.
  for (const char* m : {"000001", "000002", "000004", "000005", "000006", "000007"}) body.addAgent(m);
  body.addAgent("000003", {{"TCM", s("T")}});  // not filed
  body.insert("RVQ017", {{"MATRICULA", s("000001")}, {"CODFOL", s("22")}, {"ANOREF", s("2024")}, {"MESREF", s("01")}});
  // Benefit 1 trims " AC1 " and " 123 " and has no cessation date, so DTCESSACAO stays NULL.
  benefit(body, 1, "000001", "2", "G", "N",
          {{"TIPO_BENEFICIO", s("1")}, {"DATA_CONCESSAO", date(2023, 11, 5)}, {"NUMERO_ACORDO", s(" AC1 ")},
           {"DATA_REG_TCM", date(2023, 12, 1)}, {"NUMERO_PROC_TCM", s(" 123 ")}});
  // Benefit 2 is selected through start "T" and end "G".
  benefit(body, 2, "000002", "3", "T", "G",
          {{"AM_TRIB_INICIO", s("202305")}, {"TIPO_BENEFICIO", s("2")}, {"DATA_CONCESSAO", date(2023, 4, 1)},
           {"DATA_CESSACAO", date(2024, 1, 20)}, {"MOTIVO_CESSACAO", s(" APOSENTADORIA ")}});
  benefit(body, 3, "000003", "2", "G", "N");             // agent not filed: no row, but marked
  benefit(body, 4, "000002", "1", "G", "G");             // kind 1: never filed, but marked
  benefit(body, 5, "000002", "2", "G", "N");             // a second benefit of 000002: not filed
  // Stores the day-zero date, which reads back as NULL, next to cessation and registration dates
  // that are NULL.
  benefit(body, 6, "000006", "2", "G", "N",              // null dates after filled ones
          {{"DATA_CONCESSAO", date(1899, 12, 30)}});
  benefit(body, 7, "000004", "4", "G", "N",
          {{"TIPO_DEPENDENCIA", s("1 ")}, {"CPF_SEGURADO", s("11122233344")}, {"NOME_SEGURADO", s(" JOAO ")},
           {"DOC_DEP_ECONOMICA", s("S")}, {"DATA_CONCESSAO", date(2023, 8, 9)}, {"DATA_CESSACAO", date(2024, 1, 2)},
           {"MOTIVO_CESSACAO", s("OBITO")}, {"NUMERO_ACORDO", s("9")}, {"DATA_REG_TCM", date(2023, 9, 1)},
           {"NUMERO_PROC_TCM", s(" 77 ")}});
  // Pension 8 is selected by its end status only; its missing process number is written as empty
  // text.
  benefit(body, 8, "000005", "4", "T", "G", {{"AM_TRIB_INICIO", s("202301")}});
  // Benefit 9 has no "G" status, so it is neither written nor changed.
  benefit(body, 9, "000007", "2", "T", "T", {{"AM_TRIB_INICIO", s("202301")}, {"AM_TRIB_FIM", s("202302")}});
  ASSERT_TRUE(body.run());

  struct Expectation {
    const char* column;
    std::string value;
  };
  auto check = [](const gen::testing::ResultRow& row, const std::vector<Expectation>& expected, const char* what) {
    for (const auto& e : expected) EXPECT_EQ(valueOf(row, e.column), e.value) << what << " " << e.column;
  };
  const auto bs = body.rows("select * from SIMBS order by CDCPFAGENT");
  ASSERT_EQ(bs.size(), 3u) << "000001 (its second insert refused), 000002 (first benefit only), 000006";
  check(bs[0],
        {{"AM", "202401"}, {"TPDOCUMENT", "973"}, {"CDTCMCE", "123"}, {"DTVERORCA", "202400"}, {"CDORGAO", "02"},
         {"CDUNIDADE", "05"}, {"CDCPFAGENT", cpfOf("000001")}, {"FRMINGRESS", "2"}, {"TIPOVINCUL", "3"},
         {"NUEXPENOME", "12/2020"}, {"TIPOBENEFICIARIO", "2"}, {"TIPOBENEFICIO", "1"}, {"DTCONCESSAO", "20231105"},
         {"DTCESSACAO", kNull}, {"MOTIVOCESSACAO", ""}, {"NUMACDREG", "AC1"}, {"DTREGBENAPOS", "20231201"},
         {"NUMPROCTCM", "123"}, {"DTREFDOC", "202401"}},
        "benefit 1");
  check(bs[1], {{"TIPOBENEFICIARIO", "3"}, {"DTCESSACAO", "20240120"}, {"MOTIVOCESSACAO", "APOSENTADORIA"}}, "benefit 2");
  check(bs[2], {{"TIPOBENEFICIARIO", "2"}, {"DTCONCESSAO", kNull}, {"DTCESSACAO", kNull}, {"DTREGBENAPOS", kNull}},
        "benefit 6");
  // The key list holds 000001 twice, so writeRows builds two identical rows; the second is refused
  // and counted.
  EXPECT_EQ(body.context().report().counts().at("SIMBS").refusedByKey, 1) << "the duplicate key entry of 000001";

  const auto pn = body.rows("select * from SIMPN order by CDCPFAGENT");
  ASSERT_EQ(pn.size(), 2u);
  check(pn[0],
        {{"AM", "202401"}, {"TPDOCUMENT", "974"}, {"CDCPFAGENT", cpfOf("000004")}, {"TIPODEPENDENCIA", "1"},
         {"NUMCPFSEGURADO", "11122233344"}, {"NOMESEGURADO", "JOAO"}, {"DOCCOMPDEPECO", "S"},
         {"DTREGBENAPOS", "20230901"}, {"DTCONCESSAO", "20230809"}, {"DTCESSACAO", "20240102"},
         {"MOTIVOCESSACAO", "OBITO"}, {"NUMACDREG", "9"}, {"DTREGBENPENSTCM", "20230901"}, {"NUMPROCTCM", "77"},
         {"DTREFDOC", "202401"}},
        "pension 7");
  check(pn[1], {{"CDCPFAGENT", cpfOf("000005")}, {"DTREGBENAPOS", kNull}, {"DTREGBENPENSTCM", kNull},
                {"DTCESSACAO", kNull}, {"NUMPROCTCM", ""}},
        "pension 8");

  // Every "G" becomes "T" with competence 202401, whatever the kind and whether the agent was
  // filed. Statuses already "T" keep their old AM, as in benefits 2, 8 and 9.
  EXPECT_EQ(statuses(body), (std::map<std::string, std::string>{
                                {"1", "T/202401|N/"},
                                {"2", "T/202305|T/202401"},
                                {"3", "T/202401|N/"},
                                {"4", "T/202401|T/202401"},
                                {"5", "T/202401|N/"},
                                {"6", "T/202401|N/"},
                                {"7", "T/202401|N/"},
                                {"8", "T/202301|T/202401"},
                                {"9", "T/202301|T/202302"},
                            }));
}

// Each case builds a fresh body whose client row holds the given first month.
TEST(Benefits, WhenTheyAreFiled) {
  struct Case {
    const char* name;
    bool pathWithPM01;
    const char* flag;
    const char* firstMonth;
    const char* month;
    bool filed;
  } cases[] = {
      {"neither PM01 nor flag 1", false, "0", "1", "01", false},
      {"flag 1, first month equal to the month", false, "1", "1", "01", true},
      {"flag 1, first month after the month", false, "1", "3", "02", false},
      {"flag 1, first month before the month", false, "1", "2", "03", true},
      {"PM01 in the path, flag 0", true, "0", "1", "01", true},
      {"first month null reads as 0", false, "1", nullptr, "01", true},
  };
  for (const Case& c : cases) {
    AgentsBody body;
    // Replaces the default client row with one holding only DESCRICAO and the case's first month.
    body.setup().execute("delete from RVQ003");
    body.insert("RVQ003", {{"DESCRICAO", s("X")}, {"MES_INICIO_RPPS", c.firstMonth ? gen::testing::FixtureValue(s(c.firstMonth))
                                                                                 : gen::testing::FixtureValue(nullptr)}});
    body.addAgent("000001");
    benefit(body, 1, "000001", "2", "G", "N");
    benefit(body, 2, "000001", "4", "G", "N");
    // Argument 2 carries the competence month and argument 13 the benefits flag.
    std::map<int, std::string> args = {{2, c.month}, {13, c.flag}};
    if (c.pathWithPM01) {
      // The same database file, named through a folder called PM01.
      std::filesystem::create_directories(body.database().folder() / "PM01");
      // The path goes into the PM01 folder and back up, so it names the same file while containing
      // "PM01".
      args[9] = db::testing::paramsFor(db::testing::Engine::Embedded, body.database().folder()).database +
                "/PM01/../" + body.database().file().filename().string();
    }
    ASSERT_TRUE(body.run(args)) << c.name;
    EXPECT_EQ(body.rows("select * from SIMBS").size(), c.filed ? 1u : 0u) << c.name;
    EXPECT_EQ(body.rows("select * from SIMPN").size(), c.filed ? 1u : 0u) << c.name;
    const std::string am = std::string("2024") + c.month;
    // When benefits are not filed, the pending benefit keeps "G" and an empty AM.
    EXPECT_EQ(statuses(body)["1"], c.filed ? "T/" + am + "|N/" : "G/|N/") << c.name;
  }
}

TEST(Benefits, AClientRowThatCannotBeReadStopsTheRun) {
  {
    AgentsBody body;
    // A text that does not read as an integer fails in asInteger with a conversion error.
    body.setup().execute("update RVQ003 set MES_INICIO_RPPS = 'X'");
    body.addAgent("000001");
    EXPECT_THROW(body.run(), db::ConversionError);
  }
  {
    AgentsBody body;
    body.setup().execute("delete from RVQ003");
    body.addAgent("000001");
    // A missing client row while filing gives the runtime_error of runBenefitStep.
    EXPECT_THROW(body.run(), std::runtime_error);
  }
  {
    // Not filed this month: the client row is not read further.
    AgentsBody body;
    body.setup().execute("delete from RVQ003");
    body.addAgent("000001");
    // With flag 0 and a path without PM01, the step returns before the missing row matters.
    EXPECT_TRUE(body.run({{13, "0"}}));
  }
}

TEST(Benefits, HostileCompetenceDoesNotChangeTheUpdate) {
  // A year argument holding double quotes reaches the status update as a value. Put
  // into the statement's text between its double quotes it would also set the end
  // status of every pending start; as a value it is too long for its column and the
  // update fails, changing nothing.
  AgentsBody body;
  body.addAgent("000001");
  benefit(body, 1, "000001", "2", "T", "T", {{"AM_TRIB_INICIO", s("202301")}, {"AM_TRIB_FIM", s("202301")}});
  benefit(body, 2, "000009", "2", "G", "N");
  EXPECT_THROW(body.run({{3, "2024\", STATUS_TRIB_FIM = \"X\", AM_TRIB_FIM = \""}}), db::Error);
  // Only benefit 2 has a pending start; both benefits keep their statuses, showing the refused
  // update changed nothing.
  const auto st = statuses(body);
  EXPECT_EQ(st.at("1"), "T/202301|T/202301");
  EXPECT_EQ(st.at("2"), "G/|N/");
}
