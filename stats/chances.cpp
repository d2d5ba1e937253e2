/*
 * Finds the hand-overs where player 1's chance of winning moved most. Each point after the first
 * is paired with its change from the point before, then sorted stably by size.
 */
#include "stats/chances.h"

#include <algorithm>
#include <cmath>

namespace kap::stats {

std::vector<ChancePoint> TurningPoints(const std::vector<ChancePoint>& chances, std::size_t count) {
  std::vector<std::pair<double, ChancePoint>> moves;
  for (std::size_t i = 1; i < chances.size(); ++i) {
    moves.emplace_back(std::fabs(chances[i].player1 - chances[i - 1].player1), chances[i]);
  }
  std::stable_sort(moves.begin(), moves.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<ChancePoint> points;
  for (const auto& [size, point] : moves) {
    // The sort is descending, so the first zero move means every later move is zero too.
    if (points.size() == count || size == 0) break;
    points.push_back(point);
  }
  return points;
}

}  // namespace kap::stats
