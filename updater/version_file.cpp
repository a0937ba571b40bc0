/*
 * Reads version files and checks the paths they name. A version file is fixed-column text: each
 * line's first character picks the action, and two 99-character columns hold the source and
 * destination paths. parseVersionFile cuts the content with splitLines and stops at the first
 * empty line. It skips lines whose action letter is unknown, and trims and capitalises each column
 * with upperCp1252. whyOutsideBase returns a reason text for a path that would leave the base
 * folder, and nullopt when the path may be used.
 */
#include "updater/version_file.h"

#include "text/text.h"

namespace updater {

namespace {

// The source covers indices 1 to 99 and the destination 100 to 198; anything past 198 is ignored.
constexpr std::size_t kSourceStart = 1;       // column 2
constexpr std::size_t kDestinationStart = 100;  // column 101
constexpr std::size_t kPathWidth = 99;

// A line that ends before the column gives an empty path; one that ends inside it gives what
// remains, with trailing blanks dropped.
std::string column(std::string_view line, std::size_t start) {
  if (start >= line.size()) return {};
  return upperCp1252(text::trimRight(line.substr(start, kPathWidth)));
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::vector<std::string> splitLines(std::string_view content) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(content.substr(start));
      break;
    }
    lines.emplace_back(content.substr(start, end - start));
    start = end + 1;
    // CR LF counts as one break, while CR CR or LF LF leave an empty line between them; a break at
    // the very end adds no empty line.
    if (content[end] == '\r' && start < content.size() && content[start] == '\n') ++start;
  }
  return lines;
}

std::string upperCp1252(std::string_view input) {
  std::string out(input);
  for (char& ch : out) {
    const auto c = static_cast<unsigned char>(ch);
    unsigned char u = c;
    // Besides a to z, Windows-1252 letters go to their capitals: 0xE0 to 0xFE except 0xF7 drop by
    // 0x20, 0x9A, 0x9C and 0x9E drop by 0x10, and 0xFF becomes 0x9F.
    if (c >= 'a' && c <= 'z') u = static_cast<unsigned char>(c - 0x20);
    else if (c >= 0xE0 && c <= 0xFE && c != 0xF7) u = static_cast<unsigned char>(c - 0x20);
    else if (c == 0x9A || c == 0x9C || c == 0x9E) u = static_cast<unsigned char>(c - 0x10);
    else if (c == 0xFF) u = 0x9F;
    ch = static_cast<char>(u);
  }
  return out;
}

std::vector<VersionLine> parseVersionFile(std::string_view content) {
  std::vector<VersionLine> result;
  for (const std::string& line : splitLines(content)) {
    if (line.empty()) break;
    CopyAction action;
    switch (line.front()) {
      case 'C': case 'c': action = CopyAction::CopyIfMissing; break;
      case 'S': case 's': action = CopyAction::CopyAndReplace; break;
      default: continue;
    }
    result.push_back({action, column(line, kSourceStart), column(line, kDestinationStart)});
  }
  return result;
}

std::optional<std::string> whyOutsideBase(std::string_view relative) {
  // An empty path returns nullopt, so an empty column is not refused here.
  if (relative.empty()) return std::nullopt;
  if (!isSeparator(relative.front())) return "o caminho não começa com \\";
  if (relative.size() > 1 && isSeparator(relative[1])) return "o caminho é um caminho de rede";
  if (relative.find(':') != std::string_view::npos) return "o caminho indica uma unidade";
  for (char c : relative)
    if (static_cast<unsigned char>(c) < 32) return "o caminho contém um caractere de controle";
  std::size_t start = 0;
  // Each part between separators is checked: a part made of two or more dots, with blanks allowed,
  // such as ".." or ". .", is refused, while "." or a name that merely contains dots, such as
  // "a..b", is kept.
  while (start < relative.size()) {
    std::size_t end = start;
    while (end < relative.size() && !isSeparator(relative[end])) ++end;
    std::string_view part = relative.substr(start, end - start);
    std::size_t dots = 0;
    bool onlyDotsAndBlanks = !part.empty();
    for (char c : part) {
      if (c == '.') ++dots;
      else if (c != ' ') onlyDotsAndBlanks = false;
    }
    if (onlyDotsAndBlanks && dots >= 2) return "o caminho sai da pasta base";
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace updater
