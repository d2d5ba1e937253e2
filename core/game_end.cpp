// The end of a game: the final countdown, the final count, the winner and
// the records table.
#include <algorithm>
#include <cstdio>

#include "core/engine.h"
#include "core/journal.h"
#include "core/records.h"
#include "core/sounds.h"
#include "persistence/scrambler.h"
#include "persistence/text_files.h"

namespace kap {

// On each countdown tick the final bar moves one step toward its maximum and the label counts
// down; the final count and the choice of winner happen only once the bar is full.
void Engine::FinalCountdownTick() {
  BarView& bar = display_.final_bar;
  bar.position = std::min(bar.position + 1, bar.maximum);
  // At 01:00 the seconds fall to -1, so they become 59 and the minutes 0, giving 00:59; at 00:00
  // the minutes also fall below 0, so both stay at 00:00.
  if (--state_.FinalSeconds < 0) {
    state_.FinalSeconds = 59;
    if (--state_.FinalMinutes < 0) state_.FinalMinutes = state_.FinalSeconds = 0;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%02d : %02d", state_.FinalMinutes, state_.FinalSeconds);
  display_.countdown_label.text = text;
  // The clock reaching zero ends nothing by itself; only a full bar does.
  if (bar.position < bar.maximum) return;

  display_.countdown_label.visible = false;
  bar.show_percent = true;
  services_.pacing.StopTimer(TimerId::FinalCountdown);
  FinalCount();
  // Capitals are compared after FinalCount has repaid any loans out of them; equal capitals leave
  // winner at 0.
  int winner = 0;
  if (state_.Capital[2] < state_.Capital[1]) winner = 1;
  if (state_.Capital[1] < state_.Capital[2]) winner = 2;
  Note("Время финала вышло");
  if (winner == 0) {
    Note("Капиталы равны: игра продолжается");
    return;  // equal capitals: the game goes on
  }
  state_.WinnerName = display_.players[winner].name;
  state_.Cash[winner] = 0;
  state_.WinnerCapital = std::to_string(state_.Capital[winner]);
  // If another entry replaces the game during this pause, Wait throws HandlerAbandoned and no
  // winner is declared here.
  Wait(3000);
  DeclareWinner();
}

void Engine::Bankruptcy(int loser) {
  const int winner = Opponent(loser);
  Note(loser, "банкрот");
  Voice(loser == 1 ? sounds::kPlayer1LosesVoice : sounds::kPlayer2LosesVoice);
  state_.WinnerName = display_.players[winner].name;
  FinalCount();
  state_.WinnerCapital = std::to_string(state_.Capital[winner]);
  state_.Cash[winner] = 0;
  services_.pacing.StopTimer(TimerId::FinalCountdown);
  DeclareWinner();
}

// When neither player has an active loan, this returns with no panel and no pause. Otherwise each
// active loan is paid back in steps of 1000, each taken from cash, capital and the loan amount,
// and the step count is LoanOwed divided by 1000 through DivRoundHalfEven.
void Engine::FinalCount() {
  if (state_.LoanActive[1] == 0 && state_.LoanActive[2] == 0) return;
  display_.final_count_panel.visible = true;
  for (int p = 1; p <= 2; ++p) {
    if (state_.LoanActive[p] != 1) continue;
    const std::int64_t steps = DivRoundHalfEven(state_.LoanOwed[p], 1000);
    for (std::int64_t i = 0; i < steps; ++i) {
      AddMoney(p, -1000, -1000);
      state_.LoanAmount[p] = WrapMoney(std::int64_t{state_.LoanAmount[p]} - 1000);
      // The 1 ms pause lets the window redraw each step. Like every Wait, it may abandon the
      // repayment part way.
      Wait(1);
    }
    Note(p, "итоговый расчёт: кредит погашен, " + JournalChange(-1000 * steps));
    state_.LoanActive[p] = 0;
  }
  display_.final_count_panel.second_picture = true;
  Wait(5000);
  display_.final_count_panel.visible = false;
  display_.final_count_panel.second_picture = false;
}

void Engine::DeclareWinner() {
  // The running entry moves on to the new generation, so the rest of this method still runs.
  GameReplaced();  // the game is over: handlers waiting in it stop
  GameStore& store = Store();
  store.WriteTimeOfDay("FinishGame", services_.calendar.TimeOfDay());
  display_.player_panel_enabled = true;

  // The records are kept only when the table and the user file can be read;
  // a damaged table is reported and never overwritten.
  try {
    RecordsTable table = LoadRecords(kRecordsFile);
    const auto user_lines = ReadPlainLines(kShowUserFile);
    const Record candidate{state_.WinnerName, state_.WinnerCapital,
                           ShortDateText(services_.calendar.Today()), GameClockText(),
                           user_lines.empty() ? std::string() : user_lines.front()};
    const RecordOutcome outcome = EnterRecord(table, candidate);
    // A result kept by name leaves the file untouched, and any other outcome rewrites it. Only a
    // newly inserted result whose winner is not the computer is sent, and only when SendRec is
    // set.
    if (outcome != RecordOutcome::KeptByName) {
      if (outcome == RecordOutcome::Inserted && state_.WinnerName != kComputerName &&
          store.ReadInt("SendRec") != 0) {
        store.WriteText("NameSend", state_.WinnerName);
        store.WriteText("KapitalSend", state_.WinnerCapital);
        store.WriteText("TimeSend", GameClockText());
        CallModule(ModuleId::ScoreSend, kNoOwner);
      }
      SaveScrambledLines(kRecordsFile, RecordsToLines(table));
    }
  } catch (const RuntimeError& error) {
    Box("Внимание!", std::string(error.what()) + "\nРезультат игры не попал в таблицу рекордов.",
        BoxIcon::Warning);
  }

  Note("Победитель: " + state_.WinnerName + ", капитал " + state_.WinnerCapital);
  display_.winner_panel.animating = true;
  services_.pacing.StopTimer(TimerId::GameClock);
  display_.player_panel_enabled = true;
  display_.winner_panel.name = state_.WinnerName;
  display_.winner_panel.capital = state_.WinnerCapital;
  display_.winner_panel.visible = true;
  display_.buttons.save = display_.buttons.load = false;
  display_.buttons.remove = display_.buttons.finish = false;
  TellObservers([&](GameObserver& o) { o.GameFinished(*this); });
}

void Engine::EndGameByUser() {
  display_.board_animation = false;
  display_.board_animating = false;
  StopRolling(DieId::Player1);
  StopRolling(DieId::Player2);
  display_.buttons.start = true;
  display_.buttons.load = true;
  display_.buttons.save = false;
  display_.intro_panel_visible = true;
  display_.winner_panel.visible = false;
  services_.pacing.StopTimer(TimerId::FinalCountdown);
  display_.countdown_label.visible = false;
  display_.final_bar.visible = false;
  Effect(sounds::kBackToIntro);
  Note("Игра завершена");
  display_.players[1].owed = display_.players[2].owed = "нет";
  // Observers hear of the end before ResetGame prepares the next game.
  TellObservers([&](GameObserver& o) { o.GameFinished(*this); });
  ResetGame();
}

void Engine::UpdateRatingBars() {
  for (int p = 1; p <= 2; ++p) {
    BarView& bar = display_.players[p].rating;
    // The capital is clamped into 0..maximum, so with the default maximum of 100 a capital of 250
    // shows a full bar and a negative one shows an empty bar.
    bar.position = std::clamp(state_.Capital[p], 0, bar.maximum);
    // This only hides the bar: nothing here shows it again when the setting is off.
    if (state_.HideRating == 1) bar.visible = false;
  }
}

}  // namespace kap
