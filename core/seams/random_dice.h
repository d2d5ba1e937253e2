#pragma once

#include "core/seams/dice.h"
#include "core/seams/randomness.h"

namespace kap {

// Dice of the game: faces drawn from a uniform source; a stopped die keeps its face.
class RandomDice : public DiceSource {
 public:
  explicit RandomDice(Randomness& source) : source_(source) {}
  int Draw(DieId) override { return source_.Uniform(1, 6); }
  int Settle(DieId, int shown) override { return shown; }

 private:
  Randomness& source_;
};

}  // namespace kap
