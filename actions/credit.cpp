// Taking and repaying loans at the loan desk.
#include <algorithm>
#include <string>
#include "actions/player_actions.h"

#include "core/journal.h"
#include "core/sounds.h"

namespace kap {

namespace {
// A per-player store value name: "proc" and player 2 give "proc2".
std::string StoreName(const char* stem, int player) {
  // Any player number other than 1 gets the suffix "2".
  return std::string(stem) + (player == 1 ? "1" : "2");
}
}  // namespace

// The loan desk is driven through the store: the rate and flags are written, the LoanDesk module
// runs, and "Otkaz" and "kred" are read back. A player refused last time gets the fixed rate 35;
// otherwise the rate is 16 plus a draw from Uniform(0, 14).
void PlayerActions::TakeLoan(int player) {
  ActFor(player);
  engine_.Effect(sounds::kClick);
  if (state_.LoanActive[player] != 0) {
    engine_.Effect(sounds::kRefused);
    return;
  }
  GameStore& store = engine_.Store();
  const std::string refused_mark = StoreName("Otkaz", player);
  if (store.ReadFlag(refused_mark)) {
    state_.LoanRate[player] = 35;
  } else {
    state_.LoanRate[player] = 16 + engine_.Services().draws.Uniform(0, 14);
    // While the computer's loan plan runs, its rate stays below the human's.
    if (player == 2 && state_.ComputerLoanStage != 0 && state_.LoanRate[2] >= state_.LoanRate[1]) {
      // The computer's rate becomes one below the human's, but never under 16. Against a human
      // rate of 20 it gets 19; against 16 it stays at 16.
      state_.LoanRate[2] = std::max(state_.LoanRate[1] - 1, 16);
    }
  }
  store.WriteInt(StoreName("proc", player), state_.LoanRate[player]);
  store.WriteFlag("VozvrKredit", false);
  // A desk that never answers refuses: no earlier loan's answer is replayed.
  store.WriteFlag("Otkaz", true);
  store.WriteInt("kred", 0);
  engine_.CallModule(ModuleId::LoanDesk, engine_.MainWindow());

  if (store.ReadFlag("Otkaz")) {
    engine_.Note(player, "кредит не выдан");
    // The per-player mark makes the next request use rate 35, and a granted loan clears it.
    store.WriteFlag(refused_mark, true);
  } else {
    store.WriteFlag(refused_mark, false);
    state_.LoanAmount[player] = store.ReadInt("kred");
    state_.LoanCell[player] = state_.Position[player];
    state_.LoanLaps[player] = 1;
    state_.LoanActive[player] = 1;
    engine_.SetActionImage(player, Action::TakeLoan, false);
    engine_.SetActionImage(player, Action::Repay, true);
    // LoanDebt is the amount times the rate over 100, computed in 64 bits and passed through
    // WrapMoney. For example, 100000 at 20 gives 20000.
    state_.LoanDebt[player] = WrapMoney(
        DivRoundHalfEven(std::int64_t{state_.LoanAmount[player]} * state_.LoanRate[player], 100));
    engine_.AddMoney(player, state_.LoanAmount[player], state_.LoanAmount[player]);
    engine_.Note(player, "берёт кредит " + JournalAmount(state_.LoanAmount[player]) + " под " +
                             std::to_string(state_.LoanRate[player]) + "%");
    // The panel is refreshed only after the cash has risen and LoanActive is set, so its rules see
    // the new loan.
    RefreshActionPanel();
    // If the human's cash, minus the loan just taken, is still positive and above 150000, and
    // CompLevel is 2, the loan is watched. If the computer has no loan of its own, its loan plan
    // starts at stage 1.
    if (player == 1 && state_.Cash[1] - std::int64_t{state_.LoanAmount[1]} > 0 &&
        state_.Cash[1] > 150000 && state_.CompLevel == 2) {
      state_.LoanWatchPending = 1;
      state_.WatchedLoanAmount = state_.LoanAmount[1];
      if (state_.LoanAmount[2] == 0) state_.ComputerLoanStage = 1;
    }
  }
  // In a game against the computer, its loan attempt always ends with its throw, whether the loan
  // was granted or not. The early return for an existing loan does not reach this line.
  if (player == 2 && state_.VsComputer == 1) engine_.ComputerThrows();
}

// Repayment uses the same LoanDesk module with VozvrKredit set. Laps, principal and owed amount
// are written under per-player names; "CancelKredit", "vozvr" and the owed value are read back.
void PlayerActions::Repay(int player) {
  ActFor(player);
  engine_.Effect(sounds::kClick);
  if (state_.LoanActive[player] != 1) {
    engine_.Effect(sounds::kRefused);
    return;
  }
  GameStore& store = engine_.Store();
  const std::string owed_name = StoreName("ostatok", player);
  const std::string principal_name = StoreName("kred", player);
  store.WriteInt(StoreName("krug", player), state_.LoanLaps[player]);
  store.WriteFlag("VozvrKredit", true);
  store.WriteInt(principal_name, state_.LoanAmount[player]);
  store.WriteInt(owed_name, state_.LoanOwed[player]);
  engine_.CallModule(ModuleId::LoanDesk, engine_.MainWindow());

  if (store.ReadInt("CancelKredit") == 1) {
    store.WriteInt("CancelKredit", 0);
    // Nothing changes; but the computer's turn must still end with its move,
    // or the game would wait for a player nobody plays.
    if (player == 2 && state_.VsComputer == 1) engine_.ComputerThrows();
    return;
  }
  state_.LoanRepayment = store.ReadInt("vozvr");
  state_.EventAmount = store.ReadInt(owed_name);
  // LoanRepaid accumulates the payment just made and is stored back under the player's "vozvr"
  // name before the principal is reduced.
  state_.LoanRepaid[player] =
      WrapMoney(std::int64_t{state_.LoanRepaid[player]} + state_.LoanRepayment);
  store.WriteInt(StoreName("vozvr", player), state_.LoanRepaid[player]);
  state_.LoanAmount[player] =
      WrapMoney(std::int64_t{state_.LoanAmount[player]} - state_.LoanRepayment);
  store.WriteInt(principal_name, state_.LoanAmount[player]);
  store.WriteInt(owed_name, state_.LoanOwed[player]);
  // Without PartCred the payment counts as full: clearing LoanRepaid sends control into the
  // closing branch below.
  if (!store.ReadFlag("PartCred")) state_.LoanRepaid[player] = 0;
  // If more than the principal was paid, the principal is clamped to 0 and the debt becomes owed
  // minus payment: owed 30000 and paid 25000 leave 5000.
  if (state_.LoanAmount[player] < 0) {
    state_.LoanAmount[player] = 0;
    state_.LoanDebt[player] =
        WrapMoney(std::int64_t{state_.LoanOwed[player]} - state_.LoanRepayment);
  }

  // When the loan is closed, all loan fields are zeroed, the two images swap back, and the owed
  // amount read from the store is taken from cash.
  if (state_.LoanRepaid[player] < 1) {
    display_.players[player].owed = "нет";
    state_.LoanAmount[player] = state_.LoanActive[player] = 0;
    state_.LoanOwed[player] = state_.LoanDebt[player] = 0;
    engine_.SetActionImage(player, Action::Repay, false);
    engine_.SetActionImage(player, Action::TakeLoan, true);
    engine_.AddMoney(player, -std::int64_t{state_.EventAmount}, -std::int64_t{state_.EventAmount});
    engine_.Note(player, "погашает кредит: " + JournalAmount(state_.EventAmount));
    state_.EventAmount = 0;
    state_.LoanRepaid[player] = 0;
    // For player 2, a pending watch restarts the computer's loan plan at stage 1; otherwise the
    // plan and the watched amount are reset.
    if (player == 2) {
      if (state_.LoanWatchPending == 1) {
        state_.ComputerLoanStage = 1;
        state_.LoanWatchPending = 0;
      } else {
        state_.WatchedLoanAmount = 0;
        state_.ComputerLoanStage = 0;
      }
      store.WriteInt("kreditakeit", 0);
      store.WriteInt("partofcompkredit", 0);
    }
  } else {
    // A part repayment takes only the amount just paid from cash, and the loan stays active.
    engine_.AddMoney(player, -std::int64_t{state_.LoanRepayment},
                     -std::int64_t{state_.LoanRepayment});
    engine_.Note(player, "возвращает часть кредита: " + JournalAmount(state_.LoanRepayment));
    state_.LoanRepayment = 0;
  }
  if (player == 2 && state_.VsComputer == 1) engine_.ComputerThrows();
}

}  // namespace kap
