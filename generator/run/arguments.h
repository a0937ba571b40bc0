// The generator's sixteen positional command-line arguments. There is no parsing
// step: every argument is plain text read by position where it is used, and a
// missing one reads as empty text.
#pragma once

#include <string>
#include <vector>

#include "sim/competence.h"

namespace gen {

class Arguments {
 public:
  Arguments() = default;
  explicit Arguments(std::vector<std::string> values) : values_(std::move(values)) {}

  // Argument n, counted from 1; empty text when the command line is shorter.
  const std::string& at(int n) const;
  int count() const { return static_cast<int>(values_.size()); }

  const std::string& monthTag() const { return at(1); }
  const std::string& compMonth() const { return at(2); }
  const std::string& compYear() const { return at(3); }
  const std::string& tipoOrgao() const { return at(4); }
  const std::string& payDayMain() const { return at(5); }
  const std::string& codTCM() const { return at(6); }
  const std::string& defaultPhone() const { return at(7); }
  const std::string& accountingLink() const { return at(8); }
  const std::string& databasePath() const { return at(9); }
  const std::string& keyFileSIM() const { return at(10); }
  const std::string& pathMode() const { return at(11); }
  const std::string& trimDecree() const { return at(12); }
  const std::string& benefitsFlag() const { return at(13); }
  const std::string& payDayC() const { return at(14); }
  const std::string& payDayY() const { return at(15); }
  const std::string& payDayZ() const { return at(16); }

  // The competence month: compYear and compMonth.
  sim::Competence competence() const { return {compYear(), compMonth()}; }

 private:
  std::vector<std::string> values_;
};

}  // namespace gen
