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

class Error : public std::runtime_error {
 public:
  Error(const std::string& message, std::vector<long> codes = {})
      : std::runtime_error(message), codes_(std::move(codes)) {}

  // Every GDS code of the status vector, in order (empty for errors of the layer itself).
  const std::vector<long>& codes() const noexcept { return codes_; }
  bool has(long code) const noexcept;
  // True when the database refused a row because its key already exists.
  bool isKeyViolation() const noexcept { return has(kUniqueKeyViolation) || has(kNoDuplicates); }

 private:
  std::vector<long> codes_;
};

// A value that cannot be read in the asked form ("4A" as an integer, "31/02/2024" as a
// date). Kept apart from database errors: the rules treat it as a conversion error.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace db
