// The eight records of the court's SIM, once: for each, its table, its code, the
// text file's extension and line layout, and the value rules the month check applies
// to its rows; and, for every column the layouts name, what kind of value the court
// expects in it. The export, the check and the stored month read these tables, so
// that whatever the export refuses the check finds first.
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
  Rate,             // the column as a number in the rate form, fitted to width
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

// What kind of value the court expects in a column, beyond the field's form.
enum class ValueKind {
  Text,    // free text: only its width counts
  Digits,  // a code of digits only
  Date,    // yyyymmdd when filled
  Month,   // yyyymm
  Amount,  // money (FieldForm::Money)
  Rate,    // a percentage (FieldForm::Rate)
  Count,   // an integer (FieldForm::TwoDigits, QuotedTwoDigits)
};

// Who fixes a column's value: the payroll's records, or the month's arguments and
// the rules (no record of the payroll holds it).
enum class ValueSource { Payroll, Arguments };

// A column as the court and the operator know it.
struct ColumnInfo {
  std::string_view column;  // upper case
  std::string_view label;   // Portuguese, as the page names the field: "data de posse"
  ValueKind kind = ValueKind::Text;
  // Where in the payroll an operator changes the value ("o cadastro da pessoa"), or,
  // for a value the arguments fix, which argument or rule gives it.
  std::string_view source;
  ValueSource sourceKind = ValueSource::Payroll;
  bool negativeAllowed = false;  // Amount and Rate: whether the court takes a negative value
};

// What the month check validates in a record's rows.
struct ValueRules {
  // Checked when filled: the CPFs of agents (their AP rows; the AF, CR and DS rows
  // carry the same key), pensioners and beneficiaries.
  std::vector<std::string_view> cpfColumns;
  std::vector<std::string_view> requiredColumns;  // must not be blank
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
  // The document type every row of the record files in TPDOCUMENT ("951").
  std::string_view documentType = {};
  // FP only: the five RPPS fields that end each line in a year that carries them
  // (Competence::carriesRpps), each followed by a comma but the last.
  std::vector<Field> rppsFields = {};
  // The name an operator knows the record by: "agente público".
  std::string_view name = {};
};

// AP, DS, IR, CR, FP, AF, BS, PN: the order in which the files are written, the
// stored month's tables are counted and cleared, and the check lists its findings.
const std::vector<Record>& records();

// The record of a SIM table; nullptr for a table that is none of the eight.
const Record* recordOfTable(std::string_view table);

// A column as the check's page names it in Portuguese ("CPF do pensionista"),
// matched without regard to case; the column's own name when it is none of the
// layouts' columns.
std::string columnLabel(std::string_view column);

// What the court expects in a column of the layouts (matched without regard to
// case); nullptr for a column no layout names.
const ColumnInfo* columnInfo(std::string_view column);

// The kind of value a field holds: its form's for a number, else its column's.
ValueKind fieldKind(const Field& field);

}  // namespace gen::sim
