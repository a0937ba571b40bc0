// Errors of the database layer. Every failure of the database carries the database's
// own message text and the GDS codes of its status vector, so that callers can tell a
// refused key from any other failure.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace db {

// GDS codes the programs need to recognise.
inline constexpr long kUniqueKeyViolation = 335544665;  // violation of PRIMARY or UNIQUE KEY constraint
inline constexpr long kNoDuplicates = 335544349;        // attempt to store duplicate value (unique index)
inline constexpr long kArithmetic = 335544321;          // arithmetic exception, numeric overflow, or string truncation
inline constexpr long kConversion = 335544334;          // conversion error from string
inline constexpr long kNotValid = 335544347;            // validation error for column (NOT NULL)
inline constexpr long kNotValidFor = 335544880;         // validation error for column ..., value ...
inline constexpr long kStringTruncation = 335544914;    // string right truncation
inline constexpr long kNumericOutOfRange = 335544916;   // numeric value is out of range

class Error : public std::runtime_error {
 public:
  Error(const std::string& message, std::vector<long> codes = {}, std::vector<std::string> arguments = {})
      : std::runtime_error(message), codes_(std::move(codes)), arguments_(std::move(arguments)) {}

  // Every GDS code of the status vector, in order (empty for errors of the layer itself).
  const std::vector<long>& codes() const noexcept { return codes_; }
  // The texts and numbers the status vector gives its codes, in order (a constraint's
  // and a table's name, a column, a value, lengths), as the database wrote them.
  const std::vector<std::string>& arguments() const noexcept { return arguments_; }
  bool has(long code) const noexcept;
  // True when the database refused a row because its key already exists.
  bool isKeyViolation() const noexcept { return has(kUniqueKeyViolation) || has(kNoDuplicates); }
  // True when the failure is the machine's or the connection's, not the statement's:
  // an I/O error (a full disk, a file-size limit), a lost connection, a shut-down
  // database, an internal error, memory exhausted, or a lock still held by another
  // connection when the wait ended. Nothing a run writes afterwards can be trusted to
  // be kept, so a run stops on it. Everything else (a key already filed, a value too
  // long, a conversion, a constraint) is the row's own fault.
  bool isMachineFailure() const noexcept;
  // What failed, in Portuguese, for a machine failure ("o disco ... está cheio"); empty
  // for a row's own fault.
  std::string machineFailureKind() const;

 private:
  std::vector<long> codes_;
  std::vector<std::string> arguments_;
};

// A failure of the machine or the connection (Error::isMachineFailure), thrown as such
// by the database layer. The places where the rules drop a refused row or ignore a
// failed look-up let it through: the run must stop instead.
class MachineFailure : public Error {
 public:
  explicit MachineFailure(const Error& e) : Error(e) {}
};

// A value that cannot be read in the asked form ("4A" as an integer, "31/02/2024" as a
// date). Kept apart from database errors: the rules treat it as a conversion error.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace db
