/*
 * Runs the update procedure for a front end. create attaches to the payroll database: on drive C:
 * it uses fixed values, and otherwise it finds the server through the NET USE output and the
 * folder through the network INI. activate lists the waiting .VER files and runs update. update
 * checks versions unless a release marker is waiting, carries out each version file's copy lines,
 * deletes the files that are done, records the release and starts the sibling program. Members
 * such as connection_, waitingFiles_, waitingVersion_ and errorFlag_ carry state from one of these
 * calls to the next. Most failures are logged and shown in a message box, and a failed copy turns
 * the result into NotCompleted.
 */
#include "updater/updater.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "updater/database_location.h"
#include "fb/catalogue.h"
#include "fb/error.h"
#include "updater/update_error.h"
#include "updater/network_config.h"
#include "paths/path_error.h"
#include "paths/path_text.h"
#include "updater/release_marker.h"
#include "updater/safe_copy.h"
#include "fb/statement.h"
#include "text/text.h"
#include "updater/version_text.h"

namespace updater {

namespace {

constexpr std::string_view kStarted = "Atualização Iniciada, aguarde término do processo.";
constexpr std::string_view kNotCompleted = "Não concluída, feche todos os modulos e tente novamente.";
constexpr std::string_view kCompleted = "Processo de atualização concluído.";
constexpr std::string_view kNoVersionTable = "Tabela de versões não existe. Contacte a zantro.";
constexpr std::string_view kOlderVersion = "A versão atual é maior que a versão a ser atualizada.";
constexpr std::string_view kOlderVersionCaption = "Kelvastdor";

// The version a version file installs: the first six characters of its name.
std::string versionOfFile(const std::string& name) { return name.substr(0, 6); }

// The year of today's UTC date, which recordRelease passes to parseRegionalDateTime.
int currentYear() {
  const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  return static_cast<int>(std::chrono::year_month_day(today).year());
}

// Sets a flag for as long as it lives.
class RunningFlag {
 public:
  // update holds one of these, so running_ is cleared on every exit, a thrown exception included,
  // and a failed run does not leave later calls answering AlreadyRunning.
  explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
  RunningFlag(const RunningFlag&) = delete;
  RunningFlag& operator=(const RunningFlag&) = delete;
  ~RunningFlag() { flag_ = false; }

 private:
  bool& flag_;
};

}  // namespace

Settings Settings::fromEnvironment() {
  Settings s;
  // getenv returns null only when the variable is unset, so a set but empty value still replaces
  // the default page.
  if (const char* page = std::getenv("KELVAST_VERSION_PAGE")) s.versionPage = page;
  s.password = db::defaultPassword();
  return s;
}

// drives_ is declared before files_, so it is initialised first and copies drives before files_
// takes it by move. Reordering those members would leave drives_ holding a moved-from map.
Updater::Updater(Folders folders, paths::DriveMap drives, Services& services, View& view, Settings settings)
    : folders_(std::move(folders)),
      drives_(drives),
      files_(std::move(drives)),
      services_(services),
      view_(view),
      settings_(std::move(settings)) {}

bool Updater::create() {
  if (!connectDatabase()) return false;
  try {
    installedVersion_ = readInstalledVersion();
    view_.setInstalledVersion(text::forDisplay(installedVersion_));
  } catch (const db::Error& e) {
    // A failed read is not fatal: installedVersion_ keeps its earlier value, and checkVersions
    // reports the missing table when the update runs.
    addLog(std::string("TB_VERSOES: ") + e.what());  // the version check reports a missing table
  }
  // loadUpdates repeats this check, so a marker that appears after create is still picked up.
  if (files_.isFile(folders_.releaseMarker)) {
    releaseMode_ = true;
    view_.showReleaseMode();
  }
  return true;
}

bool Updater::connectDatabase() {
  if (folders_.onDriveC()) {
    server_ = "localhost";
    serverFolder_ = std::string(kDefaultServerFolder);
  } else if (!findNetworkDatabase()) {
    return false;
  }
  // The old connection is dropped before the attach, so a failed attach leaves connected() false
  // instead of leaving the previous database in use.
  connection_.reset();
  // Built before the attach so that the failure message can name the database that was tried. For
  // example, server "srv" with folder "D:\APP" gives "SERVER NAME=srv:D:\APP\PADRAO.FDB".
  serverNameLine_ = "SERVER NAME=" + server_ + ":" + serverFolder_ + "\\PADRAO.FDB";
  try {
    db::ConnectParams params;
    params.database = layerDatabaseFor(server_, serverFolder_ + "\\PADRAO.FDB", drives_);
    params.user = "SYSDBA";
    params.password = settings_.password;
    params.dialect = 1;
    connection_ = db::Connection::attach(params);
  } catch (const std::exception& e) {
    addLog(e.what());
    showStandardMessage("Erro ao conectar o banco de dados, " + text::forDisplay(serverNameLine_), Icon::None);
    return false;
  }
  return true;
}

bool Updater::findNetworkDatabase() {
  // The query runs to its end before its output is read, and an older output file is
  // removed first, so that only what this query wrote is read.
  const std::string& output = folders_.netUseOutput;
  deleteQuietly(output);
  try {
    services_.queryNetUse(folders_.ownDrive, output);
  } catch (const ServiceError& e) {
    // A failed query is only logged: the output file is then missing, server_ stays empty, and the
    // INI is still read.
    addLog(e.what());
  }
  // Cleared so that an absent or unreadable output leaves server_ empty instead of holding a
  // server from an earlier call.
  server_.clear();
  if (files_.isFile(output)) {
    try {
      server_ = serverFromNetUse(files_.readAll(output));
    } catch (const paths::PathError& e) {
      addLog(e.what());
    }
  }

  networkConfig_.clear();
  const std::string& ini = folders_.networkIni;
  // Shows the warning and returns false, so any INI problem makes create fail and the program end.
  const auto refuse = [&](const std::string& reason) {
    showStandardMessage("Configuração de rede inválida em " + ini + ": " + reason +
                            ". A atualização não foi feita.",
                        Icon::Warning);
    return false;
  };
  if (!files_.isFile(ini)) return refuse("o arquivo não existe");
  std::string hoot;
  try {
    networkConfig_ = files_.readAll(ini);
    hoot = hootText(networkConfig_);
  } catch (const paths::PathError& e) {
    return refuse(std::string("o arquivo não pode ser lido (") + e.what() + ")");
  } catch (const NetworkConfigError& e) {
    return refuse(text::forDisplay(e.what()));
  }
  // serverFolder_ is set only from a readable INI that yields a HOOT value. server_ may still be
  // empty at this point, and connectDatabase goes on to attach with it anyway.
  serverFolder_ = serverFolderFor(hoot);
  return true;
}

std::string Updater::readInstalledVersion() {
  if (!connection_) throw db::Error("not connected to the database");
  db::Statement table(*connection_, "select VERSAO_SYS from TB_VERSOES");
  // An empty table gives an empty version, not an error.
  return table.openFirst() ? table.asText("VERSAO_SYS") : std::string();
}

bool Updater::hasTable(std::string_view name) {
  if (!connection_) return false;
  try {
    // Any catalogue error counts as no table, so checkVersions shows the missing-table message
    // instead of throwing.
    return db::tableExists(*connection_, name);
  } catch (const db::Error&) {
    return false;
  }
}

// Both steps run on the same object, so update sees the list and waiting version that loadUpdates
// just made.
RunResult Updater::activate() {
  waitingFiles_.clear();
  loadUpdates();
  return update();
}

void Updater::loadUpdates() {
  waitingFiles_.clear();
  log_.clear();
  view_.clearLog();
  const std::vector<std::string> names = files_.listFiles(folders_.releaseFolder, "*.VER");
  // Every listed file is queued, but only the first name sets the waiting version. A first name
  // "123456.VER" gives "123456", and no names give an empty version.
  waitingVersion_ = names.empty() ? std::string() : versionOfFile(names.front());
  view_.setWaitingVersion(text::forDisplay(waitingVersion_));
  for (const std::string& name : names) {
    waitingFiles_.push_back(folders_.releaseFolder + name);
    addLog("Será atualizado para versão " + text::forDisplay(versionOfFile(name)));
  }
  if (files_.isFile(folders_.releaseMarker)) {
    releaseMode_ = true;
    view_.showReleaseMode();
  }
  // Lets the window show the new list before update starts.
  view_.processEvents();
}

RunResult Updater::update() {
  // processEvents runs inside the loop below, so a click during a run re-enters here and returns
  // at once.
  if (running_) return RunResult::AlreadyRunning;
  RunningFlag running(running_);

  view_.setStatus(kStarted);
  view_.processEvents();
  // Reset for each run, so a retry after a failed copy can still end Completed.
  errorFlag_ = false;
  try {
    view_.startAnimation();
  } catch (const std::exception& e) {
    addLog(e.what());  // the animation is decoration only
  }

  try {
    // A waiting release marker skips the version check. A false result from checkVersions means a
    // message was already shown, and nothing is copied.
    if (!files_.isFile(folders_.releaseMarker) && !checkVersions()) return RunResult::Stopped;
    // Each file of the list as it is now, exactly once, while deleted ones leave the list.
    const std::vector<std::string> files = waitingFiles_;
    for (const std::string& file : files) {
      view_.processEvents();
      carryOutVersionFile(file);
      // A version file with a failed line stays on disk and in waitingFiles_, so a later update
      // carries it out again. The files after it are still tried.
      if (errorFlag_) continue;
      try {
        files_.deleteFile(file);
        waitingFiles_.erase(std::find(waitingFiles_.begin(), waitingFiles_.end(), file));
      } catch (const paths::PathError& e) {
        addLog(e.what());
        showStandardMessage("ERRO ao excluir " + file, Icon::None);
      }
    }
  } catch (...) {
    // The animation is stopped before the exception goes on to the front end, and the finishing
    // steps below are skipped.
    view_.stopAnimation();
    throw;
  }

  // After any copy error the release folder's .EXE files, the marker and the installed version are
  // left as they are, and the button stays visible.
  if (errorFlag_) {
    view_.setStatus(kNotCompleted);
  } else {
    deleteFilesIn(folders_.releaseFolder, "*.EXE");
    installedVersion_ = waitingVersion_;
    view_.setInstalledVersion(text::forDisplay(installedVersion_));
    view_.setStatus(kCompleted);
    // The marker and the packer are deleted only after the release row was inserted, so a failed
    // insert leaves them in place for the next run.
    if (recordRelease()) {
      deleteQuietly(folders_.releaseMarker);
      deleteQuietly(folders_.packer);
    }
    view_.stopAnimation();
    view_.hideUpdateButton();
  }
  view_.processEvents();
  // The wait and the sibling start happen for both outcomes, so NotCompleted still starts the
  // other program.
  services_.wait(settings_.finalWait);
  startSibling();
  return errorFlag_ ? RunResult::NotCompleted : RunResult::Completed;
}

bool Updater::checkVersions() {
  if (!hasTable("TB_VERSOES")) {
    showStandardMessage(kNoVersionTable, Icon::None);
    return false;
  }
  // Read again from the database instead of taken from installedVersion_, so a change made since
  // create is counted.
  const std::string installed = readInstalledVersion();
  if (!isOlder(waitingVersion_, installed)) return true;
  view_.showMessage(kOlderVersion, kOlderVersionCaption, Icon::Information);
  const std::string& folder = serverFolder_;
  // Clears the EML folder beside the server folder by cutting the last three characters and
  // appending "EML". "D:\APP\EXE" gives "D:\APP\EML", and a folder of three characters or fewer
  // gives just "EML".
  deleteFilesIn(folder.substr(0, folder.size() - std::min<std::size_t>(3, folder.size())) + "EML", "*.*");
  return false;
}

void Updater::carryOutVersionFile(const std::string& path) {
  std::string content;
  try {
    content = files_.readAll(path);
  } catch (const paths::PathError& e) {
    // UpdateError is not caught in update, so the run stops at this file, and the copies already
    // made from earlier files stay.
    throw UpdateError("Erro de entrada/saída ao ler " + path + ": " + e.what());
  }
  // Lines run in file order. A failed line sets errorFlag_, but the lines after it still run.
  for (const VersionLine& line : parseVersionFile(content)) carryOut(line);
}

void Updater::carryOut(const VersionLine& line) {
  // The full paths are built before the base check so that a refused line's message can name them.
  const std::string source = folders_.baseFolder + text::forDisplay(line.source);
  const std::string destination = folders_.baseFolder + text::forDisplay(line.destination);
  for (const std::string* column : {&line.source, &line.destination}) {
    // A column that points outside the base folder fails the whole line before any file is
    // touched.
    if (auto why = whyOutsideBase(*column)) return copyFailed(source, destination, *why);
  }
  // CopyIfMissing copies only when the destination is absent; any other action replaces it. A
  // missing source is skipped without an error, so a line already carried out, whose source was
  // deleted, does nothing.
  if (line.action == CopyAction::CopyIfMissing) {
    if (files_.isFile(source) && !files_.isFile(destination)) copy(source, destination, false);
  } else if (files_.isFile(source)) {
    copy(source, destination, true);
  }
}

void Updater::copy(const std::string& source, const std::string& destination, bool replace) {
  // A line whose source and destination name one file (the same text in capitals, or
  // two names the folders' case-blind matching or a link join) finds the file already
  // where it belongs: copying it onto itself and deleting the source would delete its
  // only copy. The line counts as done and the file stays.
  if (sameFile(source, destination)) {
    addLog("Origem e destino são o mesmo arquivo, mantido: " + destination);
    return;
  }
  try {
    copyFileSafely(drives_, source, destination, replace);
  } catch (const paths::PathError& e) {
    return copyFailed(source, destination, e.what());
  }
  // Deleting the source is what makes a repeated line do nothing. A failed delete is only logged.
  deleteQuietly(source);
}

bool Updater::sameFile(const std::string& source, const std::string& destination) const {
  try {
    std::error_code ec;
    // With the error_code form, a missing file gives an error rather than an exception, and that
    // counts as not the same, so the copy goes ahead and reports the problem.
    const bool same = std::filesystem::equivalent(drives_.resolve(source), drives_.resolve(destination), ec);
    return !ec && same;
  } catch (const paths::PathError&) {
    return false;  // a path that cannot be resolved is not an existing file: the copy reports it
  }
}

void Updater::copyFailed(const std::string& source, const std::string& destination, std::string_view reason) {
  // The flag keeps update from deleting the version file and from reporting completion.
  errorFlag_ = true;
  addLog(std::string(reason));
  showStandardMessage("Erro ao copiar " + source + " para " + destination, Icon::None);
}

bool Updater::recordRelease() {
  ReleaseValues values;
  try {
    values = parseReleaseMarker(files_.readAll(folders_.releaseMarker));
  } catch (const paths::PathError&) {
    // A marker that cannot be read leaves the values empty: its date is no date.
  }
  const auto date = parseRegionalDateTime(values.value2, currentYear());
  // An unparsable date, including the empty one from an unreadable marker, or no connection
  // returns false, which keeps the marker.
  if (!date || !connection_) return false;
  try {
    db::Statement insert(*connection_,
                         "INSERT INTO TB_RELEASE \n"
                         "VALUES (:VALOR1, :DATA, :VALOR3, :VALOR4)");
    insert.setText("VALOR1", values.value1);
    // Bound as the text that mmddyyyy() produces, and the database converts it to the date column.
    insert.setText("DATA", date->mmddyyyy());
    insert.setText("VALOR3", values.value3);
    insert.setText("VALOR4", values.value4);
    insert.execute();
    connection_->commit();
    return true;
  } catch (const std::exception& e) {
    addLog(e.what());
    return false;
  }
}

void Updater::destroy() {
  if (destroyed_) return;
  // Set before anything else, so a second call does nothing and the page opens at most once for
  // each Updater.
  destroyed_ = true;
  if (settings_.versionPage.empty()) return;
  try {
    services_.openWebPage(settings_.versionPage);
  } catch (const ServiceError& e) {
    addLog(e.what());
  }
}

void Updater::deleteFilesIn(const std::string& folder, std::string_view pattern) {
  std::vector<std::string> names;
  try {
    names = files_.listFiles(folder, pattern);
  } catch (const paths::PathError& e) {
    addLog(e.what());
    return;
  }
  // A separator is added only when one is missing: "D:\A\EML" becomes "D:\A\EML\", "D:\A\EML\"
  // stays as it is, and an empty folder gets no prefix.
  const std::string prefix = folder.empty() || paths::isSeparator(folder.back()) ? folder : folder + "\\";
  for (const std::string& name : names) deleteQuietly(prefix + name);
}

void Updater::deleteQuietly(const std::string& path) {
  try {
    // The isFile check makes an absent file no error; only a failed delete is logged.
    if (files_.isFile(path)) files_.deleteFile(path);
  } catch (const paths::PathError& e) {
    addLog(e.what());
  }
}

void Updater::startSibling() {
  const std::string program = folders_.siblingProgram();
  try {
    services_.startProgram(program);
  } catch (const ServiceError& e) {
    // A failed start is shown as a warning and does not change the result of the run.
    showStandardMessage("Não foi possível iniciar " + program + " (" + e.what() + ")", Icon::Warning);
  }
}

// Keeps the view's log and log_ in step. loadUpdates clears both of them together.
void Updater::addLog(std::string line) {
  view_.addLogLine(line);
  log_.push_back(std::move(line));
}

// Every standard message uses the program name as its caption; only the older-version message in
// checkVersions uses its own caption.
void Updater::showStandardMessage(std::string_view text, Icon icon) { view_.showMessage(text, kProgramName, icon); }

}  // namespace updater
