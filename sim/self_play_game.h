#pragma once

#include <cstdint>
#include <string>

#include "sim/self_play.h"

namespace kap::sim {

// What one self-play game leaves behind, small enough to pass between processes.
struct GameResult {
  int level = 0;
  int index = 0;
  enum class End { Countdown, Bankruptcy, Undecided } end = End::Undecided;
  int winner = 0;  // 1 the person, 2 the computer, 0 none
  std::int64_t moves = 0;
  double minutes = 0;
  std::string fingerprint;  // hash of the final state, hex
  std::string failure;      // empty when the game ran clean

  std::string Encode() const;
  static bool Decode(const std::string& line, GameResult& result);
};

// Plays game `index` of `level` in a fresh folder of its own.
GameResult PlayGame(const SelfPlayOptions& options, int level, int index);

// FNV-1a, the self-play signature's hash.
class Signature {
 public:
  void Add(std::string_view text);
  void Add(std::int64_t value) { Add(std::to_string(value) + ";"); }
  std::string Hex() const;

 private:
  std::uint64_t hash_ = 14695981039346656037ull;
};

}  // namespace kap::sim
