#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/game_state.h"

namespace kap {

// Visits every whole-number field of the record under its name as written in
// the rules and in scenario scripts: "Cash[1]", "CellState[17]", "FinalPhase".
void ForEachField(GameState& state, const std::function<void(const std::string&, Int&)>& visit);
void ForEachField(const GameState& state,
                  const std::function<void(const std::string&, Int)>& visit);

// The field named `name`, or nullptr when there is no such field.
Int* FindField(GameState& state, std::string_view name);

}  // namespace kap
