// A throw of a player's own die and the token's walk round the board.
#include "core/board.h"
#include "core/engine.h"
#include "core/journal.h"
#include "core/sounds.h"

namespace kap {

namespace {
DieId DieOf(int player) {
  return player == 1 ? DieId::Player1 : DieId::Player2;
}
}  // namespace

// Clears the buy and shop locks for the new throw. For the computer it returns once the die rolls,
// and ComputerThrows finishes the throw. For a person it waits 1.5 s and moves the token itself.
void Engine::ThrowDie(int player) {
  state_.BuyLocked[player] = 0;
  state_.ShopLocked[player] = 0;
  Effect(sounds::kClick);
  display_.players[player].die.visible = true;
  StartRolling(DieOf(player));
  DisableAllActions();
  if (player == 2 && state_.VsComputer == 1) return;  // the computer moves on itself
  Wait(1500);
  Effect(sounds::kClick);
  MoveToken(player);
}

void Engine::StopDie(int player) {
  StopRolling(DieOf(player));
}

// Drives player 2's whole throw: start, wait, stop, then MoveToken, which stops the die once more
// before reading its face.
void Engine::ComputerThrows() {
  ThrowDie(2);  // returns at once for the computer
  Wait(1500);
  StopDie(2);
  Effect(sounds::kClick);
  Wait(100);
  MoveToken(2);
}

void Engine::StepToken(int player, int dx, int dy) {
  Point& token = display_.players[player].token;
  token.x += dx;
  token.y += dy;
}

// Walks the token one cell per die face and applies START bonuses and loan laps on each cell
// passed. It then logs the walk and hands over to ResolveLanding.
void Engine::MoveToken(int player) {
  ++moves_made_;
  state_.ActivePlayer = player;
  PublishActivePlayer();
  StopDie(player);
  Wait(1300);
  const int steps = display_.players[player].die.face;
  std::int64_t start_bonus = 0;
  int laps_counted = 0;
  for (int i = 0; i < steps; ++i) {
    Effect(player == 1 ? sounds::kStep1 : sounds::kStep2);
    const Int next = state_.Position[player] + 1;
    state_.Position[player] = next;
    // The direction follows the cell: below 15 right, 15..22 down, 23..35 left, and from 36 up,
    // each step 72 units.
    if (next < 15) {
      StepToken(player, 72, 0);
    } else if (next <= 22) {
      StepToken(player, 0, 72);
    } else if (next <= 35) {
      StepToken(player, -72, 0);
    } else {
      StepToken(player, 0, -72);
    }
    // The step into 43 is drawn upward first, and then the position wraps to 1.
    if (state_.Position[player] == 43) state_.Position[player] = 1;

    if (state_.Position[player] == kStartCell) {
      // In the final phase only player 2 keeps this 25000, and both players get the 100000 added
      // below.
      if (player == 2 || state_.FinalPhase == 0) {
        AddMoney(player, 25000, 25000);
        start_bonus += 25000;
      }
    }
    if (player == 1 && state_.VsComputer == 1 && state_.CompLevel == 3 &&
        state_.Position[1] == kStartCell && state_.HumanPassedStart == 0) {
      state_.HumanPassedStart = 1;
    }
    // Each arrival at the loan cell charges a lap of interest. A pending skip is consumed instead.
    if (state_.LoanActive[player] == 1 && state_.Position[player] == state_.LoanCell[player]) {
      if (state_.SkipLoanLap[player] == 0) {
        // Example: with debt 100000, amount 100000 and rate 15, the new debt is (10000000 +
        // 1500000) / 100 = 115000.
        state_.LoanLaps[player] += 1;
        // The nearest whole number to debt + amount x rate / 100.
        state_.LoanDebt[player] = WrapMoney(
            DivRoundHalfEven(std::int64_t{state_.LoanDebt[player]} * 100 +
                                 std::int64_t{state_.LoanAmount[player]} * state_.LoanRate[player],
                             100));
        ++laps_counted;
      } else {
        state_.SkipLoanLap[player] = 0;
      }
    }
    if (state_.Position[player] == kStartCell && state_.FinalPhase == 1) {
      AddMoney(player, 100000, 100000);
      start_bonus += 100000;
    }
    Wait(state_.StepDelay);
  }
  state_.CurrentCell = state_.Position[player];
  ShowStandingCell(player);
  Note(player, "выпало " + std::to_string(steps) + ", фишка на " + JournalCell(state_.CurrentCell));
  // Bonuses are summed over the walk, so the journal gets a single START line.
  if (start_bonus != 0) Note(player, "проход через СТАРТ " + JournalChange(start_bonus));
  if (laps_counted != 0) {
    Note(player, "кредит: пройден круг, долг " + JournalAmount(state_.LoanDebt[player]));
  }
  ResolveLanding(player);
}

}  // namespace kap
