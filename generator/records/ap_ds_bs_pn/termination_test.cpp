// The DS rows of the month's terminations and the key entries they add.
#include <gtest/gtest.h>

#include <algorithm>

#include "records/ap_ds_bs_pn/testing/agents_body.h"
#include "fb/error.h"

using gen::testing::AgentsBody;
using gen::testing::Columns;
using gen::testing::cpfOf;
using gen::testing::date;
using gen::testing::valueOf;

namespace {

// Makes a literal a std::string, so the Columns value takes the text alternative.
std::string s(std::string v) { return v; }

// Matches what valueOf returns for a NULL column.
const std::string kNull = "<NULL>";

// A termination movement of the month; more replaces or adds columns.
Columns termination(const char* matricula, const Columns& more = {}) {
  // By default, the row is a CODFOL "22" movement of January 2024, the competence these runs
  // generate (AM 202401).
  Columns row = {{"MATRICULA", s(matricula)}, {"CODFOL", s("22")}, {"ANOREF", s("2024")}, {"MESREF", s("01")}};
  for (const auto& [column, value] : more) {
    // An override replaces a column already present; any other column is appended.
    auto same = std::find_if(row.begin(), row.end(), [&column](const auto& entry) { return entry.first == column; });
    if (same != row.end())
      same->second = value;
    else
      row.emplace_back(column, value);
  }
  return row;
}

std::vector<std::string> listed(AgentsBody& body) {
  std::vector<std::string> out;
  // A registration listed twice in a row means its DS row was stored and its second key entry was
  // placed.
  for (const auto& e : body.context().agentKeys()) out.push_back(e.matricula);
  return out;
}

}  // namespace

// Each row on its own, and rows held and sent in blocks: the same rows and the same
// key entries, in the same order.
class TerminationRows : public ::testing::TestWithParam<int> {};

// One row per block sends each held row on its own. Sixty-four holds every row of these tests in a
// single block.
INSTANTIATE_TEST_SUITE_P(RowsPerBlock, TerminationRows, ::testing::Values(1, 64),
                         [](const ::testing::TestParamInfo<int>& rows) {
                           return rows.param == 1 ? "RowByRow" : "InBlocks";
                         });

TEST_P(TerminationRows, ColumnRules) {
  AgentsBody body;
  body.setRowsPerBatch(GetParam());
  for (const char* m : {"000001", "000002", "000003", "000004", "000005", "000006"}) body.addAgent(m);
  body.insert("RVQ017", termination("000001", {{"NUMDECMOV", s(" 55/2024 ")}, {"CODTRIB", s("3")},
                                               {"TIPODECRMOV", s("2")}, {"DTINICIO", date(2024, 1, 15)},
                                               {"DTPUBLICMOV", date(2024, 1, 16)}, {"DTDECRMOV", date(2024, 1, 10)},
                                               {"CPFPENSION", s("98765432100")}}));
  // The expected NOMEPENSIO is JOANA, the first dependant noted PENSIONISTA, not the earlier SEM
  // NOTA row.
  body.insert("RVQD9912", {{"MATRICULA", s("000001")}, {"NOMEDEP", s("SEM NOTA")}, {"OBS", s("")}});
  body.insert("RVQD9912", {{"MATRICULA", s("000001")}, {"NOMEDEP", s("JOANA")}, {"OBS", s("PENSIONISTA")}});
  body.insert("RVQD9912", {{"MATRICULA", s("000001")}, {"NOMEDEP", s("OUTRA")}, {"OBS", s("PENSIONISTA")}});
  // Blank act, type, dates, pensioner and no dependant with a note, after a filled one.
  body.insert("RVQ017", termination("000002", {{"CODTRIB", s(" ")}, {"CPFPENSION", s("  ")}}));
  // A dependant whose note is NULL is not taken, so NOMEPENSIO falls back to a single space.
  body.insert("RVQD9912", {{"MATRICULA", s("000002")}, {"NOMEDEP", s("SEM NOTA")}, {"OBS", nullptr}});
  body.insert("RVQ017", termination("000003", {{"TIPODECRMOV", s("C")}}));
  // Movements that are not the month's termination.
  body.insert("RVQ017", termination("000004", {{"MESREF", s("12")}, {"ANOREF", s("2023")}}));
  // A movement with another CODFOL gives no row for 000005.
  body.insert("RVQ017", termination("000005", {{"CODFOL", s("14")}}));
  // Two terminations in the month: one row.
  body.insert("RVQ017", termination("000006", {{"NUMDECMOV", s("A")}}));
  body.insert("RVQ017", termination("000006", {{"NUMDECMOV", s("B")}}));
  ASSERT_TRUE(body.run());

  const auto rows = body.rows("select * from SIMDS order by CDCPFAGENT");
  // Four rows: 000001, 000002, 000003 and 000006. cpfOf keeps the registration order under the CPF
  // sort.
  ASSERT_EQ(rows.size(), 4u);
  struct Expectation {
    const char* column;
    std::string value;
  };
  const std::vector<std::vector<Expectation>> expected = {
      {{"AM", "202401"}, {"TPDOCUMENT", "952"}, {"CDTCMCE", "123"}, {"DTVERORCA", "202400"}, {"CDORGAO", "02"},
       {"CDUNIDADE", "05"}, {"CDCPFAGENT", cpfOf("000001")}, {"FRMINGRESS", "2"}, {"TIPOVINCUL", "3"},
       {"NUEXPENOME", "12/2020"}, {"NUEXPEDESL", "55/2024"}, {"TPDESLIGA", "3"}, {"TPEXPEDESL", "D"},
       {"DTEXPEDESL", "20240115"}, {"DTPBEXDESL", "20240116"}, {"CDCPFPENSI", "98765432100"},
       {"NOMEPENSIO", "JOANA"}, {"DTREFDOC", "202401"}},
      {{"CDCPFAGENT", cpfOf("000002")}, {"NUEXPEDESL", ""}, {"TPDESLIGA", kNull}, {"TPEXPEDESL", kNull},
       {"DTEXPEDESL", kNull}, {"DTPBEXDESL", kNull}, {"CDCPFPENSI", " "}, {"NOMEPENSIO", " "}},
      {{"CDCPFAGENT", cpfOf("000003")}, {"TPEXPEDESL", "P"}},  // C is the third letter: P
      {{"CDCPFAGENT", cpfOf("000006")}},
  };
  for (std::size_t i = 0; i < expected.size(); ++i)
    for (const auto& e : expected[i]) EXPECT_EQ(valueOf(rows[i], e.column), e.value) << "row " << i << " " << e.column;
  // Which of the two movements comes first is left to the database, so either act number is
  // accepted.
  const std::string act = valueOf(rows[3], "NUEXPEDESL");
  EXPECT_TRUE(act == "A" || act == "B") << act;

  // Agents with a stored DS row appear twice, each time right after their first entry. 000004 and
  // 000005 appear once.
  EXPECT_EQ(listed(body), (std::vector<std::string>{"000001", "000001", "000002", "000002", "000003", "000003",
                                                    "000004", "000005", "000006", "000006"}));
  EXPECT_EQ(body.context().agentKeys()[0], body.context().agentKeys()[1]) << "the second entry repeats the first";
}

TEST_P(TerminationRows, AFailedRowAddsNoSecondEntryAndTheWalkGoesOn) {
  AgentsBody body;
  body.setRowsPerBatch(GetParam());
  body.addAgent("000001");
  // A mother's name of 50 characters makes the AP insert fail for 000002.
  body.addAgent("000002", {{"NOMEMAE", s(std::string(50, 'M'))}});  // its AP row is refused
  body.addAgent("000003");
  body.addAgent("000004");
  // An unconvertible movement type fails while the row is built.
  body.insert("RVQ017", termination("000001", {{"TIPODECRMOV", s("x")}}));  // a conversion error
  body.insert("RVQ017", termination("000002"));
  body.insert("RVQ017", termination("000003"));
  // A 45-character dependant name fails when the held row is sent.
  body.insert("RVQD9912", {{"MATRICULA", s("000003")}, {"NOMEDEP", s(std::string(45, 'N'))}, {"OBS", s("X")}});
  body.insert("RVQ017", termination("000004"));
  ASSERT_TRUE(body.run());
  // Refusals are counted in the report without any message to the user.
  EXPECT_TRUE(body.ui().messages.empty());
  const auto rows = body.rows("select CDCPFAGENT from SIMDS order by CDCPFAGENT");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(valueOf(rows[0], "CDCPFAGENT"), cpfOf("000002")) << "an agent whose AP row failed still gets its DS row";
  EXPECT_EQ(valueOf(rows[1], "CDCPFAGENT"), cpfOf("000004"));
  // Only the agents whose DS row was stored, 000002 and 000004, get a second entry.
  EXPECT_EQ(listed(body), (std::vector<std::string>{"000001", "000002", "000002", "000003", "000004", "000004"}));
  // The two refusals are 000001, dropped while building, and 000003, dropped at the insert.
  EXPECT_EQ(body.context().report().counts().at("SIMDS").refusedOther, 2);
}

// A body whose movement dates are texts: a date that cannot be read drops the agent's
// row with the same message whether the agent's movement came with the month's (one
// movement) or was asked on its own (two).
TEST_P(TerminationRows, AnUnreadableDateDropsTheRowWhereverTheMovementCameFrom) {
  AgentsBody body;
  body.setRowsPerBatch(GetParam());
  // With DTINICIO stored as text, the date has to be parsed when it is read, so an impossible date
  // fails there.
  body.setup().execute("alter table RVQ017 alter DTINICIO type varchar(25)");
  body.setup().commit();
  for (const char* m : {"000001", "000002", "000003"}) body.addAgent(m);
  // 000001 has one movement, so its row comes from the month's movements read at once.
  body.insert("RVQ017", termination("000001", {{"DTINICIO", s("31/02/2024")}}));
  // 000002 has two movements, so its movement is asked for on its own.
  body.insert("RVQ017", termination("000002", {{"DTINICIO", s("31/02/2024")}, {"NUMDECMOV", s("A")}}));
  body.insert("RVQ017", termination("000002", {{"DTINICIO", s("31/02/2024")}, {"NUMDECMOV", s("B")}}));
  // The blank-padded valid date still reads as 20240115.
  body.insert("RVQ017", termination("000003", {{"DTINICIO", s(" 15/01/2024 ")}}));
  ASSERT_TRUE(body.run());

  const auto rows = body.rows("select CDCPFAGENT, DTEXPEDESL from SIMDS");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(valueOf(rows[0], "CDCPFAGENT"), cpfOf("000003"));
  EXPECT_EQ(valueOf(rows[0], "DTEXPEDESL"), "20240115");
  EXPECT_EQ(listed(body), (std::vector<std::string>{"000001", "000002", "000003", "000003"}));
  EXPECT_EQ(body.context().report().counts().at("SIMDS").refusedOther, 2);
  std::vector<std::string> reasons;
  for (const auto& refusal : body.context().report().refusals())
    if (refusal.table == "SIMDS") reasons.push_back(refusal.reason);
  ASSERT_EQ(reasons.size(), 2u);
  EXPECT_FALSE(reasons[0].empty());
  // The two agents are refused with the same reason text, whichever path their movement took.
  EXPECT_EQ(reasons[0], reasons[1]);
}

TEST(Terminations, ARepeatedMonthRefusesTheStoredRowsSilently) {
  AgentsBody body;
  body.addAgent("000001");
  body.insert("RVQ017", termination("000001"));
  ASSERT_TRUE(body.run());
  // The second run finds the SIMAP and SIMDS rows already stored.
  ASSERT_TRUE(body.run());  // the same month again
  EXPECT_EQ(body.rows("select * from SIMDS").size(), 1u);
  EXPECT_EQ(body.rows("select * from SIMAP").size(), 1u);
  EXPECT_EQ(listed(body), (std::vector<std::string>{"000001"})) << "the list starts afresh; no DS row, no second entry";
  // The repeated DS row is counted as refused by its key.
  EXPECT_EQ(body.context().report().counts().at("SIMDS").refusedByKey, 1);
}

TEST(Terminations, AFailingMovementQueryStopsTheRunWithItsError) {
  AgentsBody body;
  body.addAgent("000001");
  // Without CPFPENSION, preparing the movement query in the Terminations constructor fails outside
  // any fault handler.
  body.setup().execute("alter table RVQ017 drop CPFPENSION");
  // The error escapes run() instead of making it return false, and no message reaches the user.
  EXPECT_THROW(body.run(), db::Error);
  EXPECT_TRUE(body.ui().messages.empty());
}
