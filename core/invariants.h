#pragma once

#include <string>
#include <vector>

#include "core/game_state.h"

namespace kap {

// Checks the record's invariants; returns one line per violation (empty when
// the record is sound). Run after every operation by tests and self-play.
std::vector<std::string> CheckInvariants(const GameState& state);

}  // namespace kap
