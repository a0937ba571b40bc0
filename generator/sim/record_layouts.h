// The eight SIM record layouts of the text files: which table, the file's code and
// extension, and each line's fields in order. A line is its fields joined by commas;
// the payroll-totals record (FP) ends with its RPPS tail instead (see RecordLine).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace gen::sim_export {

enum class FieldForm {
  Plain,            // the column as text, fitted to width
  Quoted,           // the same, enclosed in double quotes (nothing escaped)
  Money,            // the column as a number in the money form, fitted to width
  TwoDigits,        // the column as an integer with at least two digits, fitted to width
  QuotedTwoDigits,  // the same in double quotes, not fitted
};

struct Field {
  FieldForm form;
  std::string_view column;  // matched without regard to case
  std::size_t width;
  // A column the generators write that stands in when column is blank or NULL (the
  // export reads three columns no generator fills); empty: none.
  std::string_view fallback = {};
};

struct RecordLayout {
  std::string_view table;      // "SIMAP"
  std::string_view code;       // "AP": the file is <folder><code><year><month><extension>
  std::string_view extension;  // ".CPF"
  std::vector<Field> fields;
  // FP only: rows whose TTPROVORCA is not greater than 0 are left out, and each
  // line ends with the RPPS tail.
  bool payrollTotals = false;
};

// AP, DS, IR, CR, FP, AF, BS, PN: the order in which the files are written.
const std::vector<RecordLayout>& simRecordLayouts();

}  // namespace gen::sim_export
