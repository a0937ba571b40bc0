// Internal: the BCD value layout. Byte 0 is the number of digits, byte 1 holds the sign
// (bit 7) and the digits after the point (bits 0-5), then the digits two to a byte,
// high nibble first. (This layout is the platform's documented BCD record; it has not
// been seen in a real file yet.)
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cds::detail {

// The canonical decimal text of a stored BCD value, or nullopt with why filled in when
// the bytes are not a valid BCD value (a precision of 0, no digits, included). Never
// throws for any bytes: the caller turns why into the file's FormatError.
std::optional<std::string> decodeBcd(std::string_view bytes, std::string& why);

// size bytes holding decimalText (canonical decimal text); nullopt with why filled in
// when it has more digits than size bytes can hold.
std::optional<std::string> encodeBcd(std::string_view decimalText, std::size_t size, std::string& why);

// The stored size of a BCD field of this precision.
inline std::size_t bcdSize(std::size_t precision) { return 2 + (precision + 1) / 2; }

// The largest stored BCD value the binary form holds (64 digits).
inline constexpr std::size_t kMaxBcdBytes = 34;

}  // namespace cds::detail
