// handleRowFault: which failures reach the handler and which go through, for both
// fault types the rules use.
#include "fb/row_fault.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

enum class Thrown { Nothing, MachineFailure, DatabaseError, OtherFailure };

void raise(Thrown thrown) {
  switch (thrown) {
    case Thrown::Nothing:
      return;
    case Thrown::MachineFailure:
      throw db::MachineFailure(db::Error("I/O error during write", {335544344}));
    case Thrown::DatabaseError:
      throw db::Error("violation of PRIMARY or UNIQUE KEY constraint", {db::kUniqueKeyViolation});
    case Thrown::OtherFailure:
      throw std::invalid_argument("not a number");
  }
}

// What a call of handleRowFault came to: its value, or the failure that went through.
std::string outcome(const std::function<std::string()>& call) {
  try {
    return call();
  } catch (const db::MachineFailure& e) {
    return std::string("went through as a machine failure: ") + e.what();
  } catch (const std::exception& e) {
    return std::string("went through: ") + e.what();
  }
}

TEST(HandleRowFault, HandsARowsOwnFaultToTheHandlerAndLetsAMachineFailureThrough) {
  struct Case {
    Thrown thrown;
    std::string anyFailure;  // handleRowFault<std::exception>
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
    SCOPED_TRACE(static_cast<int>(c.thrown));
    EXPECT_EQ(outcome([&] {
                return db::handleRowFault<std::exception>(
                    [&] {
                      raise(c.thrown);
                      return std::string("body");
                    },
                    [](const std::exception& e) { return std::string("handled: ") + e.what(); });
              }),
              c.anyFailure);
    EXPECT_EQ(outcome([&] {
                return db::handleRowFault<db::Error>(
                    [&] {
                      raise(c.thrown);
                      return std::string("body");
                    },
                    [](const db::Error& e) { return std::string("handled: ") + e.what(); });
              }),
              c.dbOnly);
  }
}

TEST(HandleRowFault, AHandlerPassesTheFaultOnUnchanged) {
  const std::string passed = outcome([] {
    db::handleRowFault<std::exception>([] { raise(Thrown::DatabaseError); },
                                       [](const std::exception&) { throw; });
    return std::string("handled");
  });
  EXPECT_EQ(passed, "went through: violation of PRIMARY or UNIQUE KEY constraint");
  try {
    db::handleRowFault<db::Error>([] { raise(Thrown::DatabaseError); }, [](const db::Error&) { throw; });
    ADD_FAILURE() << "nothing thrown";
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.isKeyViolation());  // the same error, with its codes
  }
}

}  // namespace
