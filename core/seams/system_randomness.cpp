/*
 * Draws uniform whole numbers from a Mersenne twister by rejection, and reseeds the clock-driven
 * source from a clock reading folded to 32 bits.
 */
#include "core/seams/system_randomness.h"

#include <chrono>
#include <stdexcept>

namespace kap {

int SeededRandomness::Uniform(int lo, int hi) {
  if (hi < lo) throw std::invalid_argument("empty range");
  // The difference is taken in 64 bits, so lo = INT_MIN and hi = INT_MAX gives span 2^32 without
  // overflow.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
  // Rejection keeps every value equally likely.
  const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
  std::uint64_t draw = 0;
  do {
    draw = engine_();
  } while (draw >= limit);
  return static_cast<int>(lo + static_cast<std::int64_t>(draw % span));
}

namespace {
std::uint32_t ClockSeed() {
  const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  // Folds the high half of the tick count onto the low half, so both halves affect the 32-bit
  // seed.
  return static_cast<std::uint32_t>(now ^ (now >> 32));
}
}  // namespace

ClockSeededRandomness::ClockSeededRandomness() : SeededRandomness(ClockSeed()) {}

void ClockSeededRandomness::Reseed() {
  Seed(ClockSeed());
}

}  // namespace kap
