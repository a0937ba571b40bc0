/*
 * Extracts the two network facts the updater needs. serverFromNetUse takes the server name from
 * NET USE output. hootText takes the HOOT= text from the network INI's sixth line, and
 * serverFolderFor turns that text into the server folder. Lines are split with splitLines from the
 * version file code.
 */
#include "updater/network_config.h"

#include <vector>

#include "updater/version_file.h"

namespace updater {

std::string serverFromNetUse(std::string_view output) {
  for (const std::string& line : splitLines(output)) {
    const std::size_t at = line.find("\\\\");
    if (at == std::string::npos) continue;
    const std::size_t nameStart = at + 2;
    const std::size_t nameEnd = line.find('\\', nameStart);
    // Only the first line with two backslashes counts. If no backslash follows the name, the
    // result is empty and later lines are not tried. For "\\FS01\zantro" the name runs from after
    // the two backslashes up to the next backslash, giving "FS01".
    if (nameEnd == std::string::npos) return {};
    return line.substr(nameStart, nameEnd - nameStart);
  }
  return {};
}

std::string hootText(std::string_view iniContent) {
  const std::vector<std::string> lines = splitLines(iniContent);
  // lines[5] is the sixth line, so the file needs at least six lines.
  if (lines.size() < 6)
    throw NetworkConfigError("o arquivo tem " + std::to_string(lines.size()) +
                             " linha(s); a sexta linha deve trazer HOOT= seguido da pasta do sistema no servidor");
  const std::string& line = lines[5];
  const std::size_t at = line.find("HOOT=");
  if (at == std::string::npos)
    throw NetworkConfigError("a sexta linha não traz HOOT= seguido da pasta do sistema no servidor");
  // at + 5 skips the five characters of "HOOT=". Everything after them is kept, including any
  // later "HOOT=".
  std::string folder = line.substr(at + 5);
  if (!folder.empty() && folder.back() != '\\')
    throw NetworkConfigError("a pasta depois de HOOT= na sexta linha deve terminar com \\");
  return folder;
}

std::string serverFolderFor(std::string_view hoot) {
  // An empty HOOT= text is allowed and selects the default folder.
  if (hoot.empty()) return std::string(kDefaultServerFolder);
  return std::string(hoot) + "EXE";
}

}  // namespace updater
