// Small routines that several generators share: bond characteristics, organ codes,
// code letters, digit strings, month arithmetic and catalogue tests.
#pragma once

#include <string>
#include <string_view>

#include "fb/datetime.h"

namespace gen {

class RunContext;

// A characteristic of a bond type from the prepared set of filed bonds:
// 0 SITFUNC, 1 FORM_INGRE, 2 REL_SERV_PUB, 3 REG_JURI, 4 REG_PREV, 5 TRIBUNAL (each
// trimmed); 6 SITFUNC mapped "1"->"A", "2"->"I", "3"->"P", "9"->"A", else empty; any
// other kind, or a bond the set does not hold, empty text.
std::string bondAttribute(RunContext& ctx, std::string_view bond, int kind);

// The organ code (first two characters of CODORGAO) of a department in the month's
// departments table of suffix; empty when no row matches. When the look-up fails it
// shows "Geração interrompida. Não foi possível retornar o orgão." and stops the run
// (throws RunStopped).
std::string organCodeOf(RunContext& ctx, const std::string& suffix, std::string_view secretaria,
                        std::string_view setor);

// The court's code letter for a stored type number or letter: a capital letter picks
// its place in the alphabet, a digit its number (first character only). Blank value:
// empty. A first character that is neither throws db::ConversionError; a position
// outside codes gives empty text.
std::string pickCodeChar(std::string_view codes, std::string_view value);

// text without any occurrence of ch, left-padded with "0" to length; never cut.
std::string removeCharZeroPad(std::string_view text, char ch, std::size_t length);

// The last day of date's month, with date's time of day.
db::DateTime lastDayOfMonth(const db::DateTime& date);

// text with every character of chars removed; nothing else changes.
std::string stripChars(std::string_view text, std::string_view chars);

// The capital letter of a month tag: "JAN" -> 'A' ... "DEZ" -> 'L' (case-sensitive).
// Any other tag throws db::ConversionError.
char monthLetter(std::string_view tag);

// Whether the payroll database's catalogue lists a table (or a column of a table),
// by the names as the catalogue stores them. Errors of the database propagate.
bool tableExists(RunContext& ctx, std::string_view table);
bool fieldExists(RunContext& ctx, std::string_view column, std::string_view table);

// A date built from a day argument: day + "/" + month + "/" + year, read day first.
// Malformed text throws db::ConversionError.
db::DateTime dateFromParts(std::string_view day, std::string_view month, std::string_view year);

}  // namespace gen
