// The accounting program's item-class file (PathDBsFile + keyFileSIM + ".240"):
// CLASSIITEM by secretariat, sector, bond type and item code.
#pragma once

#include <optional>
#include <string>

#include "run/memory_table.h"

namespace gen {

class RunContext;

// The file is read once, at the first look-up of a payroll-item call, and kept for
// the call: it belongs to the accounting program, which does not rewrite it while the
// payroll program runs the generation, so each look-up finds what a fresh read would
// find. A new call (the next payroll) reads it again.
class AccountingClasses {
 public:
  explicit AccountingClasses(RunContext& ctx) : ctx_(ctx) {}

  // The CLASSIITEM of the first row whose CDSECRETA, CDSETOR, CDVINCULO and
  // CDITEMREMU equal the four texts exactly; "X" when no row does; empty text when
  // the file does not exist. A file that cannot be read or lacks one of the columns
  // (a well-formed file of another kind) throws (cds errors, std::runtime_error), each
  // message naming the file: the run stops with the message.
  std::string itemClass(const std::string& secretariat, const std::string& sector, const std::string& bond,
                        const std::string& item);

 private:
  RunContext& ctx_;
  bool loaded_ = false;
  std::optional<MemoryTable> file_;  // empty when the file does not exist
  int classColumn_ = -1;
};

}  // namespace gen
