#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>

namespace kap::sim {

// Plays a scenario script and writes the game's statistics as JSON.
int PlayScriptWithStats(const std::filesystem::path& script, const std::filesystem::path& folder,
                        const std::filesystem::path& stats_file, std::ostream& out);

struct StatsGameOptions {
  std::uint32_t seed = 1;
  int level = 2;
  int playouts = 32;  // per hand-over; 0 for none
  std::filesystem::path folder;
  std::filesystem::path stats_file;
};
// Plays one self-play game, plays every hand-over out for the chances, and
// writes the statistics as JSON.
int SelfPlayWithStats(const StatsGameOptions& options, std::ostream& out);

// Each computer level against the self-play person, `games` games each:
// the computer's win rate with its 95% interval (Wilson's).
int RunLadder(int games, std::uint32_t seed, const std::filesystem::path& folder,
              std::ostream& out);

}  // namespace kap::sim
