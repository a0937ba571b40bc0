// The month's agent walk: which agents are filed, in what order, the gauge, the two
// failure messages, the organ and unit, and the key list.
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

#include "records/ap_ds_bs_pn/testing/agents_body.h"
#include "accounting_files/cds.h"
#include "records/ap_ds_bs_pn/generate_agents.h"
#include "run/generation_run.h"
#include "run/startup.h"

using gen::testing::AgentsBody;
using gen::testing::cpfOf;
using gen::testing::valueOf;

namespace {

std::string s(std::string v) { return v; }

std::vector<std::string> filedRegistrations(AgentsBody& body) {
  std::vector<std::string> out;
  for (const auto& row : body.rows("select MATRMUNICI from SIMAP order by MATRMUNICI"))
    out.push_back(valueOf(row, "MATRMUNICI"));
  return out;
}


}  // namespace

TEST(AgentWalk, FilingFilterAndOrder) {
  struct Case {
    const char* matricula;
    gen::testing::Columns person, payroll;
    bool filed;
    const char* why;
  } cases[] = {
      {"000009", {}, {}, true, "filed (added first, comes last)"},
      {"000001", {}, {}, true, "filed"},
      {"000002", {}, {{"ATIVO", s("F")}}, false, "inactive in the month's payroll"},
      {"000003", {{"TCM", s("T")}}, {}, false, "TCM not F"},
      {"000004", {{"CDSECRETA", s("002")}}, {}, false, "department with NAOENVTRIB T"},
      {"000005", {{"SISTEMA", s("02")}}, {}, false, "bond with STATUS_SIM N"},
      {"000006", {{"CDSECRETA", s("003")}}, {}, false, "department not in RVQ006"},
      {"000007", {{"FUNCAO", s("9999")}}, {}, false, "position not in RVQ005"},
      {"000008", {{"TCM", nullptr}}, {}, false, "TCM NULL"},
  };
  AgentsBody body;
  for (const Case& c : cases) body.addAgent(c.matricula, c.person, c.payroll);
  body.insert("RVQ001JAN", {{"MATRICULA", s("000010")}, {"CPF", cpfOf("000010")}, {"CDSECRETA", s("001")},
                            {"CDSETOR", s("001")}, {"SISTEMA", s("01")}, {"FUNCAO", s("0001")}, {"TCM", s("F")}});
  ASSERT_TRUE(body.run());  // 000010 has no payroll row: not filed

  std::vector<std::string> expected;
  for (const char* m : {"000001", "000009"}) expected.push_back(m);
  EXPECT_EQ(filedRegistrations(body), expected);
  ASSERT_EQ(body.context().agentKeys().size(), 2u);
  EXPECT_EQ(body.context().agentKeys()[0].matricula, "000001") << "registration order";
  EXPECT_EQ(body.context().agentKeys()[1].matricula, "000009");
  // The count query does not join the positions: 000007 is counted but not walked, so
  // the gauge ends at 3 of 3 (it starts at 1 and advances before each agent).
  auto gauge = body.ui().gauges.at(gen::GaugeId::AP);
  EXPECT_EQ(gauge.second, 3);
  EXPECT_EQ(gauge.first, 3);
  EXPECT_EQ(body.ui().eventsProcessed >= 2, true);
  EXPECT_TRUE(body.ui().messages.empty());
}

TEST(AgentWalk, AnAgentMatchedTwiceComesTwiceAndIsRefusedOnce) {
  AgentsBody body;
  body.insert("RVQ005JAN", {{"CODIGO", s("0001")}, {"CARGO", s("PROFESSOR")}, {"CBO_SIM", s("231205")},
                            {"TCMDADOS", s("XXXN")}});
  body.addAgent("000001");
  ASSERT_TRUE(body.run());
  EXPECT_EQ(body.simapOf("000001").size(), 1u);
  EXPECT_EQ(body.context().agentKeys().size(), 2u) << "one entry per match";
  EXPECT_EQ(body.context().report().counts().at("SIMAP").written, 1);
  EXPECT_EQ(body.context().report().counts().at("SIMAP").refusedByKey, 1);
  EXPECT_EQ(body.ui().gauges.at(gen::GaugeId::AP).second, 1) << "the count query counts registrations";
}

TEST(AgentWalk, NoAgentShowsBothMessagesInOrderAndWritesNothing) {
  AgentsBody body;
  body.addAgent("000001", {{"TCM", s("T")}});
  body.insert("BENEFICIO", {{"MATRICULA", s("000001")}, {"TIPO_BENEFICIARIO", s("2")}, {"STATUS_TRIB_INICIO", s("G")}});
  EXPECT_FALSE(body.run());
  const auto& m = body.ui().messages;
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].text, "Impossível geração do < AP >. Falta de dados;");
  EXPECT_EQ(m[1].text, "Impossível geração do < AP >.");
  for (const auto& message : m) {
    EXPECT_EQ(message.caption, "Error");
    EXPECT_EQ(message.icon, gen::Icon::Error);
  }
  EXPECT_TRUE(body.rows("select * from SIMAP").empty());
  EXPECT_EQ(valueOf(body.rows("select STATUS_TRIB_INICIO from BENEFICIO")[0], "STATUS_TRIB_INICIO"), "G")
      << "the benefit step does not run";
}

TEST(AgentWalk, AgentQueryThatCannotBeOpenedShowsOneMessage) {
  AgentsBody body;
  body.addAgent("000001");
  body.setup().commit();  // a table is dropped only with no uncommitted rows of its own
  body.setup().execute("drop table RVQDXX02JAN");
  EXPECT_FALSE(body.run());
  ASSERT_EQ(body.ui().messages.size(), 1u);
  EXPECT_EQ(body.ui().messages[0].text, "Impossível geração do < AP >.");
  EXPECT_EQ(body.ui().messages[0].caption, "Error");
}

TEST(AgentWalk, UnsafeSuffixIsRefusedBeforeAnyStatement) {
  AgentsBody body;
  body.addAgent("000001");
  body.database().commit();
  gen::testing::RecordingUi ui;
  gen::RunContext ctx(body.database().arguments(), ui, paths::DriveMap(body.database().drives()));
  gen::startUp(ctx);
  gen::prepareGeneration(ctx, "2024", "01", "JAN");
  for (const char* suffix : {"JAN'", "JAN;", "JAN --", "JAN P WHERE 1=1"})
    EXPECT_THROW(gen::generateAgents(ctx, "2024", "01", suffix), std::invalid_argument) << suffix;
  EXPECT_TRUE(ui.messages.empty());
}

TEST(AgentWalk, OrganAndUnit) {
  struct Case {
    const char* name;
    std::map<int, std::string> args;
    bool with220;
    const char* organ001;  // agent in 001/001
    const char* unit001;
    const char* organ000;  // agent in 001/000
    const char* unit000;
  } cases[] = {
      {"payroll's organ codes", {}, false, "02", "05", "02", "02"},
      {"organ/unit file, a department it lacks gets empty codes", {{8, "1"}}, true, "11", "111", "", ""},
      {"link without the file: empty codes", {{8, "1"}}, false, "", "", "", ""},
  };
  for (const Case& c : cases) {
    AgentsBody body;
    body.addAgent("000001");
    body.addAgent("000002", {{"CDSETOR", s("000")}});
    if (c.with220) body.writeOrganFile({{"001", "001", "11", "111"}, {"001", "002", "12", "121"}});
    ASSERT_TRUE(body.run(c.args)) << c.name;
    EXPECT_EQ(valueOf(body.simapOf("000001").at(0), "CDORGAO"), c.organ001) << c.name;
    EXPECT_EQ(valueOf(body.simapOf("000001").at(0), "CDUNIDADE"), c.unit001) << c.name;
    EXPECT_EQ(valueOf(body.simapOf("000002").at(0), "CDORGAO"), c.organ000) << c.name;
    EXPECT_EQ(valueOf(body.simapOf("000002").at(0), "CDUNIDADE"), c.unit000) << c.name;
    EXPECT_EQ(body.context().agentKeys().at(0).agent.cdorgao, c.organ001) << c.name;
  }
}

TEST(AgentWalk, KeyListEntriesAndDecreeTrimming) {
  struct Case {
    const char* trimDecree;
    const char* nuexpenome;
  } cases[] = {{"F", "  12/2020 "}, {"T", "12/2020"}, {"", "12/2020"}};
  for (const Case& c : cases) {
    AgentsBody body;
    body.addAgent("000001");
    body.addAgent("000002");
    body.insert("RVQ017", {{"MATRICULA", s("000002")}, {"CODFOL", s("22")}, {"ANOREF", s("2024")}, {"MESREF", s("01")}});
    ASSERT_TRUE(body.run({{12, c.trimDecree}}));
    gen::SimApParse first{"202401", "952", {"02", "05", cpfOf("000001"), "2", "3", c.nuexpenome}, "123", "202400", "000001"};
    gen::SimApParse second = first;
    second.agent.cdcpfagent = cpfOf("000002");
    second.matricula = "000002";
    const auto& list = body.context().agentKeys();
    ASSERT_EQ(list.size(), 3u) << "the agent with a DS row is listed twice";
    EXPECT_EQ(list[0], first);
    EXPECT_EQ(list[1], second);
    EXPECT_EQ(list[2], second);
    EXPECT_EQ(valueOf(body.simapOf("000001").at(0), "NUEXPENOME"), c.nuexpenome);
  }
}

TEST(AgentWalk, CharPaddedRegistrationsAndCodes) {
  AgentsBody body;
  // A short registration is kept with the blanks its CHAR column pads it with; the
  // lookups by position and bond still find their rows.
  body.addAgent("7");
  ASSERT_TRUE(body.run());
  const auto rows = body.simapOf("7");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(valueOf(rows[0], "MATRMUNICI"), "7     ");
  EXPECT_EQ(valueOf(rows[0], "CODCBO"), "231205");
  EXPECT_EQ(valueOf(rows[0], "FRMINGRESS"), "2");
  EXPECT_EQ(body.context().agentKeys().at(0).matricula, "7     ");
}

// A personnel table of an older layout may lack a column. Each column fails where the
// rules read it: in the steps before the AP row the run stops with the message that
// names it; among the AP row's values the agent's AP row is dropped (and reported),
// its key entry and its termination row still made, and the run goes on.
TEST(AgentWalk, AMissingColumnFailsWhereTheRuleReadsIt) {
  struct Case {
    const char* column;
    bool stops;    // the run stops with the column's name
    bool apRows;   // AP rows written
  } cases[] = {
      {"ESTRANGEIRO", false, false},  // read while the AP values are set
      {"NOMEPAI", false, false},
      {"HORTRAB", true, false},       // weekly hours: a step before the AP row
      {"CLASSE", false, true},        // read only when no hours are found before it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    AgentsBody body;
    body.addAgent("000001");
    body.addAgent("000002");
    body.insert("RVQ017", {{"MATRICULA", s("000002")}, {"CODFOL", s("22")}, {"ANOREF", s("2024")},
                           {"MESREF", s("01")}});
    body.setup().execute(std::string("alter table RVQ001JAN drop ") + c.column);
    body.database().commit();
    if (c.stops) {
      try {
        body.run();
        ADD_FAILURE() << "the run went on";
      } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(c.column), std::string::npos) << e.what();
      }
      for (const auto& m : body.ui().messages) EXPECT_EQ(m.text.find("< AP >"), std::string::npos) << m.text;
      continue;
    }
    ASSERT_TRUE(body.run());
    EXPECT_EQ(filedRegistrations(body).size(), c.apRows ? 2u : 0u);
    EXPECT_EQ(body.rows("select * from SIMDS").size(), 1u) << "the termination row is still written";
    EXPECT_EQ(body.context().agentKeys().size(), 3u) << "one entry per agent, a second after the DS row";
    if (!c.apRows) {
      ASSERT_EQ(body.context().report().refusals().size(), 2u);
      EXPECT_NE(body.context().report().refusals()[0].reason.find(c.column), std::string::npos);
    }
  }
}
