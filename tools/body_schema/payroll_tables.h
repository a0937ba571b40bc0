// The payroll product's tables as the generators read them, with the columns they
// read and a few that any payroll table carries.
//
// Types follow what the readers assume: dates DATE, amounts DOUBLE PRECISION or
// NUMERIC(15,2), counts and years INTEGER, everything else text, flags and codes in
// CHAR as a legacy payroll database keeps them and names in VARCHAR. Columns that the
// rules compare with each other as read (a registration number, a bond type, a
// position code, an event code) have one and the same type in every table, so that
// CHAR padding never makes two equal values differ.
//
// The payroll tables carry no unique keys, only plain indexes on the columns the
// generators look rows up by: the payroll belongs to the payroll product, and tests
// must be able to build the duplicate rows that the rules describe (a position listed
// twice, two benefits of one registration, several client rows).
#pragma once

#include <string_view>
#include <vector>

#include "body_schema/table_def.h"

namespace schema {

// The tables of one month, each named base + monthTag: RVQ001, RVQDXX02, RVQ005,
// RVQ006, RVQ010, RVQW9937, RVQD9930, CFG_VINC.
// Throws std::invalid_argument when monthTag is not a plain identifier (letters,
// digits, '_') or makes a name too long.
std::vector<Table> monthPayrollTables(std::string_view monthTag);

// The tables of one extra payroll, each named base + extraSuffix: RVQDXX02 and
// RVQ010, and RVQ001, RVQ006 and CFG_VINC as the payroll-item generator reads them.
// Throws std::invalid_argument as monthPayrollTables does.
std::vector<Table> extraPayrollTables(std::string_view extraSuffix);

// The tables without suffix: RVQ003, RVQ017, RVQD9912, RVQW9927, CONFIGSISTEMA,
// AFASTFOLHA, BENEFICIO, SIM_CONCESSOES, TB_GESTANTE.
std::vector<Table> unsuffixedPayrollTables();

// One monthly table by its base name ("RVQ001", "CFG_VINC"...; without regard to
// case) under the suffix. Throws std::invalid_argument for an unknown base name or a
// bad suffix.
Table payrollTable(std::string_view baseName, std::string_view suffix);

// Throws std::invalid_argument unless suffix passes text::isPlainIdentifier.
void requirePlainSuffix(std::string_view suffix);

}  // namespace schema
