#pragma once

#include <cstdint>
#include <random>

#include "core/seams/randomness.h"

namespace kap {

// Uniform whole numbers from a 32-bit Mersenne twister. The mapping onto a
// range is our own (not the library's distribution), so a seed gives the same
// numbers with every standard library.
class SeededRandomness : public Randomness {
 public:
  explicit SeededRandomness(std::uint32_t seed) : engine_(seed) {}
  int Uniform(int lo, int hi) override;
  void Reseed() override {}  // a seeded source stays reproducible
  void Seed(std::uint32_t seed) { engine_.seed(seed); }

 private:
  std::mt19937 engine_;
};

// The game's source: reseeding takes the clock, as the rules ask.
class ClockSeededRandomness : public SeededRandomness {
 public:
  ClockSeededRandomness();
  void Reseed() override;
};

}  // namespace kap
