#pragma once

#include <ostream>
#include <vector>

#include "stats/chances.h"
#include "stats/game_stats.h"

namespace kap::stats {

// The statistics of one game as one JSON document: per-turn figures, the
// capital changes (all, and each player's three largest), the luck, the
// winner and the chances to win (empty when none were played out).
void WriteStatsJson(const GameStats& stats, const std::vector<ChancePoint>& chances,
                    std::ostream& out);

}  // namespace kap::stats
