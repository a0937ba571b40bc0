#include "sim/sim_records.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The order every user of the table relies on: the files are written, the stored
// month is counted and cleared, and the check lists its findings in it.
TEST(SimRecords, EightRecordsInTheCourtsOrder) {
  const struct Case {
    const char *table, *code, *extension;
    bool payrollTotals;
  } expected[] = {
      {"SIMAP", "AP", ".CPF", false}, {"SIMDS", "DS", ".CPF", false}, {"SIMIR", "IR", ".CPF", false},
      {"SIMCR", "CR", ".CPF", false}, {"SIMFP", "FP", ".CPF", true},  {"SIMAF", "AF", ".CPF", false},
      {"SIMBS", "BS", ".RPP", false}, {"SIMPN", "PN", ".RPP", false},
  };
  const auto& records = gen::sim::records();
  ASSERT_EQ(records.size(), std::size(expected));
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].table, expected[i].table);
    EXPECT_EQ(records[i].code, expected[i].code);
    EXPECT_EQ(records[i].extension, expected[i].extension);
    EXPECT_EQ(records[i].payrollTotals, expected[i].payrollTotals) << expected[i].table;
    EXPECT_NE(records[i].label.find(std::string("(") + expected[i].code + ")"), std::string_view::npos)
        << "the label names the record's code: " << records[i].label;
    EXPECT_FALSE(records[i].fields.empty()) << expected[i].table;
  }
}

TEST(SimRecords, RecordOfTable) {
  for (const gen::sim::Record& record : gen::sim::records()) EXPECT_EQ(gen::sim::recordOfTable(record.table), &record);
  for (const char* other : {"SIMXX", "simap", "SIMAP ", "", "BENEFICIO"})
    EXPECT_EQ(gen::sim::recordOfTable(other), nullptr) << other;
}

TEST(SimRecords, ColumnLabels) {
  const struct Case {
    const char *column, *label;
  } cases[] = {
      {"CDCPFAGENT", "CPF"},        {"CDCPFPENSI", "CPF do pensionista"}, {"NUMCPFSEGURADO", "CPF do segurado"},
      {"NOMEAGENTE", "nome"},       {"TIPOVINCUL", "vínculo"},            {"CDITEMREMU", "código do item"},
      {"DTPOSSE", "data de posse"}, {"DTEMISFPAG", "data de emissão"},    {"PISPASEP", "PIS/PASEP"},
      {"DTNASCAGEN", "DTNASCAGEN"}, {"cdcpfagent", "cdcpfagent"},         {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(gen::sim::columnLabel(c.column), c.label) << c.column;
}

// Only the AP rows are named by MATRMUNICI and checked for a PIS/PASEP.
TEST(SimRecords, AgentRecordsColumns) {
  for (const gen::sim::Record& record : gen::sim::records()) {
    const bool ap = record.code == "AP";
    EXPECT_EQ(record.registrationColumn, ap ? "MATRMUNICI" : "MATRICULA") << record.table;
    EXPECT_EQ(record.rules.pisPasepColumn, ap ? "PISPASEP" : "") << record.table;
  }
}

}  // namespace
