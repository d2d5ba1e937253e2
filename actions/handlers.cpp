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
  if (computer_turn_) computer_turn_();
}

void PlayerActions::Click(int player, Action action) {
  switch (action) {
    case Action::Throw:
      return Throw(player);
    case Action::Buy:
      return Buy(player);
    case Action::Branch:
      return BuildBranch(player);
    case Action::Sell:
      return SellFirm(player);
    case Action::SellMonopoly:
      return SellMonopoly(player);
    case Action::TakeLoan:
      return TakeLoan(player);
    case Action::Repay:
      return Repay(player);
    case Action::Transfer:
      return Transfer(player);
    case Action::Shop:
      return OpenShop(player);
    case Action::BuyTime:
      return BuyTime(player);
  }
}

}  // namespace kap
