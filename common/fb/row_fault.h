// The one rule for the places that handle a failure and go on: a row's own fault (a
// refused value, a look-up the database will not answer) is theirs to handle; a
// failure of the machine or the connection (MachineFailure) always goes through, so
// that the run stops instead of going on with work that cannot be kept. Every such
// place goes through handleRowFault, so that no catch-all of its own can swallow one.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "fb/error.h"

namespace db {

// Runs body and returns what it returns. A Fault that body throws (db::Error for the
// database's refusals only, std::exception for every failure) is handed to onFault,
// whose result is returned instead; onFault may also throw, or pass the fault on with
// `throw;`. A MachineFailure, and anything that is not a Fault, propagates untouched.
template <typename Fault, typename Body, typename Handler>
std::invoke_result_t<Body&> handleRowFault(Body&& body, Handler&& onFault) {
  static_assert(std::is_base_of_v<Fault, MachineFailure>,
                "only a fault type that a machine failure also is needs this rule");
  try {
    return std::invoke(body);
  } catch (const MachineFailure&) {
    throw;
  } catch (const Fault& fault) {
    return std::invoke(onFault, fault);
  }
}

}  // namespace db
