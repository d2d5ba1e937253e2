/*
 * Sets group monopoly flags from cell codes and reads them back behind a group-range guard.
 */
#include "core/game_state.h"

#include "core/board.h"

namespace kap {

void CheckMonopolies(GameState& state) {
  // Only plain ownership codes 2 and 1 count, so a branch anywhere in a group blocks its flag in
  // this pass.
  for (int owner_state : {2, 1}) {
    for (int group = 1; group <= kGroupCount; ++group) {
      bool all = true;
      for (int cell : GroupCells(group)) all = all && state.CellState[cell] == owner_state;
      if (all) state.GroupMonopoly[group] = 1;
    }
  }
}

Int MonopolyOf(const GameState& state, Int group) {
  if (group < 1 || group > kGroupCount) return 0;
  return state.GroupMonopoly[group];
}

}  // namespace kap
