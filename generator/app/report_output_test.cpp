/*
 * Tests the report's text summary and its JSON against RunReport states built by hand. The states
 * cover counted and listed refusals, an empty report, a month stored before, a run that kept
 * nothing, the month's check and a refusal with its explanation. The JSON is matched by substrings
 * of its exact layout or parsed back. The key order and the indent of two are therefore part of
 * what is checked.
 */
#include "app/report_output.h"

#include <gtest/gtest.h>

TEST(ReportOutput, JsonListsCountsAndOtherRefusalsOnly) {
  gen::RunReport r;
  r.written("SIMAP");
  r.written("SIMAP");
  // The refusal passed with true is by repeated key. It adds to refusedByKey, but its subject
  // "agent 1" must appear nowhere in the JSON.
  r.refused("SIMAP", true, "agent 1", "violation of PRIMARY or UNIQUE KEY");
  // The subject carries an 8-bit byte, and the reason carries a quote and a line end. Together
  // they test the conversion to UTF-8 and the JSON escaping.
  r.refused("SIMAP", false, "agent 7 JOS\xC9", "string \"truncation\"\n");
  r.summed("SIMAF");
  std::string json = gen::reportJson(r, gen::RunOutcome::Stopped);
  EXPECT_NE(json.find("\"outcome\": \"stopped\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"SIMAP\": {\"written\": 2, \"summed\": 0, \"refusedByKey\": 1, \"refusedOther\": 1}"),
            std::string::npos) << json;
  EXPECT_NE(json.find("\"SIMAF\": {\"written\": 0, \"summed\": 1"), std::string::npos) << json;
  // 8-bit text shown as UTF-8, quotes and line ends escaped; key refusals are counted, not listed.
  EXPECT_NE(json.find("\"subject\": \"agent 7 JOS\xC3\x89\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"reason\": \"string \\\"truncation\\\"\\n\""), std::string::npos) << json;
  EXPECT_EQ(json.find("agent 1"), std::string::npos) << json;

  std::string summary = gen::reportSummary(r);
  EXPECT_NE(summary.find("SIMAP"), std::string::npos);
  EXPECT_NE(summary.find("agent 7 JOS\xC3\x89: string"), std::string::npos) << summary;
}

TEST(ReportOutput, EmptyReportIsValidJson) {
  gen::RunReport r;
  EXPECT_EQ(gen::reportJson(r, gen::RunOutcome::Completed),
            "{\n  \"outcome\": \"completed\",\n  \"tables\": {},\n  \"refusals\": []\n}\n");
}

TEST(ReportOutput, TheMonthsStoredRowsAndWhatWasDoneWithThem) {
  gen::RunReport r;
  // SIMDS has 0 rows. The JSON still files it, while the summary line checked below leaves it out.
  r.storedMonth({{"SIMAP", 3}, {"SIMDS", 0}, {"SIMAF", 12}}, "added");
  const std::string json = gen::reportJson(r, gen::RunOutcome::Completed);
  EXPECT_NE(json.find("\"outcome\": \"completed\",\n  \"storedMonth\": {\n    \"action\": \"added\",\n    "
                      "\"rows\": {\"SIMAP\": 3, \"SIMDS\": 0, \"SIMAF\": 12}\n  },\n  \"tables\""),
            std::string::npos)
      << json;
  const std::string summary = gen::reportSummary(r);
  EXPECT_NE(summary.find("(added): SIMAP 3 SIMAF 12\n"), std::string::npos) << summary;

  gen::RunReport none;
  // Zero stored rows in total means the summary has no stored-month line, whatever the action is.
  none.storedMonth({{"SIMAP", 0}}, "none");
  EXPECT_EQ(gen::reportSummary(none).find("stored before"), std::string::npos) << "no line for a month without rows";
}

TEST(ReportOutput, ARunThatKeptNothingCountsNothingWritten) {
  gen::RunReport r;
  r.written("SIMAF");
  r.written("SIMAF");
  r.summed("SIMAF");
  r.refused("SIMAF", false, "agent 3", "I/O error during \"write\" operation");
  // After nothingKept, the written and summed counts read 0 while the refusal stays counted. The
  // report then claims no rows that are absent from the database.
  r.nothingKept("Geração interrompida: disco cheio");
  const std::string json = gen::reportJson(r, gen::RunOutcome::Stopped);
  EXPECT_NE(json.find("\"SIMAF\": {\"written\": 0, \"summed\": 0, \"refusedByKey\": 0, \"refusedOther\": 1}"),
            std::string::npos) << json;
  EXPECT_NE(json.find("\"notKept\": \"Geração interrompida: disco cheio\""), std::string::npos) << json;
  const std::string summary = gen::reportSummary(r);
  EXPECT_NE(summary.find("Nenhuma linha desta geração foi mantida"), std::string::npos) << summary;
  // "%9ld" prints 2 as eight spaces and a 2. Finding no such text proves the two earlier writes
  // are not shown in the summary.
  EXPECT_EQ(summary.find("        2"), std::string::npos) << summary;
}

TEST(ReportOutput, TheMonthsCheckIsFiledAfterTheRefusals) {
  gen::RunReport r;
  const text::Json check = {{"competence", "202401"}, {"clean", false}, {"problems", 2}};
  const std::string json = gen::reportJson(r, gen::RunOutcome::Completed, check);
  const text::Json parsed = text::Json::parse(json);
  EXPECT_EQ(parsed.at("check"), check) << json;
  // The check is filed after the refusals in the document's key order. A report built without a
  // check must parse with no "check" key.
  EXPECT_LT(json.find("\"refusals\""), json.find("\"check\"")) << json;
  EXPECT_FALSE(text::Json::parse(gen::reportJson(r, gen::RunOutcome::Completed)).contains("check"));
}

// Each refusal shows the explanation first and the database's text after it as the
// detail; the JSON keeps the reason and adds the explanation next to it.
TEST(ReportOutput, ARefusalShowsItsExplanationAndTheDatabasesDetail) {
  gen::RunReport r;
  // The explanation's 8-bit byte must come out as UTF-8 in both the summary and the JSON. The
  // summary shows the explanation first and the reason as detail.
  r.refused("SIMAP", false, "MATRICULA 000010", "string right truncation: expected length 40, actual 54",
            "SIMAP, coluna NOMEMAE: o valor \"JOS\xC9\" tem 54 caracteres e a coluna aceita 40.");
  const std::string summary = gen::reportSummary(r);
  EXPECT_NE(summary.find("  recusada/refused: SIMAP MATRICULA 000010: SIMAP, coluna NOMEMAE: o valor \"JOS\xC3\x89\" "
                         "tem 54 caracteres e a coluna aceita 40.\n"
                         "    detalhe/detail: string right truncation: expected length 40, "
                         "actual 54\n"),
            std::string::npos)
      << summary;
  const text::Json refusal = text::Json::parse(gen::reportJson(r, gen::RunOutcome::Completed)).at("refusals").at(0);
  EXPECT_EQ(refusal.at("reason"), "string right truncation: expected length 40, actual 54");
  EXPECT_EQ(refusal.at("explanation"),
            "SIMAP, coluna NOMEMAE: o valor \"JOS\xC3\x89\" tem 54 caracteres e a coluna aceita 40.");
  EXPECT_EQ(refusal.at("subject"), "MATRICULA 000010");
}
