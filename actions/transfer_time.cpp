// Handing money to the opponent and buying time in the final phase.
#include "actions/player_actions.h"
#include "core/journal.h"
#include "core/sounds.h"

namespace kap {

inline constexpr const char* kRefusalLine =
    "Извини, дружище! Но я больше не возьму от тебя ни копейки! Я очень Тебе благодарен за "
    "помощь, но... Ты должен меня понять - мне очень неудобно!";

// Money is handed over through the PayOver module, which leaves the amount under
// MoneyToCompetitor; the key is zeroed once read. Player 1 is stopped before any click sound when
// payoverToComp exceeds 1000000 and CompLevel is above 1; then only the scrolling panel shows
// kRefusalLine.
void PlayerActions::Transfer(int player) {
  GameStore& store = engine_.Store();
  if (player == 1 && store.ReadInt("payoverToComp") > 1000000 && state_.CompLevel > 1) {
    display_.scrolling_panel.visible = true;
    display_.scrolling_panel.text = kRefusalLine;
    return;
  }
  ActFor(player);
  engine_.Effect(sounds::kClick);
  engine_.CallModule(ModuleId::PayOver, engine_.MainWindow());
  Money amount = store.ReadInt("MoneyToCompetitor");
  store.WriteInt("MoneyToCompetitor", 0);
  // A negative amount would take money from the opponent: nothing moves.
  if (amount < 0) amount = 0;
  engine_.AddMoney(player, -std::int64_t{amount}, -std::int64_t{amount});
  engine_.AddMoney(Opponent(player), amount, amount);
  // A zero amount still calls AddMoney for both players, but writes no journal line.
  if (amount > 0) engine_.Note(player, "переводит сопернику " + JournalAmount(amount));
}

// Buying time adds 10 to FinalMinutes and 600 to the final bar's maximum, for 100000. The image is
// switched off once cash is 99999 or less, matching the panel rule that needs 100000.
void PlayerActions::BuyTime(int player) {
  engine_.Effect(sounds::kClick);
  if (state_.FinalPhase == 0) return;
  engine_.Effect(sounds::kTimeBought);
  display_.final_bar.maximum += 600;
  state_.FinalMinutes += 10;
  engine_.AddMoney(player, -100000, -100000);
  engine_.Note(player, "покупает 10 минут финала за " + JournalAmount(100000));
  if (state_.Cash[player] <= 99999) engine_.SetActionImage(player, Action::BuyTime, false);
}

}  // namespace kap
