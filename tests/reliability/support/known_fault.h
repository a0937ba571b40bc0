// Tests that show a fault which has been reported and is not fixed yet. Such a test is
// skipped with its reason ("known fault: ..."), so that the suite stays green, unless
// the environment has RELIABILITY_KNOWN_FAULTS=1: then it runs, to show whether the
// fault is still there. Once the fault is fixed, the mark goes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace reliability {

inline bool knownFaultsRun() {
  const char* v = std::getenv("RELIABILITY_KNOWN_FAULTS");
  return v && std::string_view(v) == "1";
}

}  // namespace reliability

#define SKIP_KNOWN_FAULT(reason)                                                     \
  do {                                                                               \
    if (!::reliability::knownFaultsRun()) GTEST_SKIP() << "known fault: " << reason; \
  } while (false)
