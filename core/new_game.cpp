// Starting a game and putting everything back to the start of one.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>

#include "core/board.h"
#include "core/engine.h"
#include "core/records.h"
#include "persistence/settings.h"
#include "persistence/text_numbers.h"

namespace kap {

void Engine::StartNewGame() {
  GameStore& store = Store();
  state_.CompLevel = ReloadCompLevel(store);
  state_.LoanActive[1] = state_.LoanActive[2] = 0;
  state_.VsComputer = 0;
  store.WriteFlag("Computer", false);

  CallModule(ModuleId::NewGameBox, main_window_);

  store.WriteTimeOfDay("StartGame", services_.calendar.TimeOfDay());
  state_.VsComputer = store.ReadFlag("Computer") ? 1 : 0;
  // Names come from a module: control characters (a line break would forge
  // lines in the records and saved games) stop at this boundary.
  display_.players[1].name = WithoutControlCharacters(store.ReadText("Mon1"));
  display_.players[2].name = WithoutControlCharacters(store.ReadText("Mon2"));
  store.WriteFlag("SendRec", true);

  display_.buttons.start = false;
  display_.speed_panel_enabled = true;
  display_.switches_panel_enabled = true;
  display_.player_panel_enabled = true;
  display_.buttons.remove = true;

  ResetGame();

  state_.ClockHours = state_.ClockMinutes = state_.ClockSeconds = 0;
  display_.clock_label = {true, GameClockText()};
  display_.analog_clock_visible = false;
  services_.pacing.StartTimer(TimerId::GameClock, 1000);

  state_.ActivePlayer = Store().ReadInt("Dice") != 0 ? 2 : 1;
  journal_.Clear();
  Note("Новая игра: " + display_.players[1].name + " против " + display_.players[2].name);
  Note("Первым ходит " + display_.players[state_.ActivePlayer].name);

  Hooks().RefreshActionPanel();
  display_.intro_panel_visible = false;
  display_.buttons.save = true;
  display_.buttons.load = false;
  if (state_.VsComputer == 1) display_.players[2].die.enabled = false;
  display_.buttons.finish = true;

  TellObservers([&](GameObserver& o) { o.GameStarted(*this); });
  GiveTurn(state_.ActivePlayer);
}

std::string WithoutControlCharacters(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) clean.push_back(c);
  }
  return clean;
}

void Engine::ReadRecordMark() {
  const auto table = LoadRecords(kRecordsFile);
  state_.RecordMark = ParseWholeNumber(table[0].capital);
}

void Engine::ResetGame() {
  GameReplaced();
  // The game key opened afresh for the new game, on the engine's one accessor
  // (handlers up the stack may hold it across their waits).
  if (store_) store_->ReopenGameStore(true);
  GameStore& store = Store();

  // A missing or damaged records table is reported and the game still
  // starts; the file itself is left as it is.
  try {
    ReadRecordMark();
  } catch (const RuntimeError& error) {
    Box("Внимание!", std::string(error.what()) + "\nРекорды в этой игре не сохранятся.",
        BoxIcon::Warning);
    state_.RecordMark = 0;
  }
  // One above the best result, inside the bar's range even for a table whose
  // best is the largest or a negative number.
  const std::int64_t maximum = std::int64_t{state_.RecordMark} + 1;
  for (int p = 1; p <= 2; ++p) {
    display_.players[p].rating.maximum =
        static_cast<int>(std::clamp<std::int64_t>(maximum, 1, INT32_MAX));
  }
  const StoreBatch batch(store);  // no waits from here on

  for (int p = 1; p <= 2; ++p) {
    display_.players[p].token = TokenPlace(p, 1);
    state_.Position[p] = 1;
    state_.Cash[p] = kStartCash;
    state_.Capital[p] = 0;
    state_.PoliceHold[p] = 0;
    state_.LoanAmount[p] = state_.LoanLaps[p] = state_.LoanRate[p] = 0;
    state_.LoanActive[p] = state_.LoanCell[p] = state_.LoanRepaid[p] = 0;
    state_.BuyLocked[p] = 0;
    state_.SkipLoanLap[p] = 0;
    state_.Guards[p] = 0;
  }
  state_.FirmsBought = 0;
  state_.FinalPhaseLatch = state_.FinalPhase = 0;
  state_.LoanRepayment = 0;
  state_.HumanPassedStart = state_.ComputerEmergencyLoan = state_.GameWasLoaded = 0;
  state_.AutoSale = 0;
  state_.ComputerLoanStage = state_.WatchedLoanAmount = state_.LoanWatchPending = 0;
  state_.StepDelay = display_.speed_slider;

  for (int p = 1; p <= 2; ++p) {
    display_.players[p].cell_name = std::string(CellPanelName(1));
    display_.players[p].die.visible = false;  // no throw yet in this game
  }
  display_.acting_cell = 0;
  ShowFigures();
  display_.buttons.finish = false;
  display_.clock_label.visible = false;
  display_.analog_clock_visible = true;
  services_.pacing.StopTimer(TimerId::GameClock);

  for (const char* name :
       {"Polic1", "Polic2", "SafPutOut1", "SafPutOut2", "Saf1", "Saf2", "CompKredit", "Protection",
        "StavIgrok1", "StavIgrok2", "WinIgrok1", "WinIgrok2"}) {
    store.WriteInt(name, 0);
  }
  for (const char* name : {"Otkaz1", "Otkaz2", "PartCred"}) store.WriteFlag(name, false);
  for (const char* name :
       {"multi", "ostatok1", "ostatok2", "vozvr1", "vozvr2", "vozvr", "kred1", "kred2", "kred"}) {
    store.WriteInt(name, 0);
  }
  store.WriteInt("NAL1", state_.Cash[1]);
  store.WriteInt("NAL2", state_.Cash[2]);
  store.WriteInt("KAP1", state_.Capital[1]);
  store.WriteInt("KAP2", state_.Capital[2]);
  store.WriteText("Name1", display_.players[1].name);
  store.WriteText("Name2", display_.players[2].name);
  for (const char* name :
       {"kreditakeit", "partofcompkredit", "UpdateNow", "CancelKredit", "payoverToComp"}) {
    store.WriteInt(name, 0);
  }
  if (!store.HasValue("UpdatePeriod")) store.WriteText("UpdatePeriod", "everytime");
  if (!store.HasValue("exchng")) store.WriteInt("exchng", 0);
  game_info_published_ = true;

  std::error_code ec;
  if (!std::filesystem::exists(kSaveListFile, ec)) display_.buttons.load = false;

  if (state_.KeepSpeed == 1) SetSpeedSlider(store.ReadInt("SpeedMov"));

  display_.final_bar.visible = false;
  display_.final_bar.position = 0;
  display_.final_bar.show_percent = false;
  if (state_.HideRating == 1) {
    display_.players[1].rating.visible = display_.players[2].rating.visible = false;
  }

  for (int c = 1; c <= kCellCount; ++c) {
    state_.CellState[c] = 0;
    state_.ShopCount[c] = 0;
  }
  for (int g = 0; g <= kGroupCount; ++g) state_.GroupMonopoly[g] = 0;
  for (int c : FirmCells()) {
    PaintCellFrame(display_, c, kColourFree);
    ShowBranchMark(display_, c, false);
    SetShopBar(display_, c, 0);
    SetChargeLabel(display_, c, NominalPrice(c));
  }

  display_.board_animating = false;  // stopped without touching the switch
  display_.buttons.save = false;
  display_.winner_panel.visible = false;

  if (display_.players[2].name != kComputerName) store.WriteFlag("SendRec", false);
}

}  // namespace kap
