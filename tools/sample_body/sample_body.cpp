/*
 * Builds a sample body on disk from a request. The layout may fix the year, the options are
 * checked, and the four target files are either refused or removed. The population is then built,
 * written through a Body into a new database with the layout applied, and the accounting files are
 * written beside it. A guard deletes the database if any of those steps throws. The result also
 * carries the generator's sixteen arguments, which shellLine can turn into one quoted command
 * line.
 */
#include "sample_body/sample_body.h"

#include <stdexcept>
#include <system_error>

#include "sample_body/accounting_files.h"
#include "sample_body/body.h"
#include "sample_body/layouts.h"
#include "text/text.h"

namespace sample {

namespace fs = std::filesystem;

namespace {

// Pads to at least two digits: 7 gives "07", 12 gives "12".
std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Removes the file when the creation did not finish.
class RemoveUnlessKept {
 public:
  explicit RemoveUnlessKept(fs::path path) : path_(std::move(path)) {}
  ~RemoveUnlessKept() {
    if (!kept_) {
      // The error_code overload of remove reports failure without throwing, which matters because
      // this destructor runs while an exception unwinds.
      std::error_code ignored;
      fs::remove(path_, ignored);
    }
  }
  void keep() { kept_ = true; }

 private:
  fs::path path_;
  bool kept_ = false;
};

}  // namespace

std::string databaseFileName(const std::string& bodyCode, int month, int year) {
  // With bodyCode "1159", month 1 and year 2024, this gives "1159" + "01" + "24" + ".FDB" =
  // "11590124.FDB".
  return bodyCode + twoDigits(month) + twoDigits(year % 100) + ".FDB";
}

std::string accountingKey(const std::string& bodyCode) { return "CE" + bodyCode; }

std::vector<std::string> generatorArguments(const SampleRequest& r, const fs::path& database, const std::string& key) {
  const PopulationOptions& o = r.population;
  return {
      o.monthTag,                           // 1 monthTag
      twoDigits(monthNumberOf(o.monthTag)),  // 2 compMonth
      std::to_string(o.year),               // 3 compYear
      o.tipoOrgao,                          // 4 TipoOrgao
      "5",                                  // 5 payDayMain
      r.codTcm,                             // 6 codTCM
      "(88) 3611-0000",                     // 7 defaultPhone
      r.accountingLink ? "1" : "0",         // 8 accountingLink
      database.string(),                    // 9 databasePath
      key,                                  // 10 keyFileSIM
      "0",                                  // 11 pathMode
      "T",                                  // 12 trimDecree
      "1",                                  // 13 benefitsFlag
      "20",                                 // 14 payDayC
      "10",                                 // 15 payDayY
      "15",                                 // 16 payDayZ
  };
}

SampleResult createSample(const SampleRequest& asked) {
  const Layout& layout = layoutNamed(asked.layout);
  SampleRequest request = asked;
  // The layout's year replaces the requested one before validation, so the checks and the file
  // name both see the final year.
  if (layout.year != 0) request.population.year = layout.year;
  validate(request.population);
  if (request.bodyCode.empty() || !text::isPlainIdentifier(request.bodyCode))
    throw std::invalid_argument("The body's code must be letters or digits");
  if (request.outDir.empty()) throw std::invalid_argument("No output folder was given");

  SampleResult result;
  const PopulationOptions& o = request.population;
  fs::create_directories(request.outDir);
  // The folder is made absolute so that the database path, which also becomes generator argument
  // 9, does not depend on the working directory.
  const fs::path dir = fs::absolute(request.outDir).lexically_normal();
  result.database = dir / databaseFileName(request.bodyCode, monthNumberOf(o.monthTag), o.year);
  result.keyFileSIM = accountingKey(request.bodyCode);
  const std::vector<fs::path> targets = {result.database, dir / (result.keyFileSIM + ".100"),
                                         dir / (result.keyFileSIM + ".220"), dir / (result.keyFileSIM + ".240")};
  // Every target is checked before anything is written. Without force, the first existing file
  // throws, and nothing has been removed yet, because the files before it did not exist.
  for (const fs::path& t : targets)
    if (fs::exists(t)) {
      if (!request.force)
        throw std::runtime_error("File " + t.string() + " already exists; use --force to replace it");
      fs::remove(t);
    }

  const Population population = buildPopulation(o);
  // The guard covers only the database. Accounting files are not removed if a later step fails.
  RemoveUnlessKept guard(result.database);
  {
    Body body = request.connection ? Body::create(request.connection(result.database), layoutFor(o))
                                   : Body::create(result.database, layoutFor(o));
    result.manifest = writePopulation(body, population);
    applyLayout(body.connection(), layout, o.monthTag);
  }  // detached here: the file is complete
  result.accountingFiles = writeAccountingFiles(dir, result.keyFileSIM, accountingFiles(population));
  guard.keep();
  result.generatorArguments = generatorArguments(request, result.database, result.keyFileSIM);
  // Index 8 is argument 9, databasePath. With a connection, it becomes the database that the
  // connection parameters name rather than the local path.
  if (request.connection) result.generatorArguments[8] = request.connection(result.database).database;
  return result;
}

std::string shellQuote(std::string_view argument) {
  // Example: it's becomes 'it'\''s': the quote is closed, an escaped quote is added, and the quote
  // is reopened.
  std::string out = "'";
  for (char c : argument) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

std::string shellLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& a : arguments) line += (line.empty() ? "" : " ") + shellQuote(a);
  return line;
}

std::string summaryText(const SampleResult& result) {
  std::string out = "database " + result.database.string() + "\n";
  for (const fs::path& p : result.accountingFiles) out += "accounting file " + p.string() + "\n";
  out += "rows per table:\n";
  for (const auto& [table, rows] : result.manifest.rowsPerTable) out += "  " + table + " " + std::to_string(rows) + "\n";
  out += "agents per trait:\n";
  // Traits are listed in table order, and a trait with no agents prints 0, so every trait appears
  // once.
  for (const TraitRule& r : traitRules()) {
    auto it = result.manifest.agentsByTrait.find(r.name);
    out += "  " + std::string(r.name) + " " +
           std::to_string(it == result.manifest.agentsByTrait.end() ? 0 : it->second.size()) + "\n";
  }
  return out;
}

}  // namespace sample
