#pragma once

#include <string>
#include <vector>

#include "core/display_model.h"
#include "core/game_state.h"

namespace kap {

// Checks the record's invariants; returns one line per violation (empty when
// the record is sound). Run after every operation by tests and self-play.
std::vector<std::string> CheckInvariants(const GameState& state);
// The record's invariants and those that tie the display to it: what the
// window draws (tokens, frames, branch marks, shop bars, charge labels) must
// say what the record says. Holds whenever no handler is running.
std::vector<std::string> CheckInvariants(const GameState& state, const DisplayModel& display);

}  // namespace kap
