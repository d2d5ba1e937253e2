// The two 100 ms publications that keep the store's mirrors of the game
// current for the modules, and the owed amounts the rules read. Both run
// in one tick (from the first new-game preparation they always fall due
// together), and the tick's writes go to the store in one transaction.

#include <span>
#include <string>
#include <string_view>

#include "bridge/store_tick.h"
#include "core/engine.h"
#include "persistence/text_numbers.h"

namespace kap {

void Engine::PublicationTick() {
  TickWrites writes;
  PublishFigures(writes);
  if (game_info_published_) PublishGameInfo(writes);
  PublishTick(Store(), std::span(writes.values.data(), writes.size));
}

namespace {

const std::string kNoLoan = "нет";

}  // namespace

void Engine::PublishFigures(TickWrites& writes) {
  for (int p = 1; p <= 2; ++p) {
    if (state_.LoanActive[p] == 0 && display_.players[p].owed != kNoLoan) {
      display_.players[p].owed = kNoLoan;
    }
  }
  const std::string& owed2 = display_.players[2].owed;
  const std::int32_t owed_shown =
      state_.LoanActive[2] == 0 || owed2 == kNoLoan ? 0 : ParseWholeNumber(owed2);
  ShowFigures();
  writes.Add("SpeedMov", display_.speed_slider);
  writes.Add("Kredit", state_.LoanAmount[2]);
  writes.Add("KreditDolg", owed_shown);
  writes.Add("NAL1", state_.Cash[1]);
  writes.Add("NAL2", state_.Cash[2]);
  writes.Add("KAP1", state_.Capital[1]);
  writes.Add("KAP2", state_.Capital[2]);
  for (int p = 1; p <= 2; ++p) {
    if (state_.LoanActive[p] == 1) {
      state_.LoanOwed[p] = WrapMoney(std::int64_t{state_.LoanAmount[p]} + state_.LoanDebt[p]);
      SetNumberText(display_.players[p].owed, state_.LoanOwed[p]);
    }
  }
}

void Engine::PublishGameInfo(TickWrites& writes) {
  UpdateRatingBars();
  const bool computer_loan = state_.LoanActive[2] == 1 && state_.VsComputer == 1;
  // Step 5, hiding the rating bars when "Rating" is set, is already done by
  // UpdateRatingBars in step 1.
  const bool no_submission = state_.VsComputer == 1 && state_.CompLevel == 1;
  writes.Add("CompKredit", computer_loan ? 1 : 0);
  writes.Add("ScreenLeftPos", display_.window.left);
  writes.Add("ScreenTopPos", display_.window.top);
  writes.Add("Gamer", state_.ActivePlayer);
  writes.Add("SendRec", no_submission ? 0 : 1);
}

}  // namespace kap
