// handleRowFault: which failures reach the handler and which go through, for both
// fault types the rules use.
#include "fb/row_fault.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

// Selects which failure raise() throws. With Nothing, the body returns "body".
enum class Thrown { Nothing, MachineFailure, DatabaseError, OtherFailure };

void raise(Thrown thrown) {
  switch (thrown) {
    case Thrown::Nothing:
      return;
    case Thrown::MachineFailure:
      // A MachineFailure is a db::Error and a std::exception too (handleRowFault's static_assert
      // demands it), so only its own catch in handleRowFault keeps it away from the handler.
      throw db::MachineFailure(db::Error("I/O error during write", {335544344}));
    case Thrown::DatabaseError:
      throw db::Error("violation of PRIMARY or UNIQUE KEY constraint", {db::kUniqueKeyViolation});
    case Thrown::OtherFailure:
      // This is a std::exception but not a db::Error, which is the one case where the two fault
      // types differ.
      throw std::invalid_argument("not a number");
  }
}

// What handleRowFault<Fault> came to over a body that throws `thrown`: its value, or
// the failure that went through.
template <typename Fault>
std::string outcome(Thrown thrown) {
  try {
    // When the handler runs, its string replaces "body" as the result.
    return db::handleRowFault<Fault>(
        [&] {
          raise(thrown);
          return std::string("body");
        },
        [](const Fault& e) { return std::string("handled: ") + e.what(); });
  } catch (const db::MachineFailure& e) {
    // This catch has to come before std::exception, because a MachineFailure is one and would
    // otherwise be reported as plain "went through".
    return std::string("went through as a machine failure: ") + e.what();
  } catch (const std::exception& e) {
    return std::string("went through: ") + e.what();
  }
}

TEST(HandleRowFault, HandsARowsOwnFaultToTheHandlerAndLetsAMachineFailureThrough) {
  struct Case {
    Thrown thrown;
    // Every failure except a MachineFailure reaches this handler.
    std::string anyFailure;  // handleRowFault<std::exception>
    // Only database refusals reach this handler; invalid_argument passes through.
    std::string dbOnly;      // handleRowFault<db::Error>
  } cases[] = {
      {Thrown::Nothing, "body", "body"},
      {Thrown::MachineFailure, "went through as a machine failure: I/O error during write",
       "went through as a machine failure: I/O error during write"},
      {Thrown::DatabaseError, "handled: violation of PRIMARY or UNIQUE KEY constraint",
       "handled: violation of PRIMARY or UNIQUE KEY constraint"},
      {Thrown::OtherFailure, "handled: not a number", "went through: not a number"},
  };
  for (const Case& c : cases) {
    // Shows the enum's number in any failure message.
    SCOPED_TRACE(static_cast<int>(c.thrown));
    EXPECT_EQ(outcome<std::exception>(c.thrown), c.anyFailure);
    EXPECT_EQ(outcome<db::Error>(c.thrown), c.dbOnly);
  }
}

TEST(HandleRowFault, AHandlerPassesTheFaultOnUnchanged) {
  try {
    // The bare throw rethrows the exception currently being handled, the db::Error from raise, so
    // the catch below sees the db::Error itself rather than a std::exception copy.
    db::handleRowFault<std::exception>([] { raise(Thrown::DatabaseError); }, [](const std::exception&) { throw; });
    // This line is reached only if neither the body nor the handler threw.
    ADD_FAILURE() << "nothing thrown";
  } catch (const db::Error& e) {
    // isKeyViolation can only answer true if the kUniqueKeyViolation code came through with the
    // error.
    EXPECT_TRUE(e.isKeyViolation());  // the same error, with its codes
  }
}

}  // namespace
