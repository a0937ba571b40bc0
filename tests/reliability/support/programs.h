// The programs under test and the project's scripts, where the build put them, and the
// environment every run of them gets.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace reliability {

std::filesystem::path tovranePath();
std::filesystem::path kelvastPath();
std::filesystem::path sourceDirectory();  // the project's folder (scripts/, fuzz/ ...)

// A run of tovrane: options (--headless, --export FOLDER, --report FILE) then the
// positional arguments. drives is the folder of the drive map (ZANTRO_DRIVES).
ChildCommand tovraneRun(const std::vector<std::string>& options, const std::vector<std::string>& arguments,
                        const std::filesystem::path& drives);

// The text of a whole file; empty when it cannot be read.
std::string fileContent(const std::filesystem::path& file);
void writeFile(const std::filesystem::path& file, const std::string& content);

// Every line of text that contains fragment.
std::vector<std::string> linesWith(const std::string& text, const std::string& fragment);

}  // namespace reliability
