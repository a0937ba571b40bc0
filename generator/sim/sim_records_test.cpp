/*
 * Checks the record tables that the export, the month check and the stored month read: the eight
 * records in their fixed order with codes, extensions and labels, lookup of a record by its exact
 * table name, the Portuguese column labels, and that every layout field, the FP's RPPS tail
 * included, has column information whose kind agrees with its form. The tests only read what
 * records(), recordOfTable(), columnLabel(), columnInfo() and fieldKind() return, and write
 * nothing.
 */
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
  // ASSERT rather than EXPECT, so the loop below never indexes past expected when the counts
  // differ.
  ASSERT_EQ(records.size(), std::size(expected));
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].table, expected[i].table);
    EXPECT_EQ(records[i].code, expected[i].code);
    EXPECT_EQ(records[i].extension, expected[i].extension);
    EXPECT_EQ(records[i].payrollTotals, expected[i].payrollTotals) << expected[i].table;
    // The label must carry the code in parentheses, e.g. "(AP)" for SIMAP.
    EXPECT_NE(records[i].label.find(std::string("(") + expected[i].code + ")"), std::string_view::npos)
        << "the label names the record's code: " << records[i].label;
    EXPECT_FALSE(records[i].fields.empty()) << expected[i].table;
  }
}

TEST(SimRecords, RecordOfTable) {
  // Compares addresses: the lookup must hand back the entry inside records() itself.
  for (const gen::sim::Record& record : gen::sim::records()) EXPECT_EQ(gen::sim::recordOfTable(record.table), &record);
  // Matching of table names is exact: another case ("simap"), a trailing blank ("SIMAP ") or empty
  // input gives nullptr.
  for (const char* other : {"SIMXX", "simap", "SIMAP ", "", "BENEFICIO"})
    EXPECT_EQ(gen::sim::recordOfTable(other), nullptr) << other;
}

TEST(SimRecords, ColumnLabels) {
  const struct Case {
    const char *column, *label;
  } cases[] = {
      {"CDCPFAGENT", "CPF"},        {"CDCPFPENSI", "CPF do pensionista"}, {"NUMCPFSEGURADO", "CPF do segurado"},
      {"NOMEAGENTE", "nome"},       {"TIPOVINCUL", "vínculo"},            {"CDITEMREMU", "código do item"},
      {"DTPOSSE", "data de posse"}, {"DTEMISFPAG", "data de emissão da folha"}, {"PISPASEP", "PIS/PASEP"},
      {"DTNASCAGEN", "data de nascimento"}, {"cdcpfagent", "CPF"},    {"SECRETARIA", "SECRETARIA"},
      {"", ""},
  };
  // "cdcpfagent" shows labels ignore case; "SECRETARIA" and "" fall back to the column's own name.
  for (const Case& c : cases) EXPECT_EQ(gen::sim::columnLabel(c.column), c.label) << c.column;
}

// Every field of every layout (the FP's RPPS tail too) has what the check needs to
// judge it: a label, a kind that agrees with the field's form, and where it comes from.
TEST(SimRecords, EveryFieldOfEveryLayoutIsKnownToTheCheck) {
  using gen::sim::FieldForm;
  using gen::sim::ValueKind;
  for (const gen::sim::Record& record : gen::sim::records()) {
    // Every record's document type is a three-character code, like "951".
    EXPECT_EQ(record.documentType.size(), 3u) << record.table;
    EXPECT_FALSE(record.name.empty()) << record.table;
    // Only the payroll-totals record (FP) has an RPPS tail, and it must have one.
    EXPECT_EQ(record.rppsFields.empty(), !record.payrollTotals) << record.table;
    std::vector<gen::sim::Field> fields = record.fields;
    // Appending the tail lets the same checks below cover those five fields too.
    fields.insert(fields.end(), record.rppsFields.begin(), record.rppsFields.end());
    for (const gen::sim::Field& field : fields) {
      const gen::sim::ColumnInfo* info = gen::sim::columnInfo(field.column);
      ASSERT_NE(info, nullptr) << record.table << " " << field.column;
      EXPECT_FALSE(info->label.empty()) << field.column;
      EXPECT_FALSE(info->source.empty()) << field.column;
      EXPECT_EQ(info->label.find(info->column), std::string_view::npos) << "a label, not the column: " << field.column;
      // For Plain and Quoted fields this kind comes from the column's information, not the form.
      const ValueKind kind = gen::sim::fieldKind(field);
      switch (field.form) {
        case FieldForm::Money:
          EXPECT_EQ(info->kind, ValueKind::Amount) << field.column;
          break;
        case FieldForm::Rate:
          EXPECT_EQ(info->kind, ValueKind::Rate) << field.column;
          break;
        case FieldForm::TwoDigits:
        case FieldForm::QuotedTwoDigits:
          EXPECT_EQ(info->kind, ValueKind::Count) << field.column;
          break;
        // A field written as text must not carry a number kind; a date must fit yyyymmdd (8) and a
        // month yyyymm (6).
        default:
          EXPECT_NE(kind, ValueKind::Amount) << field.column;
          EXPECT_NE(kind, ValueKind::Rate) << field.column;
          EXPECT_NE(kind, ValueKind::Count) << field.column;
          if (kind == ValueKind::Date) {
            EXPECT_EQ(field.width, 8u) << field.column;
          }
          if (kind == ValueKind::Month) {
            EXPECT_EQ(field.width, 6u) << field.column;
          }
      }
      // A fallback column stands in for a blank value, so the check must know it as well.
      if (!field.fallback.empty()) {
        EXPECT_NE(gen::sim::columnInfo(field.fallback), nullptr) << field.fallback;
      }
    }
  }
}

// Only the AP rows are named by MATRMUNICI and checked for a PIS/PASEP.
TEST(SimRecords, AgentRecordsColumns) {
  for (const gen::sim::Record& record : gen::sim::records()) {
    const bool ap = record.code == "AP";
    // Every other record keeps the default MATRICULA and has no PIS/PASEP column.
    EXPECT_EQ(record.registrationColumn, ap ? "MATRMUNICI" : "MATRICULA") << record.table;
    EXPECT_EQ(record.rules.pisPasepColumn, ap ? "PISPASEP" : "") << record.table;
  }
}

}  // namespace
