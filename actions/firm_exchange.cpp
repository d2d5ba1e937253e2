// The firm exchange offered in the final phase of a game against the computer.
#include "actions/player_actions.h"
#include "core/board.h"
#include "core/journal.h"

namespace kap {

// The swap is offered only if all of these hold: each player stands on their own firm, neither
// group is a monopoly, the groups differ with g2 - g1 at most 3 (any negative difference passes),
// the final phase is on, and the computer's cash plus its firm's price minus the human's firm's
// price is not negative.
void PlayerActions::OfferFirmExchange() {
  const Int c1 = state_.Position[1];
  const Int c2 = state_.Position[2];
  const Int g1 = state_.StandGroup[1];
  const Int g2 = state_.StandGroup[2];
  const bool offered = MonopolyOf(state_, g2) == 0 && MonopolyOf(state_, g1) == 0 &&
                       state_.CellState[c1] == 1 && state_.CellState[c2] == 2 && g1 != g2 &&
                       state_.FinalPhase == 1 && g2 - g1 <= 3 &&
                       std::int64_t{state_.Cash[2]} + NominalPrice(c2) - NominalPrice(c1) >= 0;
  if (!offered) return;

  GameStore& store = engine_.Store();
  store.WriteText("Firm1", CellPanelName(c1));
  store.WriteText("Firm2", CellPanelName(c2));
  store.WriteInt("PriceFirm1", NominalPrice(c1));
  store.WriteInt("PriceFirm2", NominalPrice(c2));
  store.WriteInt("exchng", 0);
  engine_.CallModule(ModuleId::SwapDesk, kNoOwner);
  // A zero exchng from SwapDesk means the swap was declined and nothing has changed. Otherwise,
  // the module's cash and capital values are copied in.
  if (store.ReadInt("exchng") == 0) return;

  state_.Cash[1] = store.ReadInt("NAL1");
  state_.Cash[2] = store.ReadInt("NAL2");
  state_.Capital[1] = store.ReadInt("KAP1");
  state_.Capital[2] = store.ReadInt("KAP2");
  // Both cells are freed before either is handed over, so the monopoly check after each gift never
  // sees an old owner.
  for (Int cell : {c1, c2}) {
    state_.CurrentCell = cell;
    state_.CellState[cell] = 0;
    state_.GroupMonopoly[GroupOfCell(cell)] = 0;
    PaintCellFrame(display_, cell, kColourFree);
    SetChargeLabel(display_, cell, NominalPrice(cell));
  }
  const struct {
    Int cell;
    int owner;
    std::int32_t colour;
  } gifts[] = {{c2, 1, kColourLime}, {c1, 2, kColourRed}};
  for (const auto& gift : gifts) {
    state_.CurrentCell = gift.cell;
    state_.CellState[gift.cell] = gift.owner;
    state_.PaintColour = gift.colour;
    CheckMonopolies(state_);
    PaintCellFrame(display_, gift.cell, state_.PaintColour);
    SetChargeLabel(display_, gift.cell, NominalPrice(gift.cell) / 4);
  }
  engine_.Note(1, "обмен фирмами: отдаёт " + JournalCell(c1) + ", получает " + JournalCell(c2));
}

}  // namespace kap
