// Which of the active player's actions the panel offers.
#include "actions/player_actions.h"
#include "core/board.h"

namespace kap {

// First all the opponent's images are switched off and all of the active player's switched on; the
// rules below can only switch images off, so an offered action is one that no rule refuses.
void PlayerActions::RefreshActionPanel() {
  const int p = state_.ActivePlayer;
  const int q = Opponent(p);
  for (const auto& spec : kActionImages) {
    engine_.SetActionImage(q, spec.action, false);
    engine_.SetActionImage(p, spec.action, true);
  }
  const Int c = state_.Position[p];
  state_.CurrentCell = c;
  const Money price = NominalPrice(c);
  // On a firm cell the cell's own group decides monopoly selling; on any other cell the group
  // stored in StandGroup for the player is used instead.
  const Int group = IsFirm(c) ? GroupOfCell(c) : state_.StandGroup[p];
  const Int code = state_.CellState[c];
  const Money cash = state_.Cash[p];
  const bool loan = state_.LoanActive[p] != 0;

  // Each rule is read from the values captured above. Example for Shop: with price 3000 the player
  // needs cash of at least 6000, no loan, and fewer than ten shops on the cell.
  const struct {
    Action action;
    bool offered;
  } rules[] = {
      {Action::Buy, code == 0 && price != 0 && cash >= price && state_.BuyLocked[p] == 0},
      {Action::Branch,
       !loan && price / 2.0 < cash && MonopolyOf(state_, state_.StandGroup[p]) == 1 && code == p},
      {Action::Sell, MonopolyOf(state_, state_.StandGroup[p]) != 1 && code == p},
      {Action::SellMonopoly,
       MonopolyOf(state_, group) == 1 && (code == p || code == p + 2 || code == p + 4)},
      {Action::TakeLoan, !loan},
      {Action::Repay, loan},
      {Action::Transfer, cash >= 1},
      {Action::Shop, cash >= std::int64_t{price} * 2 && !loan && state_.ShopCount[c] <= 9 &&
                         ((code == p + 4 && state_.ShopLocked[p] == 0) ||
                          (code == p + 2 && state_.FinalPhase == 1))},
      {Action::BuyTime, state_.FinalPhase == 1 && cash >= 100000},
  };
  for (const auto& rule : rules) {
    if (!rule.offered) engine_.SetActionImage(p, rule.action, false);
  }
}

}  // namespace kap
