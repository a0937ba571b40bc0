// Fuzz target: what the updater reads in the network case, the NET USE output and the
// network INI. Any content gives a server name without a backslash, and either the
// system's folder on the server (empty, or ending with a backslash) or a
// NetworkConfigError that says why; never another error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "updater/network_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content = fuzz::bytesOf(data, size);
  const std::string server = updater::serverFromNetUse(content);
  FUZZ_CHECK(server.find('\\') == std::string::npos);
  FUZZ_CHECK(server.find_first_of("\r\n") == std::string::npos);
  try {
    const std::string hoot = updater::hootText(content);
    FUZZ_CHECK(hoot.empty() || hoot.back() == '\\');
    FUZZ_CHECK(hoot.find_first_of("\r\n") == std::string::npos);
    const std::string folder = updater::serverFolderFor(hoot);
    FUZZ_CHECK(folder.size() >= 3 && folder.compare(folder.size() - 3, 3, "EXE") == 0);
  } catch (const updater::NetworkConfigError& e) {
    FUZZ_CHECK(std::string_view(e.what()).size() > 0);
  }
  return 0;
}
