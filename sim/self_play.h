#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <vector>

namespace kap::sim {

struct SelfPlayOptions {
  int games = 10;  // per level
  std::uint32_t seed = 1;
  std::vector<int> levels = {2};
  std::filesystem::path folder;
  std::filesystem::path shipped_saves;  // the shipped records table
  int max_actions = 20000;              // a game longer than this counts as a hang
  int jobs = 1;                         // worker processes
  // The run's folder is throwaway: its store is kept to this process and
  // nothing is flushed to disk (the game's own files are written the same way).
  bool throwaway_folder = true;
  // Where games are played when not in `folder`: a folder in memory (set by
  // RunSelfPlay when /dev/shm can be used).
  std::filesystem::path scratch;
};

// Plays whole games of the computer against the scripted person (see
// PersonPolicy), checking the invariants after every handler. Every game
// starts afresh in a folder of its own from the run's seed, its level and its
// number, so one game can be replayed alone and the figures and the signature
// do not depend on the number of worker processes. Prints the figures per
// level and a signature of the final states; returns 0, or 1 at the first
// invariant violation, run-time error or hang (printed with the seed and the
// move).
int RunSelfPlay(const SelfPlayOptions& options, std::ostream& out);

}  // namespace kap::sim
