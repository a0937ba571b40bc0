#include "updater/testing/updater_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "fb/connection.h"
#include "fb/statement.h"
#include "fb/testing/test_database.h"

namespace fs = std::filesystem;

namespace updater::testing {

std::vector<Place> placesWithADatabase() {
#ifdef _WIN32
  return {Place::Network};
#else
  return {Place::Local, Place::Network};
#endif
}

std::string versionLine(char action, const std::string& source, const std::string& destination) {
  std::string line(1, action);
  line += source;
  line.resize(std::max<std::size_t>(line.size(), 100), ' ');
  return line + destination + "\r\n";
}

std::string releaseMarker(const std::string& release, const std::string& date, const std::string& version,
                          const std::string& description) {
  return "Release: " + release + "\r\nData: " + date + "\r\nVersao   :" + version + "\r\nDescricao:" +
         description + "\r\n";
}

namespace {

#ifdef _WIN32
// On Windows the workstation is this machine's own C: and L: (under Wine, drive letters of
// its prefix; scripts/windows-build.sh maps L:): what an earlier workstation left there goes.
void clearDrives() {
  std::error_code ec;
  fs::remove_all("C:\\ZANTRO", ec);
  fs::remove("C:\\SERV.TXT", ec);
  for (const auto& e : fs::directory_iterator("L:\\", ec)) fs::remove_all(e.path(), ec);
}
#endif

// The server that the NET USE output names: this machine ("localhost") on POSIX, where the
// embedded engine opens the database; on Windows the test server (ZANTRO_FB_SERVER), which
// the Windows client reaches over TCP and which names C:\ZANTRO\EXE\PADRAO.FDB by an alias.
std::string networkServer() {
#ifdef _WIN32
  const char* server = std::getenv("ZANTRO_FB_SERVER");
  if (!server || !*server) throw std::runtime_error("the updater's Windows tests need the test server: set ZANTRO_FB_SERVER");
  return server;
#else
  return "localhost";
#endif
}

// The payroll database as the fixture opens it. On Windows by the name the updater sends
// the server (the test server's alias): Wine's Unix name of a file on C: passes through
// the prefix's "c:" link, whose ':' the server would take for a host.
db::ConnectParams databaseParams(const fs::path& file) {
#ifdef _WIN32
  db::ConnectParams params = db::testing::paramsFor(db::testing::Engine::Server, file);
  params.database = networkServer() + ":C:\\ZANTRO\\EXE\\PADRAO.FDB";
  return params;
#else
  return db::testing::paramsFor(db::testing::Engine::Embedded, file);
#endif
}

}  // namespace

Workstation::Workstation(Place place)
    : drives_(tree_.root() / "drives"), server(networkServer()), services(drives_) {
#ifdef _WIN32
  // The fixture empties C:\ZANTRO and L:, so only on a machine that says they are the tests'.
  const char* own = std::getenv("ZANTRO_TEST_WORKSTATION");
  if (!own || !*own)
    throw std::runtime_error("the updater's Windows tests empty C:\\ZANTRO and L: of this machine: set "
                             "ZANTRO_TEST_WORKSTATION where they are the tests' (windows-build.sh does, in its Wine prefix)");
  if (!fs::is_directory("L:\\")) throw std::runtime_error("the updater's Windows tests need drive L: (windows-build.sh maps it)");
  clearDrives();
#else
  // C: holds the database: a link to a folder whose path the engine can open (no ':').
  tree_.folder("drives/drive_c");
  fs::create_directory_symlink("drive_c", tree_.root() / "drives/c:");
#endif
  const std::string drive = place == Place::Local ? "C:" : "L:";
  base = drive + "\\ZANTRO";
  releaseFolder = base + "\\EML\\";
  executable_ = native(base + "\\EXE\\kelvast");
  write(base + "\\EXE\\kelvast", "program");
  currentDirectory_ = executable_.parent_path();
  if (place == Place::Network) {
    services.netUseOutput = "Nome local        L:\r\nNome remoto       \\\\" + server + "\\zantro\r\n";
    write("L:\\INS\\ZANTRO.INI", "[BANCO]\r\nSERVIDOR=localhost\r\n\r\n[PASTAS]\r\nX=1\r\nHOOT=C:\\ZANTRO\\\r\n");
  }
  fs::create_directories(native("C:\\ZANTRO\\EXE"));
  fs::create_directories(native(releaseFolder));
}

Workstation::~Workstation() {
#ifdef _WIN32
  clearDrives();
#endif
}

fs::path Workstation::native(const std::string& windowsPath) const { return drives_.resolve(windowsPath); }

void Workstation::write(const std::string& windowsPath, const std::string& content) const {
  const fs::path p = native(windowsPath);
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << content;
}

bool Workstation::exists(const std::string& windowsPath) const { return fs::exists(native(windowsPath)); }

std::string Workstation::read(const std::string& windowsPath) const {
  return paths::testing::contentOf(native(windowsPath));
}

std::vector<std::string> Workstation::filesIn(const std::string& windowsFolder) const {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(native(windowsFolder), ec))
    if (e.is_regular_file()) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

fs::path Workstation::databaseFile() const {
  return fs::weakly_canonical(native("C:\\ZANTRO\\EXE\\PADRAO.FDB"));
}

void Workstation::createDatabase(std::optional<std::string> installed, bool withVersionTable) {
  db::Connection c = db::Connection::create(databaseParams(databaseFile()), 8192, false);
  if (withVersionTable) c.execute("create table TB_VERSOES (VERSAO_SYS varchar(20))");
  c.execute("create table TB_RELEASE (NR_RELEASE varchar(20), DATA_RELEASE date, VERSAO varchar(20), "
            "DESCRICAO varchar(60))");
  c.commit();
  if (withVersionTable && installed) {
    db::Statement insert(c, "insert into TB_VERSOES (VERSAO_SYS) values (:V)");
    insert.setText("V", *installed);
    insert.execute();
  }
  c.commit();
}

void Workstation::setInstalledVersion(const std::string& version) const {
  db::Connection c = db::Connection::attach(databaseParams(databaseFile()));
  db::Statement update(c, "update TB_VERSOES set VERSAO_SYS = :V");
  update.setText("V", version);
  update.execute();
  c.commit();
}

std::vector<std::vector<std::string>> Workstation::releaseRows() const {
  db::Connection c = db::Connection::attach(databaseParams(databaseFile()));
  db::Statement select(c, "select NR_RELEASE, DATA_RELEASE, VERSAO, DESCRICAO from TB_RELEASE");
  std::vector<std::vector<std::string>> rows;
  select.open();
  while (select.next()) {
    const auto date = select.asDate(1);
    rows.push_back({select.asText(0), date ? date->yyyymmdd() : "", select.asText(2), select.asText(3)});
  }
  return rows;
}

Folders Workstation::folders() const { return Folders::compute(executable_, currentDirectory_, drives_); }

Settings Workstation::defaultSettings() {
  Settings s;
  s.versionPage = "https://example.invalid/versoes";
  s.password = db::defaultPassword();
  return s;
}

std::unique_ptr<Updater> Workstation::updater(Settings settings) {
  return std::make_unique<Updater>(folders(), drives_, services, view, std::move(settings));
}

}  // namespace updater::testing
