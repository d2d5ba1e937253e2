#pragma once

#include <cstdint>
#include <deque>

#include "core/seams/system_randomness.h"

namespace kap::testing {

// Returns queued values first, in call order; then draws from a seeded
// generator. A queued value outside the asked range is a script error.
class ScriptedRandomness : public Randomness {
 public:
  explicit ScriptedRandomness(std::uint32_t seed = 1) : fallback_(seed) {}
  int Uniform(int lo, int hi) override;
  void Reseed() override {}  // scripted draws stay as scripted

  void Queue(int value) { queue_.push_back(value); }
  void Seed(std::uint32_t seed) { fallback_.Seed(seed); }

 private:
  std::deque<int> queue_;
  SeededRandomness fallback_;
};

}  // namespace kap::testing
