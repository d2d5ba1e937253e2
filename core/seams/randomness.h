#pragma once

namespace kap {

// A source of uniform whole numbers. The engine holds two: one for die faces
// and one for every other draw, so a rolling die never eats a scripted draw.
class Randomness {
 public:
  virtual ~Randomness() = default;
  // A uniform whole number from lo to hi inclusive.
  virtual int Uniform(int lo, int hi) = 0;
  // Reseeds from the clock, as the rules do before some draws.
  virtual void Reseed() = 0;
};

}  // namespace kap
