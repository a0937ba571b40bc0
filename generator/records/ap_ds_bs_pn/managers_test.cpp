// The manager rows taken from the accounting program's agents file.
#include <gtest/gtest.h>

#include <fstream>

#include "records/ap_ds_bs_pn/testing/agents_body.h"
#include "accounting_files/cds.h"

using gen::testing::AgentsBody;
using gen::testing::Columns;
using gen::testing::cpfOf;
using gen::testing::valueOf;

namespace {

// Turns a literal into a std::string for the column lists of body.insert.
std::string s(std::string v) { return v; }

// Holds the seven text fields that the manager step reads from the agents file, in the order
// writeAgentsFile stores them.
struct Record {
  std::string competence, organ, unit, cpf, entryForm, bondKind, act;
};

// Writes SIM.100 as an integer ID followed by the seven 20-character text fields, looked up by the
// names the step reads. IDs count up from 1.
void writeAgentsFile(AgentsBody& body, const std::vector<Record>& records) {
  cds::Dataset file("SIM.100");
  file.addField({"ID", cds::FieldType::Int32});
  for (const char* name : {"COMPENVIO", "cdorgao", "cdunidade", "cdcpfagen", "frmingress", "tipovincul", "nuexpenome"})
    file.addField({name, cds::FieldType::String, 20});
  int id = 0;
  for (const Record& r : records)
    file.addRow({cds::Value::integer(++id), cds::Value::text(r.competence), cds::Value::text(r.organ),
                 cds::Value::text(r.unit), cds::Value::text(r.cpf), cds::Value::text(r.entryForm),
                 cds::Value::text(r.bondKind), cds::Value::text(r.act)});
  cds::writeFile(body.database().folder() / "SIM.100", file);
}

// A SIMAP row of an earlier competence, as an earlier run left it.
void earlierRow(AgentsBody& body, const std::string& cpf, const char* hours) {
  // Gives the row an act with a leading space and weekly hours as raw text, so a non-numeric value
  // such as "XY" can be stored.
  body.insert("SIMAP", {{"AM", s("202312")},          {"TPDOCUMENT", s("951")},     {"CDTCMCE", s("123")},
                        {"DTVERORCA", s("202300")},   {"CDORGAO", s("09")},         {"CDUNIDADE", s("09")},
                        {"CDCPFAGENT", cpf},          {"PISPASEP", s("")},          {"TIPOPISPASEP", s("1")},
                        {"FRMINGRESS", s("4")},       {"TIPOVINCUL", s("5")},       {"NUEXPENOME", s(" 7/2019")},
                        {"MATRMUNICI", s("OLD")},     {"CARHORSEMA", s(hours)},     {"NOMEAGENTE", s("ANTIGO")},
                        {"DTREFDOC", s("202312")}});
}

// The rows of a CPF, in organ, unit, act order.
std::vector<gen::testing::ResultRow> rowsOf(AgentsBody& body, const std::string& cpf) {
  // Limits the result to AM 202401, the row form of competence "012024", so earlier rows are left
  // out. The order fixes the index of each row.
  return body.rows("select * from SIMAP where CDCPFAGENT = '" + cpf + "' and AM = '202401' order by CDORGAO, CDUNIDADE, NUEXPENOME");
}

// kA and kB belong to agents the walk files. kC and kD appear only on earlier-competence rows.
const std::string kA = cpfOf("000001"), kB = cpfOf("000002"), kC = "OLD00000001", kD = "OLD00000002";

}  // namespace

// The record with entry form " " is blank, so only organ, unit and CPF are compared. Its copy
// comes from kA's walk row at 02/05, so it keeps that row's entry form "2" and bond "3". Its act
// is that row's act, trimmed.
TEST(Managers, RecordsOfTheAgentsFile) {
  AgentsBody body;
  body.addAgent("000001", {{"HORTRAB", s("8")}, {"NUMDECRETO", s(" 12/2020")}});
  body.addAgent("000002");
  body.writeOrganFile({{"001", "001", "02", "05"}});
  earlierRow(body, kC, "40");
  earlierRow(body, kD, "XY");
  writeAgentsFile(body, {
      {"012024", "02", "01", kA, " ", "", ""},                 // blank form of entry: organ, unit, CPF
      {"012024", "02", "01", kA, "", "", ""},                  // the same key again: one row
      {"012024", "02", "05", kA, "", "", ""},                  // already filed there by the walk
      {"012024", "03", "02", kB, "9", "8", "77/2024"},         // full key, new organ
      {"012024", "02", "05", kB, "2", "3", "  12/2020 "},      // full key already filed by the walk
      {"012024", "02", "05", kB, "2", "3", "99"},              // same organ and unit, another act
      {"122023", "04", "01", kA, "", "", ""},                  // another competence
      {"012024", "04", "01", "99999999999", "", "", ""},       // a CPF nowhere in SIMAP
      {"012024", "06", "02", kC, "", "", ""},                  // found on an earlier competence's row
      {"012024", "06", "02", kD, "", "", ""},                  // weekly hours that are not a number
  });
  // Argument 8 set to "1" switches the manager step on.
  ASSERT_TRUE(body.run({{8, "1"}, {12, "F"}}));

  const auto a = rowsOf(body, kA);
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(valueOf(a[0], "CDORGAO") + "/" + valueOf(a[0], "CDUNIDADE"), "02/01");
  EXPECT_EQ(valueOf(a[0], "CDCARGAGEN"), "56");
  // The source row holds "08". Parsing gives 8, and writing gives "8".
  EXPECT_EQ(valueOf(a[0], "CARHORSEMA"), "8") << "through the buffer's integer";
  EXPECT_EQ(valueOf(a[0], "NUEXPENOME"), "12/2020") << "the filed act, trimmed";
  EXPECT_EQ(valueOf(a[0], "FRMINGRESS"), "2");
  EXPECT_EQ(valueOf(a[0], "TIPOVINCUL"), "3");
  EXPECT_EQ(valueOf(a[0], "NOMEAGENTE"), "AGENTE 000001");
  EXPECT_EQ(valueOf(a[0], "TPEXPENOME"), "D");
  // The 02/05 record for kA matched this row in the snapshot, so no copy was made for it.
  EXPECT_EQ(valueOf(a[1], "CDORGAO") + "/" + valueOf(a[1], "CDUNIDADE"), "02/05") << "the walk's own row";
  EXPECT_EQ(valueOf(a[1], "CARHORSEMA"), "08");
  EXPECT_EQ(valueOf(a[1], "NUEXPENOME"), " 12/2020  ");

  const auto b = rowsOf(body, kB);
  // The 02/05 record with act "  12/2020 " matches the walk's row exactly, so it is skipped. The
  // record with act "99" is a new key under the same place.
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(valueOf(b[0], "CDORGAO") + "/" + valueOf(b[0], "CDUNIDADE") + " " + valueOf(b[0], "NUEXPENOME"),
            "02/05   12/2020 ") << "the walk's own row";
  EXPECT_EQ(valueOf(b[1], "NUEXPENOME"), "99");
  EXPECT_EQ(valueOf(b[1], "CDCARGAGEN"), "56");
  EXPECT_EQ(valueOf(b[2], "CDORGAO") + "/" + valueOf(b[2], "CDUNIDADE"), "03/02");
  EXPECT_EQ(valueOf(b[2], "FRMINGRESS") + valueOf(b[2], "TIPOVINCUL") + " " + valueOf(b[2], "NUEXPENOME"), "98 77/2024");
  EXPECT_EQ(valueOf(b[2], "CARHORSEMA"), "20");

  // The earlier row is kC's first snapshot row. AM and DTREFDOC become the run's competence, while
  // DTVERORCA stays as it was.
  const auto c = rowsOf(body, kC);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(valueOf(c[0], "AM") + " " + valueOf(c[0], "DTREFDOC") + " " + valueOf(c[0], "DTVERORCA"),
            "202401 202401 202300");
  // A record with a short key takes the source's act and trims it.
  EXPECT_EQ(valueOf(c[0], "NUEXPENOME"), "7/2019");
  EXPECT_EQ(valueOf(c[0], "FRMINGRESS") + valueOf(c[0], "TIPOVINCUL"), "45");
  EXPECT_EQ(valueOf(c[0], "TPEXPENOME"), "") << "a NULL of the copied row is written as empty text";

  // The hours "XY" make parseInteger throw, so kD's copy never reaches the buffer.
  EXPECT_TRUE(rowsOf(body, kD).empty());
  EXPECT_TRUE(rowsOf(body, "99999999999").empty());
  // Neither the 122023 record nor the unknown CPF reached organ 04.
  EXPECT_TRUE(body.rows("select * from SIMAP where CDORGAO = '04'").empty()) << "other competence ignored";
  EXPECT_TRUE(body.ui().messages.empty());
  bool reported = false;
  // The refusal's subject is "CPF <cpf> (.100)", so it is found by searching for the CPF.
  for (const auto& r : body.context().report().refusals()) reported = reported || r.subject.find(kD) != std::string::npos;
  EXPECT_TRUE(reported) << "the copy that could not be buffered is in the run's report";
}

TEST(Managers, OnlyWithTheAccountingLinkAndAFile) {
  struct Case {
    const char* name;
    const char* link;
    bool file;
    std::size_t rows;
  } cases[] = {{"link 1 with file", "1", true, 2}, {"link 0", "0", true, 1}, {"link 1 without file", "1", false, 1}};
  for (const Case& c : cases) {
    AgentsBody body;
    body.addAgent("000001");
    if (c.file) writeAgentsFile(body, {{"012024", "02", "01", kA, "", "", ""}});
    ASSERT_TRUE(body.run({{8, c.link}})) << c.name;
    EXPECT_EQ(body.rows("select * from SIMAP").size(), c.rows) << c.name;
  }
}

// An empty file returns before any field lookup, so its fields are never checked.
TEST(Managers, AnAgentsFileWithoutRecordsGivesNoRows) {
  AgentsBody body;
  body.addAgent("000001");
  writeAgentsFile(body, {});
  ASSERT_TRUE(body.run({{8, "1"}}));
  EXPECT_EQ(body.rows("select * from SIMAP").size(), 1u);

  // Without records the fields are not read: a file of other fields is no error.
  cds::Dataset other("SIM.100");
  other.addField({"ID", cds::FieldType::Int32});
  cds::writeFile(body.database().folder() / "SIM.100", other);
  EXPECT_TRUE(body.run({{8, "1"}}));

  // With a record, a missing field stops the run with a message naming it.
  other.addRow({cds::Value::integer(1)});
  cds::writeFile(body.database().folder() / "SIM.100", other);
  try {
    body.run({{8, "1"}});
    ADD_FAILURE() << "a file without COMPENVIO was read";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("COMPENVIO"), std::string::npos) << e.what();
  }
}

// cds::readFile fails on text that is not an accounting file. The exception propagates without any
// run message.
TEST(Managers, ADamagedAgentsFileStopsTheRunWithItsError) {
  AgentsBody body;
  body.addAgent("000001");
  std::ofstream(body.database().folder() / "SIM.100") << "not an accounting file";
  EXPECT_THROW(body.run({{8, "1"}}), std::exception);
  EXPECT_TRUE(body.ui().messages.empty());
}
