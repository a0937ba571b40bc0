#include "fb/testing/test_database.h"

#include <cstdlib>
#include <random>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#endif

namespace db::testing {

TempFolder::TempFolder() {
  // A fresh name, created only if nobody holds it (mkdtemp's rule; Windows has no mkdtemp).
  std::random_device random;
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "zantro-test-";
    for (int i = 0; i < 6; ++i) name += "abcdefghijklmnopqrstuvwxyz0123456789"[random() % 36];
    std::error_code ec;
    if (std::filesystem::create_directory(base / name, ec)) {
      path_ = base / name;
      std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
      return;
    }
    if (ec) break;
  }
  throw std::runtime_error("cannot create a temporary folder in " + base.string());
}

TempFolder::~TempFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string engineName(Engine engine) { return engine == Engine::Embedded ? "Embedded" : "Server"; }

namespace {

const char* serverSetting() {
  const char* server = std::getenv("ZANTRO_FB_SERVER");
  return server && *server ? server : nullptr;
}

// The file's name as the server sees it. The Windows client has no embedded engine and
// its tests run under Wine against the Linux machine's server: there a file's name is
// its Unix name, which Wine's own kernel32 gives (on Windows itself, the name as written).
std::string serverFileName(const std::filesystem::path& file) {
#ifdef _WIN32
  using UnixName = char*(__cdecl*)(const wchar_t*);
  auto unixName = reinterpret_cast<UnixName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (unixName) {
    char* name = unixName(std::filesystem::absolute(file).wstring().c_str());
    if (!name) throw std::runtime_error("Wine has no Unix name for " + file.string());
    std::string out(name);
    HeapFree(GetProcessHeap(), 0, name);
    return out;
  }
#endif
  return file.string();
}

}  // namespace

std::vector<Engine> availableEngines() {
#ifdef _WIN32
  if (!serverSetting()) throw std::runtime_error("the Windows tests need a server: set ZANTRO_FB_SERVER");
  return {Engine::Server};
#else
  std::vector<Engine> out{Engine::Embedded};
  if (serverSetting()) out.push_back(Engine::Server);
  return out;
#endif
}

ConnectParams paramsFor(Engine engine, const std::filesystem::path& file) {
  ConnectParams p;
  p.password = defaultPassword();
#ifdef _WIN32
  engine = Engine::Server;  // the Windows client has no embedded engine
#endif
  if (engine == Engine::Server) {
    const char* server = serverSetting();
    p.database = std::string(server ? server : "127.0.0.1") + ":" + serverFileName(file);
  } else {
    p.database = file.string();
  }
  return p;
}

}  // namespace db::testing
