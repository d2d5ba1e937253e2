/*
 * Builds PlayerActions over the engine's state and display, registers it as the engine's turn
 * hooks, and routes each action-image click to its handler. Click sets no state itself; handlers
 * that call ActFor record and publish the active player first. Once the handler returns, the
 * observer is told, whether or not the action was refused.
 */
#include "actions/player_actions.h"

namespace kap {

PlayerActions::PlayerActions(Engine& engine)
    : engine_(engine), state_(engine.State()), display_(engine.Display()) {
  engine_.SetHooks(this);
}

void PlayerActions::ActFor(int player) {
  state_.ActivePlayer = player;
  engine_.PublishActivePlayer();
}

void PlayerActions::ComputerTurn() {
  // Without a plugged-in computer turn, this hook does nothing.
  if (computer_turn_) computer_turn_();
}

void PlayerActions::Click(int player, Action action) {
  switch (action) {
    case Action::Throw:
      Throw(player);
      break;
    case Action::Buy:
      Buy(player);
      break;
    case Action::Branch:
      BuildBranch(player);
      break;
    case Action::Sell:
      SellFirm(player);
      break;
    case Action::SellMonopoly:
      SellMonopoly(player);
      break;
    case Action::TakeLoan:
      TakeLoan(player);
      break;
    case Action::Repay:
      Repay(player);
      break;
    case Action::Transfer:
      Transfer(player);
      break;
    case Action::Shop:
      OpenShop(player);
      break;
    case Action::BuyTime:
      BuyTime(player);
      break;
  }
  // The observer is called after every handler, including refused or declined ones.
  if (observer_) observer_(player, action);
}

}  // namespace kap
