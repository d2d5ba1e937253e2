// The two 100 ms publications that keep the store's mirrors of the game
// current for the modules, and the owed amounts the rules read. Both run
// in one tick (from the first new-game preparation they always fall due
// together), and the tick's writes go to the store in one transaction.

#include "bridge/store_tick.h"
#include "core/engine.h"
#include "persistence/text_numbers.h"

namespace kap {

void Engine::PublicationTick() {
  // Ten ticks a second for the whole run: the list is reused.
  static thread_local TickWrites writes;
  writes.clear();
  PublishFigures(writes);
  if (game_info_published_) PublishGameInfo(writes);
  PublishTick(Store(), writes);
}

void Engine::PublishFigures(TickWrites& writes) {
  for (int p = 1; p <= 2; ++p) {
    if (state_.LoanActive[p] == 0) display_.players[p].owed = "нет";
  }
  const std::string& owed2 = display_.players[2].owed;
  const std::int32_t owed_shown =
      state_.LoanActive[2] == 0 || owed2 == "нет" ? 0 : ParseWholeNumber(owed2);
  ShowFigures();
  writes.insert(writes.end(), {{"SpeedMov", display_.speed_slider},
                               {"Kredit", state_.LoanAmount[2]},
                               {"KreditDolg", owed_shown},
                               {"NAL1", state_.Cash[1]},
                               {"NAL2", state_.Cash[2]},
                               {"KAP1", state_.Capital[1]},
                               {"KAP2", state_.Capital[2]}});
  for (int p = 1; p <= 2; ++p) {
    if (state_.LoanActive[p] == 1) {
      state_.LoanOwed[p] = WrapMoney(std::int64_t{state_.LoanAmount[p]} + state_.LoanDebt[p]);
      const std::string owed = std::to_string(state_.LoanOwed[p]);
      if (display_.players[p].owed != owed) display_.players[p].owed = owed;
    }
  }
}

void Engine::PublishGameInfo(TickWrites& writes) {
  UpdateRatingBars();
  const bool computer_loan = state_.LoanActive[2] == 1 && state_.VsComputer == 1;
  // Step 5, hiding the rating bars when "Rating" is set, is already done by
  // UpdateRatingBars in step 1.
  const bool no_submission = state_.VsComputer == 1 && state_.CompLevel == 1;
  writes.insert(writes.end(), {{"CompKredit", computer_loan ? 1 : 0},
                               {"ScreenLeftPos", display_.window.left},
                               {"ScreenTopPos", display_.window.top},
                               {"Gamer", state_.ActivePlayer},
                               {"SendRec", no_submission ? 0 : 1}});
}

}  // namespace kap
