// A small deterministic pseudo-random generator (splitmix64). Its output depends only
// on the seed, never on the standard library in use, so a sample body is the same
// wherever it is built.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>

namespace sample {

class Prng {
 public:
  explicit Prng(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

  // A whole number from lo to hi, both included (lo <= hi).
  long between(long lo, long hi) {
    if (hi < lo) throw std::invalid_argument("Prng::between: empty range");
    const std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
    return lo + static_cast<long>(next() % span);
  }

  // True with the chance perMille / 1000.
  bool chance(int perMille) { return between(0, 999) < perMille; }

  // Cents from lo to hi (amounts with two decimals).
  double money(double lo, double hi) {
    const long a = static_cast<long>(lo * 100.0 + 0.5);
    const long b = static_cast<long>(hi * 100.0 + 0.5);
    return static_cast<double>(between(a, b)) / 100.0;
  }

  // One element of a non-empty list.
  template <typename T>
  const T& pick(std::span<const T> items) {
    if (items.empty()) throw std::invalid_argument("Prng::pick: empty list");
    return items[static_cast<std::size_t>(between(0, static_cast<long>(items.size()) - 1))];
  }

 private:
  std::uint64_t state_;
};

}  // namespace sample
