// The court's AP record as a row of SIMAP: its 41 columns, the one insert statement
// that the agent walk, the managers and the per-diem receivers share, and the writer
// that counts every refusal in the run's report.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace gen {

class RunContext;

inline constexpr std::size_t kSimapColumnCount = 41;

// The columns in the order of the insert statement.
inline constexpr std::array<std::string_view, kSimapColumnCount> kSimapColumns = {
    "AM",         "TPDOCUMENT", "CDTCMCE",    "DTVERORCA",  "CDORGAO",    "CDUNIDADE",  "CDCPFAGENT",
    "PISPASEP",   "TIPOPISPASEP", "FRMINGRESS", "TIPOVINCUL", "NUEXPENOME", "TPEXPENOME", "DTEXPENOME",
    "TIPOAMPARO", "NUMEAMPARO", "DATAAMPARO", "DTPBAMPARO", "DTPOSSE",    "MATRMUNICI", "SITUAFUNCI",
    "REGIMEJURI", "REGIMEPREV", "CODCBO",     "CDCARGAGEN", "CARHORSEMA", "NUIDENTAGE", "SGORGEXAGE",
    "TITELEIAGE", "STCIVILAGE", "GRINSTRAGE", "SEXOAGENTE", "NOMEAGENTE", "NOMEMAE",    "NOMEPAI",
    "ENDEREAGEN", "FONEAGENTE", "DTNASCAGEN", "NUMDEP",     "DTREFDOC",   "NOMECARGO"};

// The position of a column in kSimapColumns (exact upper-case name); throws
// std::out_of_range for a name that is not one of them.
std::size_t simapColumn(std::string_view name);

// One AP row: a text per column, std::nullopt for NULL.
using SimapValues = std::array<std::optional<std::string>, kSimapColumnCount>;

// The insert statement (parameter PARAM for AM, PAR + the column's name for the others).
const std::string& simapInsertSql();

// One row for the run's insert, every value as text and every column without a value
// NULL (nothing is kept from an earlier row), held back and sent with others
// (held_inserts.h): its outcome reaches the run's report under "SIMAP" with subject
// when it is sent, at the latest before anything reads SIMAP. A refusal is dropped
// without a message and counted. False when a value could not even be passed (counted
// the same way at once).
bool insertSimapRow(RunContext& ctx, const SimapValues& values, const std::string& subject);

}  // namespace gen
