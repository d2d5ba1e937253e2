#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "stats/chances.h"

namespace kap::sim {

class HeadlessGame;
class PersonPolicy;

struct PlayoutOptions {
  int playouts = 32;       // games per position
  std::uint32_t seed = 1;  // playout i of a position is seeded from seed and i
  int level = 2;           // the computer's level for player 2
  int max_actions = 4000;  // the person's clicks before a playout counts as undecided
};

// Plays positions out headless: each position (a saved game's lines at a
// hand-over) is loaded into one headless engine many times and played to
// its end, the computer's rules for player 2 and the self-play person's for
// player 1. The engine and its folder are made once and reused, since a
// new store costs more than a playout. The folder is the working folder
// while this lives.
class Playouts {
 public:
  Playouts(const std::filesystem::path& folder, const std::filesystem::path& shipped_saves,
           PlayoutOptions options);
  ~Playouts();
  Playouts(const Playouts&) = delete;
  Playouts& operator=(const Playouts&) = delete;

  // The chances from one position. Throws RuntimeError when the lines are
  // not a game that can be loaded.
  stats::ChancePoint Estimate(const std::vector<std::string>& position, int turn);
  // One playout: 1 or 2 for the winner, 0 when undecided.
  int PlayOnce(std::uint32_t seed);
  // Makes `position` the one PlayOnce starts from.
  void SetPosition(const std::vector<std::string>& position);
  // Virtual time played by all playouts so far (the timers' work grows with it).
  std::int64_t VirtualMsPlayed() const { return virtual_ms_; }

 private:
  PlayoutOptions options_;
  std::unique_ptr<HeadlessGame> game_;
  std::unique_ptr<PersonPolicy> person_;
  std::int64_t virtual_ms_ = 0;
};

}  // namespace kap::sim
