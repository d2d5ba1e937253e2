// Selling the firm under the token, or its whole group once it is a monopoly.
#include "actions/player_actions.h"
#include "core/board.h"
#include "core/journal.h"
#include "core/sounds.h"

namespace kap {

// A single firm is sold back at its nominal price. A firm in a monopoly group is refused before
// the click sound plays. With AutoSale on, the sale stops after the journal note, without setting
// the buy lock or ending the turn.
void PlayerActions::SellFirm(int player) {
  ActFor(player);
  if (MonopolyOf(state_, state_.StandGroup[player]) == 1) {
    engine_.Effect(sounds::kRefused);  // a monopoly leaves only as a whole
    return;
  }
  engine_.Effect(sounds::kClick);
  const Int cell = state_.Position[player];
  if (state_.CellState[cell] != player) {
    engine_.Effect(sounds::kRefused);
    return;
  }
  const Money price = NominalPrice(cell);
  engine_.Effect(sounds::kSold);
  state_.FirmsBought -= 1;
  engine_.AddMoney(player, price, -std::int64_t{price});
  state_.CurrentCell = cell;
  state_.CellState[cell] = 0;
  state_.PaintColour = kColourFree;
  state_.GroupMonopoly[GroupOfCell(cell)] = 0;
  PaintCellFrame(display_, cell, state_.PaintColour);
  // The label returns to the full price, as shown on a free cell.
  SetChargeLabel(display_, cell, price);
  engine_.Note(player, "продаёт " + JournalCell(cell) + " за " + JournalAmount(price));
  if (state_.AutoSale == 1) return;
  state_.BuyLocked[player] = 1;
  engine_.EndTurn(player, TurnEnd::SellFirm);
}

// The cell may hold any of the three ownership states accepted here: the plain owner code, or the
// codes StateFor gives for 2 and 3.
void PlayerActions::SellMonopoly(int player) {
  state_.CurrentCell = state_.Position[player];
  const Int code = state_.CellState[state_.Position[player]];
  const bool owns = code == player || code == StateFor(player, 2) || code == StateFor(player, 3);
  // Only a firm can be owned, so the group is always the one under the token.
  if (!owns || MonopolyOf(state_, GroupOfCell(state_.CurrentCell)) != 1) {
    engine_.Effect(sounds::kRefused);
    return;
  }
  const auto cells = GroupCells(GroupOfCell(state_.CurrentCell));
  // LiquidateGroup finds the group through CurrentCell, which is set at the top of this method.
  const Money proceeds = LiquidateGroup();
  engine_.AddMoney(player, proceeds, -std::int64_t{proceeds});
  engine_.Note(player, "продаёт монополию " + JournalCell(cells[0]) + ", " + JournalCell(cells[1]) +
                           ", " + JournalCell(cells[2]) + " за " + JournalAmount(proceeds));
  state_.BuyLocked[player] = 1;
  if (state_.AutoSale != 1) engine_.EndTurn(player, TurnEnd::SellMonopoly);
}

// Frees every cell of the CurrentCell's group, removing branches and shops, and returns the larger
// of two totals: the shown charges or the nominal prices. Labels of 2000, 2000 and 4000 against
// prices of 3000, 3000 and 4000 pay 10000. Outside the final phase, FirmsBought drops by 3.
Money PlayerActions::LiquidateGroup() {
  const Int group = GroupOfCell(state_.CurrentCell);
  const auto cells = GroupCells(group);
  if (state_.FinalPhase != 1) state_.FirmsBought -= 3;
  std::int64_t shown = 0;
  std::int64_t nominal = 0;
  // Both sums are taken before the loop below resets the labels to nominal prices. Summing
  // afterwards would always give the nominal total.
  for (int cell : cells) shown += ChargeLabelNumber(display_, cell);
  for (int cell : cells) nominal += NominalPrice(cell);
  for (int cell : cells) {
    state_.CellState[cell] = 0;
    state_.ShopCount[cell] = 0;
    PaintCellFrame(display_, cell, kColourFree);
    SetChargeLabel(display_, cell, NominalPrice(cell));
    ShowBranchMark(display_, cell, false);
    SetShopBar(display_, cell, 0);
  }
  state_.GroupMonopoly[group] = 0;
  engine_.Effect(sounds::kSold);
  return WrapMoney(shown >= nominal ? shown : nominal);
}

}  // namespace kap
