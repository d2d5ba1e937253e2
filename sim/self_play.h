#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <vector>

namespace kap::sim {

struct SelfPlayOptions {
  int games = 10;
  std::uint32_t seed = 1;
  std::vector<int> levels = {2};
  std::filesystem::path folder;
  std::filesystem::path shipped_saves;  // the shipped records table
  int max_actions = 20000;              // a game longer than this counts as a hang
};

// Plays whole games of the computer against the scripted person (see
// PersonPolicy), checking the invariants after every handler. Prints the
// figures per level and a signature of the final states; returns 0, or 1 at
// the first invariant violation, run-time error or hang (printed with the
// seed and the move).
int RunSelfPlay(const SelfPlayOptions& options, std::ostream& out);

}  // namespace kap::sim
