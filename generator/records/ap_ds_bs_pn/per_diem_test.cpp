// The AP rows of per-diem receivers charged to another organ or unit.
#include <gtest/gtest.h>

#include "records/ap_ds_bs_pn/testing/agents_body.h"
#include "accounting_files/cds.h"
#include "fb/error.h"

using gen::testing::AgentsBody;
using gen::testing::Columns;
using gen::testing::cpfOf;
using gen::testing::valueOf;

namespace {

std::string s(std::string v) { return v; }

// Stores one payment with competence year and month as separate texts, matching the probe's
// filter.
void perDiem(AgentsBody& body, const char* matricula, const char* year, const char* month, const char* organ,
             const char* unit) {
  body.insert("RVQW9927", {{"MATRICULA", s(matricula)}, {"ANODIARIAS", s(year)}, {"MESDIARIAS", s(month)},
                           {"CDORGAOSEC", s(organ)}, {"CDORGAOSET", s(unit)}});
}

// Covers every competence of the CPF, as "AM organ/unit", so a copy filed under a wrong AM would
// also show up.
std::vector<std::string> placesOf(AgentsBody& body, const std::string& cpf) {
  std::vector<std::string> out;
  for (const auto& r : body.rows("select * from SIMAP where CDCPFAGENT = '" + cpf + "' order by AM, CDORGAO, CDUNIDADE"))
    out.push_back(valueOf(r, "AM") + " " + valueOf(r, "CDORGAO") + "/" + valueOf(r, "CDUNIDADE"));
  return out;
}

}  // namespace

// The snapshot never sees the held rows, so the repeated 08/02 payment is inserted a second time.
// That second row is what refusedByKey counts.
TEST(PerDiems, ReceiversChargedElsewhere) {
  AgentsBody body;
  body.addAgent("000001", {{"HORTRAB", s("8")}});
  body.addAgent("000002");
  // An inactive agent is not filed by the walk, so firstOfCpf finds no source row and its payment
  // is skipped.
  body.addAgent("000009", {}, {{"ATIVO", s("F")}});  // a person with no SIMAP row at all
  perDiem(body, "000001", "2024", "01", "02", "05");  // already there: no row
  perDiem(body, "000001", "2024", "01", "08", "02");  // a new place
  perDiem(body, "000001", "2024", "01", "08", "02");  // again: inserted again, refused by the key
  perDiem(body, "000009", "2024", "01", "08", "02");  // CPF nowhere in SIMAP
  perDiem(body, "000002", "2023", "12", "08", "03");  // another competence
  // Only the 2024/01 payments pass the probe and the join. 000002 keeps just the walk's row.
  perDiem(body, "000002", "2024", "02", "08", "03");
  ASSERT_TRUE(body.run());

  EXPECT_EQ(placesOf(body, cpfOf("000001")), (std::vector<std::string>{"202401 02/05", "202401 08/02"}));
  EXPECT_EQ(placesOf(body, cpfOf("000002")), (std::vector<std::string>{"202401 02/05"}));
  EXPECT_TRUE(placesOf(body, cpfOf("000009")).empty());
  const auto copy = body.rows("select * from SIMAP where CDORGAO = '08'").at(0);
  const auto own = body.rows("select * from SIMAP where CDORGAO = '02' and MATRMUNICI = '000001'").at(0);
  // Every column other than the place must match the agent's own row text for text. A NULL is
  // compared as empty text.
  for (const auto& [column, value] : own) {
    if (column == "CDORGAO" || column == "CDUNIDADE") continue;
    EXPECT_EQ(valueOf(copy, column), value ? *value : "") << column << " is copied as text";
  }
  EXPECT_EQ(valueOf(copy, "CARHORSEMA"), "08") << "copied as text, not through an integer";
  EXPECT_EQ(body.context().report().counts().at("SIMAP").refusedByKey, 1);
}

// The copy's source is the first snapshot row of the CPF, here the earlier run's row. Court code,
// document type, AM and DTREFDOC still come from the run.
TEST(PerDiems, TheCopyTakesTheCourtCodeOfTheRunAndTheFirstRowOfThePerson) {
  AgentsBody body;
  body.addAgent("000001");
  // An earlier run's row under another court code, read first.
  body.insert("SIMAP", {{"AM", s("202312")},        {"TPDOCUMENT", s("951")},   {"CDTCMCE", s("999")},
                        {"DTVERORCA", s("202300")}, {"CDORGAO", s("01")},       {"CDUNIDADE", s("01")},
                        {"CDCPFAGENT", cpfOf("000001")}, {"PISPASEP", s("")},   {"TIPOPISPASEP", s("1")},
                        {"FRMINGRESS", s("7")},     {"TIPOVINCUL", s("7")},     {"NUEXPENOME", s("OLD")}});
  perDiem(body, "000001", "2024", "01", "08", "02");
  ASSERT_TRUE(body.run());
  const auto copy = body.rows("select * from SIMAP where CDORGAO = '08'");
  ASSERT_EQ(copy.size(), 1u);
  EXPECT_EQ(valueOf(copy[0], "CDTCMCE"), "123");
  EXPECT_EQ(valueOf(copy[0], "TPDOCUMENT"), "951");
  EXPECT_EQ(valueOf(copy[0], "AM") + " " + valueOf(copy[0], "DTREFDOC") + " " + valueOf(copy[0], "DTVERORCA"),
            "202401 202401 202300");
  EXPECT_EQ(valueOf(copy[0], "NUEXPENOME"), "OLD");
  EXPECT_EQ(valueOf(copy[0], "NOMEAGENTE"), "") << "the earlier row's NULL copied as empty text";
}

// The manager record puts the CPF at 08/02 before the per-diem step reads SIMAP. The equal payment
// is skipped there, so nothing is refused. The file has no ID field, since fields are looked up by
// name.
TEST(PerDiems, ManagerRowsWrittenBeforeAreSeen) {
  AgentsBody body;
  body.addAgent("000001");
  cds::Dataset file("SIM.100");
  for (const char* name : {"COMPENVIO", "cdorgao", "cdunidade", "cdcpfagen", "frmingress", "tipovincul", "nuexpenome"})
    file.addField({name, cds::FieldType::String, 20});
  file.addRow({cds::Value::text("012024"), cds::Value::text("08"), cds::Value::text("02"),
               cds::Value::text(cpfOf("000001")), cds::Value::text(""), cds::Value::text(""), cds::Value::text("")});
  cds::writeFile(body.database().folder() / "SIM.100", file);
  perDiem(body, "000001", "2024", "01", "08", "02");
  ASSERT_TRUE(body.run({{8, "1"}}));
  EXPECT_EQ(body.rows("select * from SIMAP where CDORGAO = '08'").size(), 1u);
  EXPECT_EQ(body.context().report().counts().at("SIMAP").refusedByKey, 0) << "the manager's row was in the snapshot";
}

TEST(PerDiems, WithoutRowsOfTheCompetenceNothingMoreIsRead) {
  // The per-diem query would fail (a column it reads is gone); it is not opened when
  // the competence has no per-diem row, and stops the run when it has one.
  for (bool rowsOfTheMonth : {false, true}) {
    AgentsBody body;
    body.addAgent("000001");
    perDiem(body, "000001", "2023", "11", "08", "02");
    if (rowsOfTheMonth) perDiem(body, "000001", "2024", "01", "08", "02");
    // The probe selects every column, so it still opens after the drop. Only the join query
    // depends on CDORGAOSET.
    body.setup().execute("alter table RVQW9927 drop CDORGAOSET");
    if (rowsOfTheMonth)
      EXPECT_THROW(body.run(), db::Error);
    else
      EXPECT_TRUE(body.run());
  }
}
