// The eight records of the court's SIM, once: for each, its table, its code, the
// text file's extension and line layout, and the value rules the month check applies
// to its rows. The export, the check and the stored month read this table.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gen::sim {

enum class FieldForm {
  Plain,            // the column as text, fitted to width
  Quoted,           // the same, enclosed in double quotes (nothing escaped)
  Money,            // the column as a number in the money form, fitted to width
  TwoDigits,        // the column as an integer with at least two digits, fitted to width
  QuotedTwoDigits,  // the same in double quotes, not fitted
};

// One field of a text file's line.
struct Field {
  FieldForm form;
  std::string_view column;  // matched without regard to case
  std::size_t width;
  // A column the generators write that stands in when column is blank or NULL (the
  // export reads three columns no generator fills); empty: none.
  std::string_view fallback = {};
};

// What the month check validates in a record's rows.
struct ValueRules {
  // Checked when filled: the CPFs of agents (their AP rows; the AF, CR and DS rows
  // carry the same key), pensioners and beneficiaries.
  std::vector<std::string_view> cpfColumns;
  std::vector<std::string_view> requiredColumns;  // must not be blank
  std::vector<std::string_view> dateColumns;      // yyyymmdd when filled
  std::string_view pisPasepColumn = {};           // checked when filled; empty: none
};

struct Record {
  std::string_view table;      // "SIMAP"
  std::string_view code;       // "AP": the file is <folder><code><year><month><extension>
  std::string_view extension;  // ".CPF"
  // The check's page's name for a row of the record: "o registro do agente público (AP)".
  std::string_view label;
  // The text file's line: its fields in order, joined by commas; the payroll totals
  // (FP) end with their RPPS tail instead (see RecordLine).
  std::vector<Field> fields;
  // FP only: rows whose TTPROVORCA is not greater than 0 are left out of the file, and
  // each line ends with the RPPS tail.
  bool payrollTotals = false;
  // The column of the agent's registration, for the check's findings.
  std::string_view registrationColumn = "MATRICULA";
  ValueRules rules;
};

// AP, DS, IR, CR, FP, AF, BS, PN: the order in which the files are written, the
// stored month's tables are counted and cleared, and the check lists its findings.
const std::vector<Record>& records();

// The record of a SIM table; nullptr for a table that is none of the eight.
const Record* recordOfTable(std::string_view table);

// A column as the check's page names it in Portuguese ("CPF do pensionista"); the
// column's own name when it has no label.
std::string columnLabel(std::string_view column);

}  // namespace gen::sim
