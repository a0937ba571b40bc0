#include "report_output.h"

#include <gtest/gtest.h>

TEST(ReportOutput, JsonListsCountsAndOtherRefusalsOnly) {
  gen::RunReport r;
  r.written("SIMAP");
  r.written("SIMAP");
  r.refused("SIMAP", true, "agent 1", "violation of PRIMARY or UNIQUE KEY");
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

TEST(ReportOutput, TheMonthsCheckIsFiledAfterTheRefusals) {
  gen::RunReport r;
  const text::Json check = {{"competence", "202401"}, {"clean", false}, {"problems", 2}};
  const std::string json = gen::reportJson(r, gen::RunOutcome::Completed, check);
  const text::Json parsed = text::Json::parse(json);
  EXPECT_EQ(parsed.at("check"), check) << json;
  EXPECT_LT(json.find("\"refusals\""), json.find("\"check\"")) << json;
  EXPECT_FALSE(text::Json::parse(gen::reportJson(r, gen::RunOutcome::Completed)).contains("check"));
}
