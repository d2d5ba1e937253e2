// Buying the firm under the token, building a branch on it, opening shops.
#include "actions/player_actions.h"
#include "core/board.h"
#include "core/journal.h"
#include "core/sounds.h"

namespace kap {

// Buying needs all four conditions: a cell state of 0, a nonzero price, cash of at least the
// price, and no buy lock. On refusal only sounds play, and the final phase is started.
void PlayerActions::Buy(int player) {
  ActFor(player);
  engine_.Effect(sounds::kClick);
  const Int cell = state_.Position[player];
  const Money price = NominalPrice(cell);
  const bool allowed = state_.CellState[cell] == 0 && price != 0 && state_.Cash[player] >= price &&
                       state_.BuyLocked[player] == 0;
  if (!allowed) {
    engine_.Effect(sounds::kRefused);
    engine_.StartFinalPhase();
    return;
  }
  engine_.Effect(sounds::kBought);
  state_.FirmsBought += 1;
  engine_.AddMoney(player, -std::int64_t{price}, price);
  state_.CurrentCell = cell;
  // The cell state becomes the owner's number, 1 or 2, which is the value that SellFirm and the
  // panel's Sell rule compare with the player.
  state_.CellState[cell] = player;
  state_.PaintColour = player == 1 ? kColourLime : kColourRed;
  // The monopoly check runs only after the new owner is written, so buying the last free firm of a
  // group can complete a monopoly.
  CheckMonopolies(state_);
  PaintCellFrame(display_, cell, state_.PaintColour);
  // The shown charge is a quarter of the price, so a price of 4000 shows 1000.
  SetChargeLabel(display_, cell, price / 4);
  engine_.Note(player, "покупает " + JournalCell(cell) + " за " + JournalAmount(price));
  engine_.EndTurn(player, TurnEnd::Buy);
  // Only after the hand-over has returned (the computer's whole turn runs
  // inside it).
  engine_.StartFinalPhase();
}

// A branch needs the player's own firm in a monopoly group. An active loan or too little cash
// returns silently, while a failed monopoly or ownership check plays the refusal sound. The cost
// is half the price as computed by DivRoundHalfEven, and the shown charge doubles.
void PlayerActions::BuildBranch(int player) {
  ActFor(player);
  const Int cell = state_.Position[player];
  const Money price = NominalPrice(cell);
  if (state_.LoanActive[player] == 1) return;
  // Dividing by 2.0 keeps half of an odd price exact: with a price of 5001 the limit is 2500.5, so
  // cash of 2500 returns here.
  if (price / 2.0 > state_.Cash[player]) return;
  if (!(MonopolyOf(state_, state_.StandGroup[player]) == 1 && state_.CellState[cell] == player)) {
    engine_.Effect(sounds::kRefused);
    return;
  }
  engine_.Effect(sounds::kClick);
  state_.CurrentCell = cell;
  ShowBranchMark(display_, cell, true);
  engine_.Effect(sounds::kBranch);
  // The label's current number is doubled, so a charge of 1000 becomes 2000. It is widened to 64
  // bits before the multiplication.
  SetChargeLabel(display_, cell, std::int64_t{ChargeLabelNumber(display_, cell)} * 2);
  const Money cost = static_cast<Money>(DivRoundHalfEven(price, 2));
  engine_.AddMoney(player, -std::int64_t{cost}, -std::int64_t{cost});
  // This is the branch state that OpenShop's final-phase path looks for before it promotes the
  // cell to the shop state.
  state_.CellState[cell] = StateFor(player, 2);
  engine_.Note(player, "строит филиал на " + JournalCell(cell) + " за " + JournalAmount(cost));
  engine_.EndTurn(player, TurnEnd::Branch);
}

// ShopLocked is set before the cash, loan and count check, so an attempt refused by that check
// still leaves the player locked for shops.
void PlayerActions::OpenShop(int player) {
  ActFor(player);
  engine_.Effect(sounds::kClick);
  const Int cell = state_.Position[player];
  const Money price = NominalPrice(cell);
  if (state_.CellState[cell] == StateFor(player, 3) && state_.ShopLocked[player] == 0) {
    // go on
  } else if (state_.CellState[cell] == StateFor(player, 2) && state_.FinalPhase == 1) {
    state_.CellState[cell] = StateFor(player, 3);  // stays so even when refused below
  } else {
    engine_.Effect(sounds::kRefused);
    engine_.StartFinalPhase();
    return;
  }
  state_.ShopLocked[player] = 1;
  const std::int64_t cost = std::int64_t{price} * 2;
  if (state_.Cash[player] >= cost && state_.LoanActive[player] == 0 &&
      state_.ShopCount[cell] < 10) {
    state_.CurrentCell = cell;
    // The display's shop bar is the counter: it is raised by one and read back. The cell's shop
    // count and charge follow from it; for example, a price of 3000 with two shops gives a charge
    // of 6000.
    SetShopBar(display_, cell, display_.cells[cell].shop_bar + 1);
    state_.NewShopCount = display_.cells[cell].shop_bar;
    SetChargeLabel(display_, cell, std::int64_t{price} * state_.NewShopCount);
    engine_.Effect(sounds::kBought);
    engine_.AddMoney(player, -cost, cost);
    state_.ShopCount[cell] = state_.NewShopCount;
    engine_.Note(player, "открывает магазин на " + JournalCell(cell) + " за " +
                             JournalAmount(cost) +
                             " (магазинов: " + std::to_string(state_.NewShopCount) + ")");
    engine_.EndTurn(player, TurnEnd::Shop);
  } else {
    engine_.Effect(sounds::kRefused);
  }
  // This runs on every path past the state check, whether or not a shop was opened, and after
  // EndTurn when one was.
  engine_.StartFinalPhase();
}

}  // namespace kap
