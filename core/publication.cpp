// The two 100 ms publications that keep the store's mirrors of the game
// current for the modules, and the owed amounts the rules read. Both run
// in one tick (from the first new-game preparation they always fall due
// together), and the tick's writes go to the store in one transaction.

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "bridge/store_tick.h"
#include "core/engine.h"
#include "persistence/text_numbers.h"

namespace kap {

template <class Inputs, class Visit>
bool Engine::VisitTickInputs(Inputs& in, Visit visit) const {
  for (int p = 1; p <= 2; ++p) {
    const int i = p - 1;
    if (!(visit(in.cash[i], state_.Cash[p]) && visit(in.capital[i], state_.Capital[p]) &&
          visit(in.loan_active[i], state_.LoanActive[p]) &&
          visit(in.loan_amount[i], state_.LoanAmount[p]) &&
          visit(in.loan_debt[i], state_.LoanDebt[p]) &&
          visit(in.loan_owed[i], state_.LoanOwed[p]) &&
          visit(in.owed_text[i], display_.players[p].owed) &&
          visit(in.rating[i], display_.players[p].rating))) {
      return false;
    }
  }
  return visit(in.shown, shown_figures_) && visit(in.game_info, game_info_published_) &&
         visit(in.active_player, state_.ActivePlayer) && visit(in.vs_computer, state_.VsComputer) &&
         visit(in.comp_level, state_.CompLevel) && visit(in.hide_rating, state_.HideRating) &&
         visit(in.speed_slider, display_.speed_slider) &&
         visit(in.window_left, display_.window.left) && visit(in.window_top, display_.window.top);
}

void Engine::ReadTickInputs(TickInputs& in) const {
  // The owed labels are short: copying them allocates nothing.
  VisitTickInputs(in, [](auto& kept, const auto& now) {
    kept = now;
    return true;
  });
}

bool Engine::TickInputsAre(const TickInputs& in) const {
  // Field by field, without a copy: this runs ten times a second.
  return VisitTickInputs(in, [](const auto& kept, const auto& now) { return kept == now; });
}

void Engine::PublicationTick() {
  // A tick that left the game as it found it does the same again while
  // nothing changes. The store is asked too: another program, or another
  // accessor here, may have written one of the tick's values meanwhile.
  if (last_tick_quiet_ && TickInputsAre(last_tick_inputs_) &&
      Store().HoldsAll(std::span(last_tick_writes_.values.data(), last_tick_writes_.size))) {
    return;
  }
  last_tick_quiet_ = false;  // until this tick has worked
  ReadTickInputs(tick_inputs_);
  TickWrites writes;
  PublishFigures(writes);
  if (game_info_published_) PublishGameInfo(writes);
  PublishTick(Store(), std::span(writes.values.data(), writes.size));
  // Some values follow others a tick late (the owed label, then the amount
  // read from it): only a tick that changed nothing is quiet.
  last_tick_quiet_ = TickInputsAre(tick_inputs_);
  std::swap(last_tick_inputs_, tick_inputs_);
  last_tick_writes_ = writes;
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
