#pragma once

#include <cstddef>
#include <vector>

namespace kap::stats {

// Each player's chance to win from one hand-over, as a share of playouts.
struct ChancePoint {
  int turn = 0;
  int playouts = 0;
  double player1 = 0;  // 0..1
  double player2 = 0;  // 0..1; the rest ended undecided
};

// How the chances are made, in one sentence, for the window and the JSON.
inline constexpr const char* kChanceMethod =
    "Шанс на победу — доля выигрышей в партиях, доигранных без показа с позиции "
    "каждой передачи хода: второй игрок ходит по правилам компьютера, первый — по "
    "правилам тренировочного игрока, случайные числа заданы, поэтому цифры повторяются.";

}  // namespace kap::stats

namespace kap::stats {

// The hand-overs where player 1's chance moved most from the one before,
// largest move first (the earlier among equals), at most `count`.
std::vector<ChancePoint> TurningPoints(const std::vector<ChancePoint>& chances,
                                       std::size_t count = 3);

}  // namespace kap::stats
