#include "fb/testing/test_database.h"

#include <cstdlib>
#include <stdexcept>

namespace db::testing {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zantro-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string engineName(Engine engine) { return engine == Engine::Embedded ? "Embedded" : "Server"; }

std::vector<Engine> availableEngines() {
  std::vector<Engine> out{Engine::Embedded};
  const char* server = std::getenv("ZANTRO_FB_SERVER");
  if (server && *server) out.push_back(Engine::Server);
  return out;
}

ConnectParams paramsFor(Engine engine, const std::filesystem::path& file) {
  ConnectParams p;
  p.password = defaultPassword();
  if (engine == Engine::Server) {
    const char* server = std::getenv("ZANTRO_FB_SERVER");
    p.database = std::string(server ? server : "127.0.0.1") + ":" + file.string();
  } else {
    p.database = file.string();
  }
  return p;
}

}  // namespace db::testing
