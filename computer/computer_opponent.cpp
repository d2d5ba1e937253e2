/*
 * Plays player 2's turn. ComputerTurn is registered with PlayerActions at construction. It checks
 * a fixed series of rules against GameState, runs the first one that matches through one
 * PlayerActions click handler and returns. When no rule matches, it ends by throwing the die
 * through the engine. A loan plan carries over between turns in ComputerLoanStage: 1 leads to 2, 2
 * leads to 3 or 4, 3 leads to 4, and 4 leads back to 0. Store values for that plan are written
 * just before the handler is clicked. Every action is preceded by a pause that marks the
 * computer's cell, and a scoped guard clears that mark when the turn returns.
 */
#include "computer/computer_opponent.h"

#include "core/board.h"
#include "persistence/text_numbers.h"

namespace kap {

// The registered lambda captures this, so the actions keep a pointer to this object. state_ is
// bound once to the engine's state.
ComputerOpponent::ComputerOpponent(Engine& engine, PlayerActions& actions)
    : engine_(engine), actions_(actions), state_(engine.State()) {
  actions_.SetComputerTurn([this] { ComputerTurn(); });
}

// Any state it cannot read as a loan ends the plan: a loan flag of 0 or display text that is not a
// whole number. In that case it resets the stage and the store value and answers false.
bool ComputerOpponent::LastRepaymentDue() {
  const std::string& shown = engine_.Display().players[2].owed;
  if (state_.LoanActive[2] == 0 || !IsWholeNumber(shown)) {
    // No loan left to repay: the plan is over.
    state_.ComputerLoanStage = 0;
    state_.LoanWatchPending = 0;
    engine_.Store().WriteInt("partofcompkredit", 0);
    return false;
  }
  const double owed = ParseWholeNumber(shown);
  // For example, an owed amount of 120000 needs at least 160000 in cash.
  return state_.Cash[2] >= owed / 2 + 100000;
}

namespace {
// How many token steps long the pause before each action is.
constexpr int kPauseSteps = 4;

// The computer's cell stays marked while its action runs, and no longer.
class ActingCellMark {
 public:
  explicit ActingCellMark(DisplayModel& display) : display_(display) {}
  // Runs on every return path of ComputerTurn, including after ComputerThrows, so the mark is
  // cleared whichever rule fired.
  ~ActingCellMark() { display_.acting_cell = 0; }
  ActingCellMark(const ActingCellMark&) = delete;
  ActingCellMark& operator=(const ActingCellMark&) = delete;

 private:
  DisplayModel& display_;
};
}  // namespace

void ComputerOpponent::PauseBeforeAction() {
  engine_.Display().acting_cell = state_.Position[2];
  // For example, a step delay of 50 gives a wait of 200.
  engine_.Wait(kPauseSteps * state_.StepDelay);
}

void ComputerOpponent::ComputerTurn() {
  GameStore& store = engine_.Store();
  const Int c = state_.Position[2];
  const Money price = NominalPrice(c);
  const ActingCellMark mark(engine_.Display());
  engine_.Wait(1000);

  if (state_.CompLevel == 3 && state_.Capital[2] < state_.Capital[1] && state_.Cash[2] > 100000 &&
      state_.FinalMinutes == 0 && state_.FinalPhase == 1) {
    // No pause here: the countdown is in its last minute and must not run
    // out while the computer holds still. The turn goes on with its pauses.
    actions_.RxSpeedButton22Click();  // ten more minutes
  }

  // The first rule to fire wins. Setting ComputerEmergencyLoan to 1 keeps this rule from firing
  // again while the flag stays 1. Stage 2 hands the loan to the repayment rules below.
  if (state_.Cash[2] < 75000 && state_.CompLevel == 3 && state_.LoanActive[2] == 0 &&
      state_.ComputerEmergencyLoan == 0) {
    store.WriteFlag("CompCredit", true);
    state_.ComputerLoanStage = 2;
    state_.ComputerEmergencyLoan = 1;
    store.WriteFlag("kreditakeit", true);
    store.WriteInt("sumtakeit", 500);
    PauseBeforeAction();
    actions_.RxSpeedButton10Click();
    return;
  }

  if (state_.ComputerLoanStage == 1 && state_.LoanActive[2] == 0 &&
      state_.Cash[2] < state_.Cash[1]) {
    store.WriteFlag("CompCredit", true);
    state_.ComputerLoanStage = 2;
    store.WriteFlag("kreditakeit", true);
    // For example, a cash gap of 180000 between the players writes 180.
    store.WriteInt("sumtakeit", static_cast<std::int32_t>(DivRoundHalfEven(
                                    std::int64_t{state_.Cash[1]} - state_.Cash[2], 1000)));
    PauseBeforeAction();
    actions_.RxSpeedButton10Click();
    return;
  }

  // At stage 2, a part repayment leaves the stage at 3 when 1 to 149999 is still owed and at 4
  // when nothing is. Any larger remainder keeps stage 2 for a later turn.
  if (state_.ComputerLoanStage == 2 && state_.LoanLaps[2] >= 2 &&
      state_.Cash[2] >= std::int64_t{state_.LoanAmount[2]} + 75000) {
    store.WriteInt("partofcompkredit", 1);
    PauseBeforeAction();
    actions_.RxSpeedButton11Click();
    const Money left = state_.LoanAmount[2];
    if (left >= 1 && left <= 149999) {
      state_.ComputerLoanStage = 3;
    } else if (left <= 0) {
      state_.ComputerLoanStage = 4;
    }
    return;
  }

  if (state_.ComputerLoanStage == 3 &&
      state_.Cash[2] >= std::int64_t{state_.LoanAmount[2]} + 75000) {
    store.WriteInt("partofcompkredit", 2);
    PauseBeforeAction();
    actions_.RxSpeedButton11Click();
    state_.ComputerLoanStage = 4;
    return;
  }

  if (state_.ComputerLoanStage == 4 && LastRepaymentDue()) {
    store.WriteInt("partofcompkredit", 3);
    PauseBeforeAction();
    actions_.RxSpeedButton11Click();
    state_.ComputerLoanStage = 0;
    state_.LoanWatchPending = 0;
    store.WriteInt("partofcompkredit", 0);
    return;
  }

  const bool no_loan = state_.LoanActive[2] == 0;
  const std::int64_t shop_cost = std::int64_t{price} * 2;
  // The cash must exceed twice the price plus 50000. For a price of 30000 that means more than
  // 110000.
  if (state_.CellState[c] == 4 && state_.Cash[2] > shop_cost + 50000 && no_loan &&
      state_.FinalPhase == 1) {
    PauseBeforeAction();
    actions_.RxSpeedButton13Click();
    return;
  }
  if (state_.CellState[c] == 6 && state_.Cash[2] > shop_cost + 50000 && no_loan &&
      state_.ShopCount[c] < 10 && state_.ShopLocked[2] == 0) {
    PauseBeforeAction();
    actions_.RxSpeedButton13Click();
    return;
  }

  if (state_.LoanActive[2] == 1 && std::int64_t{state_.Cash[2]} - state_.LoanOwed[2] > 75000 &&
      state_.ComputerLoanStage == 0) {
    store.WriteFlag("CompCredit", false);
    PauseBeforeAction();
    actions_.RxSpeedButton11Click();
    return;
  }

  if (state_.Cash[2] < 0 && no_loan && state_.DebtTurns[2] == 4) {
    store.WriteFlag("CompCredit", true);
    PauseBeforeAction();
    actions_.RxSpeedButton10Click();
    return;
  }

  // At level 3, firms below cell 30 are left unbought until the human passes start, unless the
  // game was loaded.
  const bool restraint =
      state_.CompLevel == 3 && c < 30 && state_.HumanPassedStart == 0 && state_.GameWasLoaded == 0;
  // A price of 20000 with 50000 in cash leaves 30000, which is enough to buy. The else branch is
  // tried only when this outer test fails. When the test passes but the cell is no firm or money
  // is short with a loan, the turn falls through to the throw.
  if (!restraint && state_.CellState[c] == 0 && std::int64_t{state_.Cash[2]} - price > 27000 &&
      state_.BuyLocked[2] == 0) {
    const bool short_with_loan =
        state_.LoanActive[2] == 1 && std::int64_t{state_.Cash[2]} - price < 50000;
    if (!short_with_loan && IsFirm(c)) {
      PauseBeforeAction();
      actions_.RxSpeedButton16Click();
      return;
    }
  } else if (MonopolyOf(state_, state_.StandGroup[2]) == 1 && state_.CellState[c] == 2 && no_loan &&
             state_.Cash[2] - price / 2.0 > 27000) {
    PauseBeforeAction();
    actions_.RxSpeedButton15Click();
    return;
  }
  // No rule matched, so the turn ends with the throw.
  engine_.ComputerThrows();
}

}  // namespace kap
