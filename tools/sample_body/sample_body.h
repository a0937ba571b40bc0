// A whole sample body on disk: the database, the accounting files beside it and the
// sixteen generator arguments that run the generator on it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "fb/connection.h"
#include "sample_body/population.h"

namespace sample {

struct SampleRequest {
  std::filesystem::path outDir;   // created when missing
  PopulationOptions population;
  bool accountingLink = false;    // argument 8: "1" when true, else "0"
  bool force = false;             // replace existing files instead of refusing
  std::string bodyCode = "1159";  // the body's code: database "11590124.FDB", key "CE1159"
  std::string codTcm = "063";     // the municipality's code at the court (argument 6)
  std::string layout = "padrao";  // a layout of layouts.h; one with a year sets the competence year
  // How the database file is reached: unset, the file itself (opened in-process); set,
  // the parameters it gives (a test's server, as the Windows tests need), which also
  // make the generator's argument 9.
  std::function<db::ConnectParams(const std::filesystem::path&)> connection;
};

struct SampleResult {
  std::filesystem::path database;                    // absolute
  std::vector<std::filesystem::path> accountingFiles;  // .100, .220, .240
  std::string keyFileSIM;
  std::vector<std::string> generatorArguments;  // the sixteen, in order
  Manifest manifest;
};

// "<bodyCode><mm><yy>.FDB", as the payroll product names a body's database of a year.
std::string databaseFileName(const std::string& bodyCode, int month, int year);
// "CE" + bodyCode: the stem of the accounting files.
std::string accountingKey(const std::string& bodyCode);

// The sixteen arguments, in the generator's order: monthTag compMonth compYear
// TipoOrgao payDayMain codTCM defaultPhone accountingLink databasePath keyFileSIM
// pathMode trimDecree benefitsFlag payDayC payDayY payDayZ. pathMode is "0", so with a
// POSIX database path the accounting files are looked for in the database's folder;
// benefitsFlag is "1" (the path has no "PM01").
std::vector<std::string> generatorArguments(const SampleRequest& request, const std::filesystem::path& database,
                                            const std::string& keyFileSIM);

// Creates the database and the accounting files. Throws std::invalid_argument for bad
// options, std::runtime_error when a file exists and force is off (naming it),
// db::Error and cds::Error from writing. On failure the new database file is removed.
SampleResult createSample(const SampleRequest& request);

// One argument quoted for a POSIX shell: 'text', an inner ' written as '\''.
std::string shellQuote(std::string_view argument);
// The arguments quoted and joined by blanks: one line.
std::string shellLine(const std::vector<std::string>& arguments);

// Rows per table and agents per trait, one per line, for people.
std::string summaryText(const SampleResult& result);

}  // namespace sample
