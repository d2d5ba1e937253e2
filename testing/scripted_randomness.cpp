/*
 * Scripted draws come first; an out-of-range one is consumed, then throws out_of_range, and an
 * empty queue falls back to the seeded generator.
 */
#include "testing/scripted_randomness.h"

#include <stdexcept>
#include <string>

namespace kap::testing {

int ScriptedRandomness::Uniform(int lo, int hi) {
  if (queue_.empty()) return fallback_.Uniform(lo, hi);
  const int value = queue_.front();
  queue_.pop_front();
  if (value < lo || value > hi) {
    throw std::out_of_range("scripted draw " + std::to_string(value) + " outside " +
                            std::to_string(lo) + ".." + std::to_string(hi));
  }
  return value;
}

}  // namespace kap::testing
