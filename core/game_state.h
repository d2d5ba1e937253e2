#pragma once

#include <cstdint>
#include <string>

#include "core/indexed.h"
#include "core/money.h"

namespace kap {

using Int = std::int32_t;

// The one record of the running game. Every field is a plain value; truth
// values are 0 or 1. Field names follow the rules' own names.
struct GameState {
  // Board
  PerCell<Int> CellState{};  // 0 free, 1/2 owned, 3/4 with a branch, 5/6 with shops
  PerCell<Int> ShopCount{};
  PerGroup<Int> GroupMonopoly{};
  Int FirmsBought = 0;

  // Players
  PerPlayer<Int> Position{};
  PerPlayer<Money> Cash{};
  PerPlayer<Money> Capital{};
  PerPlayer<Int> Guards{};
  PerPlayer<Int> PoliceHold{};
  PerPlayer<Int> StandGroup{};  // 0 until the token first stops on a firm
  PerPlayer<Int> DebtTurns{};
  PerPlayer<Int> BuyLocked{};
  PerPlayer<Int> ShopLocked{};

  // Loans
  PerPlayer<Int> LoanActive{};
  PerPlayer<Money> LoanAmount{};
  PerPlayer<Int> LoanRate{};
  PerPlayer<Int> LoanCell{};
  PerPlayer<Int> LoanLaps{};
  PerPlayer<Money> LoanDebt{};
  PerPlayer<Money> LoanOwed{};
  PerPlayer<Money> LoanRepaid{};
  Money LoanRepayment = 0;
  PerPlayer<Int> SkipLoanLap{};

  // Turn and phase
  Int ActivePlayer = 0;
  Int VsComputer = 0;
  Int FinalPhase = 0;
  Int FinalPhaseLatch = 0;
  Int FinalMinutes = 0;
  Int FinalSeconds = 0;
  Int ClockHours = 0;
  Int ClockMinutes = 0;
  Int ClockSeconds = 0;
  Int GameWasLoaded = 0;
  Int HumanPassedStart = 0;
  Int ComputerEmergencyLoan = 0;

  // The computer's watch over the human's loans
  Int ComputerLoanStage = 0;
  Money WatchedLoanAmount = 0;
  Int LoanWatchPending = 0;

  // Scratch values carried between the steps of one operation
  Int CurrentCell = 0;
  Money PendingCash = 0;
  Money PendingCapital = 0;
  Money EventAmount = 0;
  Int NewShopCount = 0;
  Int PaintColour = 0;
  Money CasinoStake = 0;
  Int AutoSale = 0;
  Money SurpriseAmount = 0;
  Money RacketDemand = 0;

  // Copied from the settings
  Int Variant = 0;
  Int CompLevel = 0;
  Int SoundOff = 0;
  Int KeepSpeed = 0;
  Int HideRating = 0;
  Int StepDelay = 0;
  Int RecordMark = 0;

  // The end of a game
  std::string WinnerName;
  std::string WinnerCapital;

  bool operator==(const GameState&) const = default;
};

// Owner of a cell by its state code: 0, 1 (odd codes) or 2 (even codes).
constexpr Int Owner(Int state) {
  return state == 0 ? 0 : (state % 2 != 0 ? 1 : 2);
}
// Level by state code: 0 free, 1 owned, 2 with a branch, 3 with shops.
constexpr Int Level(Int state) {
  return (state + 1) / 2;
}
// The state code of a player's firm at a level.
constexpr Int StateFor(Int player, Int level) {
  return player == 1 ? 2 * level - 1 : 2 * level;
}
constexpr Int Opponent(Int player) {
  return 3 - player;
}

// Marks every group whose three firms one player holds in plain ownership.
// Never clears a flag.
void CheckMonopolies(GameState& state);

// The monopoly flag of a group as the rules read it; "no group" reads 0.
Int MonopolyOf(const GameState& state, Int group);

}  // namespace kap
