// The generators the program runs, wired to the libraries that build each court
// record.
#pragma once

#include "run/generation_run.h"

namespace gen {

// Generators is the interface the run calls. This class supplies the implementation the program
// runs, with one override per kind of record.
class ProductionGenerators : public Generators {
 public:
  void generateAgents(RunContext& ctx, const std::string& year, const std::string& month,
                      const std::string& suffix) override;
  void generateItems(RunContext& ctx, const std::string& year, const std::string& month,
                     const std::string& suffix) override;
  // Payroll items take a base suffix, a kind and a payroll suffix besides the month. All three are
  // passed through as given.
  void generatePayrollItems(RunContext& ctx, const std::string& year, const std::string& month,
                            const std::string& baseSuffix, const std::string& kind,
                            const std::string& payrollSuffix) override;
  void generatePayrollTotals(RunContext& ctx, const std::string& year, const std::string& month,
                             const std::string& suffix) override;
};

}  // namespace gen
