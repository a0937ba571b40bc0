// Fuzz target: the checks outside values meet before they reach statement text or a
// date. The input's NUL-separated fields are a table base and suffix, a month tag, a
// code list and a value, a day, month and year, and all of them together a command
// line. Each check either accepts a value as exactly what it says or refuses it with
// the error its contract names; the command line never fails and keeps its values.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "app/command_line.h"
#include "fb/error.h"
#include "fuzz/fuzz_check.h"
#include "run/code_text.h"
#include "run/month_dates.h"
#include "run/run_context.h"

namespace {

bool letterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

void checkTableName(const std::string& base, const std::string& suffix) {
  try {
    const std::string name = gen::tableName(base, suffix);
    FUZZ_CHECK(name == base + suffix);
    FUZZ_CHECK(std::all_of(suffix.begin(), suffix.end(), letterOrDigit));
  } catch (const std::invalid_argument&) {
    FUZZ_CHECK(!std::all_of(suffix.begin(), suffix.end(), letterOrDigit));
  }
}

void checkMonthLetter(const std::string& tag) {
  static constexpr std::string_view kMonths = "JAN_FEV_MAR_ABR_MAI_JUN_JUL_AGO_SET_OUT_NOV_DEZ_";
  try {
    const char letter = gen::monthLetter(tag);
    FUZZ_CHECK(letter >= 'A' && letter <= 'L');
    FUZZ_CHECK(!tag.empty() && kMonths.find(tag) == static_cast<std::size_t>(letter - 'A') * 4);
  } catch (const db::ConversionError&) {
    const std::size_t at = tag.empty() ? std::string_view::npos : kMonths.find(tag);
    FUZZ_CHECK(at == std::string_view::npos || at % 4 != 0);
  }
}

void checkCodeChar(const std::string& codes, const std::string& value) {
  bool blank = true;
  for (char c : value) blank = blank && static_cast<unsigned char>(c) <= 32;
  try {
    const std::string code = gen::pickCodeChar(codes, value);
    FUZZ_CHECK(code.size() <= 1);
    FUZZ_CHECK(code.empty() || codes.find(code[0]) != std::string::npos);
    FUZZ_CHECK(!blank || code.empty());
  } catch (const db::ConversionError&) {
    FUZZ_CHECK(!blank);
    const char first = value.front();
    FUZZ_CHECK(!(first >= 'A' && first <= 'Z') && !(first >= '0' && first <= '9'));
  }
}

void checkDate(const std::string& day, const std::string& month, const std::string& year) {
  try {
    const db::DateTime d = gen::dateFromParts(day, month, year);
    FUZZ_CHECK(db::DateTime::isValidDate(d.year, d.month, d.day));
    const db::DateTime again =
        gen::dateFromParts(std::to_string(d.day), std::to_string(d.month), std::to_string(d.year));
    FUZZ_CHECK(again.yyyymmdd() == d.yyyymmdd());
  } catch (const db::ConversionError& e) {
    FUZZ_CHECK(std::string_view(e.what()).find("is not a valid date") != std::string_view::npos);
  }
}

void checkCommandLine(const std::vector<std::string>& argv) {
  const gen::CommandLine cl = gen::parseCommandLine(argv);
  using Mode = gen::CommandLine::Mode;
  if (cl.mode == Mode::Invalid) {
    FUZZ_CHECK(!cl.error.empty());
    return;
  }
  if (cl.mode == Mode::Help || cl.mode == Mode::Version) return;
  // The positional arguments are the end of argv, unchanged.
  FUZZ_CHECK(cl.arguments.size() <= argv.size());
  FUZZ_CHECK(std::equal(cl.arguments.rbegin(), cl.arguments.rend(), argv.rbegin()));
  if (!cl.reportFile.empty()) FUZZ_CHECK(std::find(argv.begin(), argv.end(), cl.reportFile) != argv.end());
  if (cl.mode == Mode::Export) FUZZ_CHECK(std::find(argv.begin(), argv.end(), cl.exportFolder) != argv.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> f = fuzz::fieldsOf(fuzz::bytesOf(data, size));
  checkTableName(fuzz::field(f, 0), fuzz::field(f, 1));
  checkMonthLetter(fuzz::field(f, 2));
  checkCodeChar(fuzz::field(f, 3), fuzz::field(f, 4));
  checkDate(fuzz::field(f, 5), fuzz::field(f, 6), fuzz::field(f, 7));
  checkCommandLine(f);
  return 0;
}
