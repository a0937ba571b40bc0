/*
 * Locates the programs under test and the source folder from macros given at compile time, builds
 * a ready tovrane ChildCommand, and offers the small file and text helpers the tests share.
 */
#include "support/programs.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace reliability {

std::filesystem::path tovranePath() { return RELIABILITY_TOVRANE; }
std::filesystem::path kelvastPath() { return RELIABILITY_KELVAST; }
std::filesystem::path sourceDirectory() { return RELIABILITY_SOURCE_DIR; }

ChildCommand tovraneRun(const std::vector<std::string>& options, const std::vector<std::string>& arguments,
                        const std::filesystem::path& drives) {
  ChildCommand childRun;
  childRun.program = tovranePath();
  childRun.arguments = options;
  childRun.arguments.insert(childRun.arguments.end(), arguments.begin(), arguments.end());
  childRun.environment["ZANTRO_DRIVES"] = drives.string();
  // Qt's offscreen platform lets tovrane run without a display.
  childRun.environment["QT_QPA_PLATFORM"] = "offscreen";
  return childRun;
}

std::string fileContent(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Binary mode keeps bytes such as CR as they are; a file that cannot be opened yields empty
  // text.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::filesystem::path& file, const std::string& content) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content;
  // Only the flush is checked, so an open that failed also ends in this exception.
  if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

std::vector<std::string> linesWith(const std::string& text, const std::string& fragment) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find(fragment) != std::string::npos) lines.push_back(line);
  return lines;
}

}  // namespace reliability
