#pragma once

#include <cstdint>
#include <deque>

#include "core/seams/dice.h"
#include "core/seams/system_randomness.h"

namespace kap::testing {

// Dice for headless runs: faces come from a seeded generator of their own;
// a die with a queued face settles on it when it stops.
class ScriptedDice : public DiceSource {
 public:
  explicit ScriptedDice(std::uint32_t seed = 7) : faces_(seed) {}
  int Draw(DieId) override { return faces_.Uniform(1, 6); }
  int Settle(DieId die, int shown) override;

  void QueueFace(DieId die, int face) { queued_[static_cast<int>(die)].push_back(face); }
  void Seed(std::uint32_t seed) { faces_.Seed(seed); }

 private:
  SeededRandomness faces_;
  std::deque<int> queued_[kDieCount];
};

}  // namespace kap::testing
