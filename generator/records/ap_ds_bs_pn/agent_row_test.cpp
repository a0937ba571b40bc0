// The column rules of the AP row, each as a table of agents and the values their rows
// must hold, all agents of a table filed in one run.
#include <gtest/gtest.h>

#include <algorithm>

#include "records/ap_ds_bs_pn/testing/agents_body.h"

using gen::testing::AgentsBody;
using gen::testing::Columns;
using gen::testing::cpfOf;
using gen::testing::date;
using gen::testing::valueOf;

namespace {

// Makes each literal a std::string, the text form a Columns value takes beside nullptr and
// integers.
std::string s(std::string v) { return v; }

// Stands for a NULL column in the expectations, kept apart from the empty string that some rules
// write.
const std::string kNull = "<NULL>";

struct Expectation {
  const char* column;
  std::string value;
};

// One agent of a table: its name for failure output, the columns that differ from AgentsBody's
// defaults, and the values its row must hold.
struct RowCase {
  const char* name;
  Columns person;
  std::vector<Expectation> expected;
};

// "000001" for 1.
std::string registration(std::size_t n) {
  // The min keeps 6 minus the length from going below zero as an unsigned number: 1 gives
  // "000001", and 1234567 gets no padding at all.
  std::string digits = std::to_string(n);
  return std::string(6 - std::min<std::size_t>(6, digits.size()), '0') + digits;
}

// Files one agent per case (registrations 000001, 000002, ... in case order) and
// checks the columns of each agent's row.
void checkRows(AgentsBody& body, const std::vector<RowCase>& cases, const std::map<int, std::string>& args = {}) {
  // Every agent is added before the one run, so all cases of a table share a walk and are filed in
  // registration order.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string matricula = registration(i + 1);
    body.addAgent(matricula, cases[i].person);
  }
  ASSERT_TRUE(body.run(args));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string matricula = registration(i + 1);
    const auto rows = body.simapOf(matricula);
    // Exactly one row per agent; an empty result means the row was refused or the agent was not
    // walked.
    ASSERT_EQ(rows.size(), 1u) << cases[i].name;
    for (const Expectation& e : cases[i].expected)
      EXPECT_EQ(valueOf(rows[0], e.column), e.value) << cases[i].name << ": " << e.column;
  }
}

}  // namespace

// With no column overridden, every value comes from AgentsBody's default agent, its key and its
// position. Note the trailing blank of TITELEIAGE, the zero-padded phone and the assembled
// address.
TEST(AgentRow, EveryColumnOfAnOrdinaryAgent) {
  AgentsBody body;
  checkRows(body, {{"ordinary agent",
                    {},
                    {{"AM", "202401"},           {"TPDOCUMENT", "951"},      {"CDTCMCE", "123"},
                     {"DTVERORCA", "202400"},    {"CDORGAO", "02"},          {"CDUNIDADE", "05"},
                     {"CDCPFAGENT", cpfOf("000001")}, {"PISPASEP", "12345678901"}, {"TIPOPISPASEP", "1"},
                     {"FRMINGRESS", "2"},        {"TIPOVINCUL", "3"},        {"NUEXPENOME", "12/2020"},
                     {"TPEXPENOME", "D"},        {"DTEXPENOME", "20200203"}, {"TIPOAMPARO", "M"},
                     {"NUMEAMPARO", "LEI 100"},  {"DATAAMPARO", "20190102"}, {"DTPBAMPARO", "20190105"},
                     {"DTPOSSE", "20200301"},    {"MATRMUNICI", "000001"},   {"SITUAFUNCI", "1"},
                     {"REGIMEJURI", "4"},        {"REGIMEPREV", "5"},        {"CODCBO", "231205"},
                     {"CDCARGAGEN", "33"},       {"CARHORSEMA", "20"},       {"NUIDENTAGE", "1234567"},
                     {"SGORGEXAGE", "SSP"},      {"TITELEIAGE", "123456789012 "}, {"STCIVILAGE", "1"},
                     {"GRINSTRAGE", "7"},        {"SEXOAGENTE", "F"},        {"NOMEAGENTE", "AGENTE 000001"},
                     {"NOMEMAE", "MAE"},         {"NOMEPAI", "PAI"},
                     {"ENDEREAGEN", "R RUA A 10,BA CENTRO,CD/UF SOBRAL/CE,CEP 62010000"},
                     {"FONEAGENTE", "08836112233"}, {"DTNASCAGEN", "19800517"}, {"NUMDEP", "02"},
                     {"DTREFDOC", "202401"},     {"NOMECARGO", "PROFESSOR"}}}});
}

// A court agent's PIS is empty and its type is 3 even when foreign; the foreigner's eleven nines
// and the fourteen nines of the voter card apply only by ESTRANGEIRO "T".
TEST(AgentRow, PisAndVoterCardOfCourtAgentsAndForeigners) {
  AgentsBody body;
  checkRows(body, {
      {"tribunal S and foreign", {{"TRIBUNAL", s("S")}, {"ESTRANGEIRO", s("T")}},
       {{"PISPASEP", ""}, {"TIPOPISPASEP", "3"}, {"TITELEIAGE", "99999999999999"}}},
      {"tribunal S", {{"TRIBUNAL", s("S")}}, {{"PISPASEP", ""}, {"TIPOPISPASEP", "3"}, {"TITELEIAGE", "123456789012 "}}},
      {"foreign", {{"ESTRANGEIRO", s("T")}},
       {{"PISPASEP", "99999999999"}, {"TIPOPISPASEP", "1"}, {"TITELEIAGE", "99999999999999"}}},
      {"lower-case t is not foreign", {{"ESTRANGEIRO", s("t")}},
       {{"PISPASEP", "12345678901"}, {"TITELEIAGE", "123456789012 "}}},
      {"PIS kept as stored (CHAR padding)", {{"PISPASEP", s("123")}, {"FECFOLHA", s("2")}},
       {{"PISPASEP", "123        "}, {"TIPOPISPASEP", "2"}}},
      {"voter card blank", {{"TITELEITOR", nullptr}}, {{"TITELEIAGE", " "}}},
      {"voter card with blanks", {{"TITELEITOR", s(" 987 ")}}, {{"TITELEIAGE", "987 "}}},
  });
}

TEST(AgentRow, WeeklyHoursAndTheirFallbacks) {
  AgentsBody body;
  // Position 0002 has no hours of its own, so its agents fall back to the level row below; it
  // matches the default level, and "blank everywhere" moves to NIVEL 2 to miss it.
  body.insert("RVQ005JAN", {{"CODIGO", s("0002")}, {"CARGO", s("SEM HORAS")}, {"TCMDADOS", s("XXXN")}});
  body.insert("RVQW9937JAN", {{"CODCARGO", s("0002")}, {"CODCLASSE", s("A")}, {"CODNIVEL", s("1")}, {"HORATRAB", s("25")}});
  // The hours come from the agent, then the position, then the level, else 40; per these cases,
  // zero, over two digits or a non-digit also gives 40, and one digit is padded.
  checkRows(body, {
      {"agent's own", {{"HORTRAB", s("20")}}, {{"CARHORSEMA", "20"}}},
      {"position's", {{"HORTRAB", nullptr}}, {{"CARHORSEMA", "30"}}},
      {"blank is blank", {{"HORTRAB", s("   ")}}, {{"CARHORSEMA", "30"}}},
      {"level's", {{"HORTRAB", nullptr}, {"FUNCAO", s("0002")}}, {{"CARHORSEMA", "25"}}},
      {"blank everywhere", {{"HORTRAB", nullptr}, {"FUNCAO", s("0002")}, {"NIVEL", s("2")}}, {{"CARHORSEMA", "40"}}},
      {"000", {{"HORTRAB", s("000")}}, {{"CARHORSEMA", "40"}}},
      {"0", {{"HORTRAB", s("0")}}, {{"CARHORSEMA", "40"}}},
      {"120", {{"HORTRAB", s("120")}}, {{"CARHORSEMA", "40"}}},
      {"8", {{"HORTRAB", s("8")}}, {{"CARHORSEMA", "08"}}},
      {"blank-led 9", {{"HORTRAB", s(" 9")}}, {{"CARHORSEMA", "09"}}},
      {"4A", {{"HORTRAB", s("4A")}}, {{"CARHORSEMA", "40"}}},
  });
}

TEST(AgentRow, PositionGroupsAndTheTerminationRule) {
  AgentsBody body;
  // Each entry is CODIGO, TCMDADOS and CBO_SIM of a position; the character of TCMDADOS looked up
  // picks the group, and some groups then depend on the termination check.
  const char* positions[][3] = {
      {"0003", "123N", "2312"}, {"0004", "ABC", "1"},  {"0005", "XXX#", "1"}, {"0006", "XXXZ", "1"},
      {"0007", "XXXB", "1"},    {"0008", "XXXC", "1"}, {"0009", "XXX8", "1"}, {"0010", "XXXa", "1"},
      {"0011", "XXXA", "1"},    {"0012", "XXX5", "1"},
  };
  for (const auto& p : positions)
    body.insert("RVQ005JAN", {{"CODIGO", s(p[0])}, {"CARGO", s("C")}, {"TCMDADOS", s(p[1])}, {"CBO_SIM", s(p[2])}});
  auto movement = [&body](const char* matricula, const char* codfol, const char* year, const char* month) {
    body.insert("RVQ017", {{"MATRICULA", s(matricula)}, {"CODFOL", s(codfol)}, {"ANOREF", s(year)}, {"MESREF", s(month)}});
  };
  // The CODFOL 22 rows make the termination check true for their agents, whatever their month, as
  // the 2019 row of 000005 shows; the CODFOL 14 row of 000010 does not.
  movement("000005", "22", "2019", "07");
  movement("000007", "22", "2019", "07");  // an empty group is not one of 00, 01, 02
  movement("000009", "22", "2024", "01");
  movement("000010", "14", "2024", "01");
  movement("000012", "22", "2024", "01");
  // Case order gives registrations 000001 to 000012, which is how each case meets its movement
  // above; "B" turns to 56 on a termination while "N" stays 33.
  checkRows(body, {
      {"N gives 33, CBO kept as stored", {{"FUNCAO", s("0003")}}, {{"CDCARGAGEN", "33"}, {"CODCBO", "2312  "}}},
      {"shorter than four", {{"FUNCAO", s("0004")}}, {{"CDCARGAGEN", "56"}}},
      {"character not in the code string", {{"FUNCAO", s("0005")}}, {{"CDCARGAGEN", "56"}}},
      {"Z gives 58", {{"FUNCAO", s("0006")}}, {{"CDCARGAGEN", "58"}}},
      {"B with a termination years ago", {{"FUNCAO", s("0007")}}, {{"CDCARGAGEN", "56"}}},
      {"C without a termination", {{"FUNCAO", s("0008")}}, {{"CDCARGAGEN", "02"}}},
      {"8 ends the string: nothing follows, even with a termination", {{"FUNCAO", s("0009")}}, {{"CDCARGAGEN", ""}}},
      {"lower-case letter", {{"FUNCAO", s("0010")}}, {{"CDCARGAGEN", "56"}}},
      {"A with a termination this month", {{"FUNCAO", s("0011")}}, {{"CDCARGAGEN", "56"}}},
      {"A with a leave only", {{"FUNCAO", s("0011")}}, {{"CDCARGAGEN", "00"}}},
      {"5 is found inside F05", {{"FUNCAO", s("0012")}}, {{"CDCARGAGEN", "G0"}}},
      {"N with a termination stays 33", {{"FUNCAO", s("0003")}}, {{"CDCARGAGEN", "33"}}},
  });
}

// Names are stripped of marks before trimming and cut after it; a code beyond its list is empty
// while a blank one is NULL; "_" becomes 5 because it is found inside "6_7".
TEST(AgentRow, NamesCodesDatesAndCounts) {
  AgentsBody body;
  checkRows(body, {
      {"name stripped", {{"NOME", s("SILVA.. JOSE;")}}, {{"NOMEAGENTE", "SILVA JOSE"}}},
      {"name cut after trimming", {{"NOME", s("  A:" + std::string(45, 'B'))}}, {{"NOMEAGENTE", "A" + std::string(39, 'B')}}},
      {"parents stripped and trimmed", {{"NOMEMAE", s(" MARIA; DA SILVA. ")}, {"NOMEPAI", s(",JOSE:")}},
       {{"NOMEMAE", "MARIA DA SILVA"}, {"NOMEPAI", "JOSE"}}},
      {"act by letter, legal basis by number", {{"TIPDECRETO", s("B")}, {"TIPAMPARO", s("3")}},
       {{"TPEXPENOME", "D"}, {"TIPOAMPARO", "F"}}},
      {"legal basis by letter", {{"TIPAMPARO", s("C")}}, {{"TIPOAMPARO", "F"}}},
      {"blank codes are NULL", {{"TIPDECRETO", s(" ")}, {"TIPAMPARO", nullptr}},
       {{"TPEXPENOME", kNull}, {"TIPOAMPARO", kNull}}},
      {"a code beyond the list is empty", {{"TIPDECRETO", s("9")}}, {{"TPEXPENOME", ""}}},
      {"null dates after filled ones", {{"DTDECRETO", nullptr}, {"DATAMPARO", nullptr}, {"PUBAMPARO", nullptr},
                                        {"DTNASC", nullptr}},
       {{"DTEXPENOME", kNull}, {"DATAAMPARO", kNull}, {"DTPBAMPARO", kNull}, {"DTNASCAGEN", kNull}}},
      {"taking office falls back to admission", {{"DTPOSSE", nullptr}}, {{"DTPOSSE", "20200220"}}},
      {"no taking office nor admission", {{"DTPOSSE", nullptr}, {"DTADMISSAO", nullptr}}, {{"DTPOSSE", kNull}}},
      {"legal basis number cut then trimmed", {{"NUMAMPARO", s("  LEI 12345678")}}, {{"NUMEAMPARO", "LEI 1234"}}},
      {"identity cut, issuer trimmed", {{"IDENTIDADE", s("12345678901234567890")}, {"ORGAOIDENT", s(" SSP ")}},
       {{"NUIDENTAGE", "1234567890123"}, {"SGORGEXAGE", "SSP"}}},
      {"civil status 6", {{"ESTCIVIL", s("6")}}, {{"STCIVILAGE", "5"}}},
      {"civil status 7", {{"ESTCIVIL", s("7")}}, {{"STCIVILAGE", "5"}}},
      {"civil status found in 6_7", {{"ESTCIVIL", s("_")}}, {{"STCIVILAGE", "5"}}},
      {"civil status null", {{"ESTCIVIL", nullptr}}, {{"STCIVILAGE", ""}}},
      {"education A", {{"GRINSTR", s("A")}}, {{"GRINSTRAGE", "9"}}},
      {"education C", {{"GRINSTR", s("C")}}, {{"GRINSTRAGE", "9"}}},
      {"education a", {{"GRINSTR", s("a")}}, {{"GRINSTRAGE", "a"}}},
      {"dependants 12", {{"NUMDEPSF", 12LL}}, {{"NUMDEP", "12"}}},
      {"dependants null", {{"NUMDEPSF", nullptr}}, {{"NUMDEP", "00"}}},
  });
}

// Any blank part of the address makes the whole address NULL. Only an empty or NULL phone takes
// the default, so blanks give eleven zeros, and twelve digits are cut to eleven.
TEST(AgentRow, AddressAndPhone) {
  AgentsBody body;
  checkRows(body, {
      {"address complete, punctuation removed", {{"ENDERECO", s("AV. B; 20")}, {"CIDADE", s("S. PAULO")}, {"UF", s("SP")}},
       {{"ENDEREAGEN", "R AV B 20,BA CENTRO,CD/UF S PAULO/SP,CEP 62010000"}}},
      {"street cut to 30", {{"ENDERECO", s(std::string(29, 'X') + " YYYY")}},
       {{"ENDEREAGEN", "R " + std::string(29, 'X') + ",BA CENTRO,CD/UF SOBRAL/CE,CEP 62010000"}}},
      {"district blank", {{"BAIRRO", s("  ")}}, {{"ENDEREAGEN", kNull}}},
      {"postcode missing", {{"CEP", nullptr}}, {{"ENDEREAGEN", kNull}}},
      {"state missing", {{"UF", nullptr}}, {{"ENDEREAGEN", kNull}}},
      {"phone with area code", {{"FONE", s("(88) 3611-2233")}}, {{"FONEAGENTE", "08836112233"}}},
      {"phone empty: the default phone", {{"FONE", s("")}}, {{"FONEAGENTE", "08533334444"}}},
      {"phone null: the default phone", {{"FONE", nullptr}}, {{"FONEAGENTE", "08533334444"}}},
      {"phone of blanks is not empty", {{"FONE", s("   ")}}, {{"FONEAGENTE", "00000000000"}}},
      {"both blanks of a pair removed", {{"FONE", s("85  3333 4444")}}, {{"FONEAGENTE", "08533334444"}}},
      {"twelve digits cut to eleven", {{"FONE", s("123456789012")}}, {{"FONEAGENTE", "12345678901"}}},
  });
}

TEST(AgentRow, ARefusedRowDropsOnlyThatAgentsRow) {
  AgentsBody body;
  body.addAgent("000001");
  // Both refusals happen at different stages: 000002 builds its values but is refused at insert,
  // 000003 throws while its values are built.
  body.addAgent("000002", {{"NOMEMAE", s(std::string(41, 'M'))}});  // longer than its column
  body.addAgent("000003", {{"TIPDECRETO", s("a")}});                 // neither a capital letter nor a digit
  body.addAgent("000004");
  body.insert("RVQ017", {{"MATRICULA", s("000002")}, {"CODFOL", s("22")}, {"ANOREF", s("2024")}, {"MESREF", s("01")}});
  ASSERT_TRUE(body.run());
  EXPECT_EQ(body.simapOf("000001").size(), 1u);
  EXPECT_TRUE(body.simapOf("000002").empty());
  EXPECT_TRUE(body.simapOf("000003").empty());
  EXPECT_EQ(body.simapOf("000004").size(), 1u);
  // Refused rows show no message; they only reach the report.
  EXPECT_TRUE(body.ui().messages.empty());
  // Still keyed, and its DS row still written (so listed twice).
  std::vector<std::string> listed;
  for (const auto& e : body.context().agentKeys()) listed.push_back(e.matricula);
  // The key entries are made apart from the AP row, so refused agents keep theirs, and 000002
  // appears twice for its termination row.
  EXPECT_EQ(listed, (std::vector<std::string>{"000001", "000002", "000002", "000003", "000004"}));
  EXPECT_EQ(body.rows("select * from SIMDS").size(), 1u);
  // Both refusals are in the run's report with their agent and reason.
  const auto& report = body.context().report();
  EXPECT_EQ(report.counts().at("SIMAP").written, 2);
  // Both refusals count as refusedOther, not refusedByKey, and the report keeps them in walk order
  // with the agent in the subject.
  EXPECT_EQ(report.counts().at("SIMAP").refusedOther, 2);
  ASSERT_EQ(report.refusals().size(), 2u);
  EXPECT_NE(report.refusals()[0].subject.find("000002"), std::string::npos);
  EXPECT_NE(report.refusals()[0].reason.find("truncation"), std::string::npos) << report.refusals()[0].reason;
  EXPECT_NE(report.refusals()[1].subject.find("000003"), std::string::npos);
}

TEST(AgentRow, ParametersOfOneAgentDoNotReachTheNext) {
  // A filled agent between two empty ones: every NULL of the empty ones stays NULL.
  AgentsBody body;
  // Each NULL here has a filled value in the default agent, so a leftover from the agent before
  // would show as a non-NULL value.
  const Columns empty = {{"DTDECRETO", nullptr}, {"TIPDECRETO", nullptr}, {"TIPAMPARO", nullptr},
                         {"DATAMPARO", nullptr}, {"PUBAMPARO", nullptr},  {"DTPOSSE", nullptr},
                         {"DTADMISSAO", nullptr}, {"DTNASC", nullptr},    {"BAIRRO", nullptr}};
  const std::vector<Expectation> nulls = {{"DTEXPENOME", kNull}, {"TPEXPENOME", kNull}, {"TIPOAMPARO", kNull},
                                          {"DATAAMPARO", kNull}, {"DTPBAMPARO", kNull}, {"DTPOSSE", kNull},
                                          {"DTNASCAGEN", kNull}, {"ENDEREAGEN", kNull}};
  // Filled and empty agents alternate so that an empty agent follows a filled one twice.
  checkRows(body, {{"filled", {}, {{"DTEXPENOME", "20200203"}}}, {"empty", empty, nulls}, {"filled again", {}, {{"DTPOSSE", "20200301"}}}, {"empty again", empty, nulls}});
}
