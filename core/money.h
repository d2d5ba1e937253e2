#pragma once

#include <cstdint>

namespace kap {

// Signed 32-bit whole units; cash may be negative.
using Money = std::int32_t;

inline constexpr Money kStartCash = 250000;

// numerator / denominator rounded to the nearest whole number, a half going
// to the even neighbour: the one rounding rule of every money division.
// The denominator must be positive.
constexpr std::int64_t DivRoundHalfEven(std::int64_t numerator, std::int64_t denominator) {
  std::int64_t quotient = numerator / denominator;
  std::int64_t remainder = numerator % denominator;
  if (remainder < 0) {  // floor division
    remainder += denominator;
    quotient -= 1;
  }
  const std::int64_t twice = 2 * remainder;
  if (twice > denominator || (twice == denominator && (quotient % 2 != 0))) quotient += 1;
  return quotient;
}

// Money arithmetic that wraps like the original 32-bit integers instead of
// overflowing into undefined behaviour.
constexpr Money WrapMoney(std::int64_t value) {
  return static_cast<Money>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

}  // namespace kap
