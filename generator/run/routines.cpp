/*
 * Collects small helpers that generators share: bond characteristics from an in-memory table,
 * organ codes queried and kept per context, code letters picked by position, digit-string
 * cleaning, month arithmetic and month letters, and existence checks against the payroll
 * database's catalogue. Only organCodeOf keeps state between calls, in ctx.organCodes(). The
 * catalogue tests build a statement on each call, while organCodeOf uses the one
 * ctx.payrollStatement returns. The text helpers use no database.
 */
#include "run/routines.h"

#include <cmath>

#include "fb/error.h"
#include "fb/row_fault.h"
#include "run/run_context.h"
#include "text/text.h"

namespace gen {

std::string bondAttribute(RunContext& ctx, std::string_view bond, int kind) {
  static const char* const kColumns[] = {"SITFUNC", "FORM_INGRE", "REL_SERV_PUB", "REG_JURI",
                                         "REG_PREV", "TRIBUNAL", "SITFUNC"};
  // Kinds 0 to 6 index kColumns; index 6 reads SITFUNC again and maps it below.
  if (kind < 0 || kind > 6) return {};
  const MemoryTable& set = ctx.lookups().caracter;
  auto row = set.find({"ID_VINCULO"}, {bond});
  if (!row) return {};
  std::string value = text::trim(set.text(*row, set.column(kColumns[kind])));
  // The value is trimmed before the mapping, so a stored " 2 " gives "I"; values other than 1, 2,
  // 3 and 9 give empty text.
  if (kind != 6) return value;
  if (value == "1" || value == "9") return "A";
  if (value == "2") return "I";
  if (value == "3") return "P";
  return {};
}

std::string organCodeOf(RunContext& ctx, const std::string& suffix, std::string_view secretaria,
                        std::string_view setor) {
  // The 0x1F separator keeps ("1","23") apart from ("12","3"). Empty answers are stored too, so an
  // absent department is queried once.
  std::string memoKey = suffix + '\x1F' + std::string(secretaria) + '\x1F' + std::string(setor);
  if (auto it = ctx.organCodes().find(memoKey); it != ctx.organCodes().end()) return it->second;
  std::string code;
  db::handleRowFault<std::exception>([&] {
    db::Statement& st = ctx.payrollStatement("select cdsecreta, cdsetor, codorgao from " + tableName("rvq006", suffix) +
                                             " where (cdsecreta = :parSecreta) and (cdsetor = :parSetor)");
    st.setText("parSecreta", secretaria);
    st.setText("parSetor", setor);
    // CODORGAO "05XYZ" gives "05"; a value shorter than two characters comes back whole.
    if (st.openFirst()) code = st.asText("CODORGAO").substr(0, 2);
    st.close();
  }, [&](const std::exception&) {
    // Any exception thrown in the lambda ends here, tableName's refusal of the suffix included;
    // the throw skips the emplace, so nothing is stored for the key.
    ctx.ui().showMessage("Geração interrompida. Não foi possível retornar o orgão.", "Aviso", Icon::Information);
    throw RunStopped();
  });
  ctx.organCodes().emplace(std::move(memoKey), code);
  return code;
}

std::string pickCodeChar(std::string_view codes, std::string_view value) {
  // The blank check comes first, so "   " gives empty text, while " 2" reaches the checks below
  // and throws.
  if (text::isBlank(value)) return {};
  const char first = value.front();
  std::size_t position = 0;
  // Only the first character is read. Capitals count from 1 ('C' = 3) and digits by value, so with
  // codes "MEFJGC" the value "C" picks codes[2] = 'F', and "12" picks position 1.
  if (first >= 'A' && first <= 'Z') {
    position = static_cast<std::size_t>(first - 'A' + 1);
  } else if (first >= '0' && first <= '9') {
    position = static_cast<std::size_t>(first - '0');
  } else {
    throw db::ConversionError("'" + std::string(1, first) + "' is not a valid integer value");
  }
  // '0' gives position 0, and a position past codes, such as '9' with "ADPC", also gives empty
  // text.
  if (position == 0 || position > codes.size()) return {};  // outside the routine's domain
  return std::string(1, codes[position - 1]);
}

std::string removeCharZeroPad(std::string_view textValue, char ch, std::size_t length) {
  std::string out;
  out.reserve(textValue.size());
  for (char c : textValue)
    if (c != ch) out.push_back(c);
  // The string is only padded and never cut: " 85 3333 4444" loses its blanks, leaving 10 digits,
  // and gains one "0" to become "08533334444".
  if (out.size() < length) out.insert(0, length - out.size(), '0');
  return out;
}

db::DateTime lastDayOfMonth(const db::DateTime& date) {
  long x = date.dayNumber() - date.day + 33;  // a day of the following month
  db::DateTime next = db::DateTime::fromDayNumber(x);
  // x is a day of the next month, and stepping back next.day days lands on the last day of date's
  // month: 15/02/2024 gives x = 4 Mar 2024, next.day = 4, result 29 Feb 2024.
  db::DateTime result = db::DateTime::fromDayNumber(x - next.day);
  // The time of day is copied from date, so only the date part changes.
  result.hour = date.hour;
  result.minute = date.minute;
  result.second = date.second;
  result.millisecond = date.millisecond;
  return result;
}

// Each character is kept unless chars holds it; an empty chars copies the text unchanged.
std::string stripChars(std::string_view textValue, std::string_view chars) {
  std::string out;
  out.reserve(textValue.size());
  for (char c : textValue)
    if (chars.find(c) == std::string_view::npos) out.push_back(c);
  return out;
}

char monthLetter(std::string_view tag) {
  static constexpr std::string_view kMonths = "JAN_FEV_MAR_ABR_MAI_JUN_JUL_AGO_SET_OUT_NOV_DEZ_";
  // An empty tag is not searched, because find would report position 0 for it and it would pass as
  // JAN.
  std::size_t found = tag.empty() ? std::string_view::npos : kMonths.find(tag);
  double p = found == std::string_view::npos ? 0 : static_cast<double>(found + 1);
  // Tags sit at offsets 0, 4, ..., 44, so counting p from 1 gives n = 1 to 12, and "DEZ" at 44
  // gives 12, which is 'L'. "N_F" found at 2 gives 1.5, and a miss gives p = 0, so n = 0.75.
  double n = (p - 1) / 4 + 1;
  if (n != std::floor(n) || n < 1 || n > 12) {
    // The dot in formatNumber's text becomes a comma in the message.
    std::string shown = db::formatNumber(n);
    for (char& c : shown)
      if (c == '.') c = ',';
    throw db::ConversionError("'" + shown + "' is not a valid integer value");
  }
  return static_cast<char>('A' + static_cast<int>(n) - 1);
}

bool tableExists(RunContext& ctx, std::string_view table) {
  db::Statement st(ctx.payroll(),
                   "select RDB$RELATION_NAME, RDB$FIELD_NAME from RDB$RELATION_FIELDS where RDB$RELATION_NAME = " +
                       text::quoted(table));
  // Names are compared exactly as the catalogue stores them, so "rvq010jan" finds nothing; a row
  // whose name is blank also counts as absent.
  return st.openFirst() && !text::isBlank(st.asText("RDB$RELATION_NAME"));
}

// This runs the same catalogue query, also filtered by RDB$FIELD_NAME, and takes the column before
// the table.
bool fieldExists(RunContext& ctx, std::string_view column, std::string_view table) {
  db::Statement st(ctx.payroll(),
                   "select RDB$RELATION_NAME, RDB$FIELD_NAME from RDB$RELATION_FIELDS where RDB$RELATION_NAME = " +
                       text::quoted(table) + " AND  RDB$FIELD_NAME = " + text::quoted(column));
  return st.openFirst() && !text::isBlank(st.asText("RDB$FIELD_NAME"));
}

// "5", "3" and "2024" become "5/3/2024", which is read as 5 March 2024.
db::DateTime dateFromParts(std::string_view day, std::string_view month, std::string_view year) {
  return db::DateTime::fromDayFirstText(std::string(day) + "/" + std::string(month) + "/" + std::string(year));
}

}  // namespace gen
