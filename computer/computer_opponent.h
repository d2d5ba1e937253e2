#pragma once

#include "actions/player_actions.h"
#include "core/engine.h"

namespace kap {

// The computer playing player 2: one decision of consequence a turn, carried
// out through exactly the handlers a person would click.
class ComputerOpponent {
 public:
  // Plugs itself into the actions, which run it inside GiveTurn(2).
  ComputerOpponent(Engine& engine, PlayerActions& actions);

  void ComputerTurn();

 private:
  // Step 7 reads the debt from player 2's loan display; with no loan it
  // shows "нет" and the plan has nothing left to repay.
  bool LastRepaymentDue();
  // Holds still before an action, the computer's cell marked, so that a
  // person sees each of its actions happen; the token-speed slider sets how
  // long (a few token steps).
  void PauseBeforeAction();

  Engine& engine_;
  PlayerActions& actions_;
  GameState& state_;
};

}  // namespace kap
