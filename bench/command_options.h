// The command line of the benchmark's programs: "--name value" pairs only. Each program
// names its own text options; --month and --extra (the body layout's month tag and
// extra payroll suffixes) are common to them.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/text.h"

namespace bench {

// A command line the program cannot take; message says why.
struct Usage {
  std::string message;
};

// The month and extra payrolls of the body's layout.
struct LayoutOptions {
  std::string monthTag = "JAN";
  std::vector<std::string> extraSuffixes;
};

// "AY1, az1,AC1": each suffix trimmed and upper-cased, empty items left out.
inline std::vector<std::string> suffixList(const std::string& s) {
  std::vector<std::string> out;
  std::string current;
  for (char c : s + ",") {
    if (c != ',') {
      current += c;
      continue;
    }
    if (!text::trim(current).empty()) out.push_back(text::asciiUpper(text::trim(current)));
    current.clear();
  }
  return out;
}

// Fills each named text option and the layout options from argv; every text option is
// required. Throws Usage for an unknown option, a missing value or a missing option.
inline LayoutOptions parseOptions(int argc, char** argv,
                                  const std::vector<std::pair<std::string_view, std::string*>>& texts) {
  LayoutOptions layout;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    std::string* target = nullptr;
    for (const auto& [name, field] : texts)
      if (a == name) target = field;
    if (!target && a != "--month" && a != "--extra") throw Usage{"unknown option: " + a};
    if (i + 1 >= argc) throw Usage{a + " needs a value"};
    const std::string value = argv[++i];
    if (target)
      *target = value;
    else if (a == "--month")
      layout.monthTag = text::asciiUpper(value);
    else
      layout.extraSuffixes = suffixList(value);
  }
  for (const auto& [name, target] : texts)
    if (target->empty()) throw Usage{std::string(name) + " is required"};
  return layout;
}

}  // namespace bench
