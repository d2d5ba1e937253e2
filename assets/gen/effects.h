#pragma once

#include <string>
#include <vector>

#include "assets/gen/wave.h"

namespace kap::assets {

struct Effect {
  std::string file;     // under "sound/"
  std::string purpose;  // for the manifest and test messages
  Samples samples;      // not yet normalised
  double level = 1.0;   // loudness against the others
};

// Every sound effect of the game and the card room, synthesised.
std::vector<Effect> AllEffects();

}  // namespace kap::assets
