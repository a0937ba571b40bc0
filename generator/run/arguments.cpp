/*
 * Out-of-range argument numbers return a static empty string, so returned references stay valid.
 */
#include "run/arguments.h"

namespace gen {

const std::string& Arguments::at(int n) const {
  static const std::string kEmpty;
  if (n < 1 || n > count()) return kEmpty;
  return values_[static_cast<std::size_t>(n - 1)];
}

}  // namespace gen
