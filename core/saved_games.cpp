// Saving the running game into a slot, loading one back, deleting one.
#include <algorithm>
#include <filesystem>

#include "core/board.h"
#include "core/engine.h"
#include "core/invariants.h"
#include "core/sounds.h"
#include "persistence/scrambler.h"
#include "persistence/slot_file.h"
#include "persistence/text_files.h"

namespace kap {

namespace {

constexpr const char* kNoFreeSlot =
    "К сожалению, у Вас больше нет свободных ячеек для сохранения игр. Как вариант: удалите любую "
    "ненужную Вам игру, а на ее место сохраните новую. Если такой вариант Вас не устраивает, то "
    "желаю Удачи доиграть текущую игру до конца!";
constexpr const char* kNoSavedGame = "У Вас нет ни одной сохраненной игры";
constexpr const char* kNothingToDelete = "У Вас нет ни одной сохраненной игры для удаления";

// Store values the slot file keeps, in the order of their lines.
constexpr const char* kMoney[] = {"NAL1", "KAP1", "NAL2", "KAP2"};
constexpr const char* kMoneyAgain[] = {"NAL1", "NAL2", "KAP1", "KAP2"};
constexpr const char* kStrongbox[] = {"SafPutOut1", "SafPutOut2", "Saf1", "Saf2"};
constexpr const char* kCasino[] = {"StavIgrok1", "StavIgrok2", "WinIgrok1", "WinIgrok2", "Gamer"};

bool SaveListExists() {
  std::error_code ec;
  return std::filesystem::exists(kSaveListFile, ec);
}

}  // namespace

void Engine::SpeedButton3Click() {
  if (SaveListExists() && CountPlainLines(kSaveListFile) >= 3) {
    Box("Внимание!", kNoFreeSlot, BoxIcon::Warning);
    return;
  }
  // Taken before the dialog: the game may end or be replaced while it is
  // open, and a name the dialog put in the list must then still get its
  // file, with the game as it was when the person asked to save it.
  SlotFile slot_file = CurrentSavedGame();
  bool replaced = false;
  try {
    CallModule(ModuleId::SlotWriter, main_window_);
    display_.buttons.load = false;
    Wait(100);
    slot_file = CurrentSavedGame();  // the same game: as it is now
  } catch (const HandlerAbandoned&) {
    replaced = true;
  }
  const std::string name = Store().ReadText("SaveGame");
  if (name.empty()) return;  // the dialog was cancelled: nothing to save
  // The name comes from outside: it must stay a plain file name in "saves/".
  if (const auto problem = SlotNameProblem(name)) {
    if (replaced) throw HandlerAbandoned{};
    Box("Внимание!", "Игра не сохранена: " + *problem + " (\"" + name + "\").", BoxIcon::Warning);
    return;
  }
  SaveScrambledLines(std::filesystem::path(kSavesFolder) / (name + ".sav"), slot_file.Lines());
  if (replaced) throw HandlerAbandoned{};
  Effect(sounds::kSaved);
  display_.notice.text = "Игра сохранена: «" + name + "»";
  ++display_.notice.serial;
}

SlotFile Engine::CurrentSavedGame() {
  GameStore& store = Store();
  SlotFile slot_file;
  for (int p = 1; p <= 2; ++p) {
    const PlayerView& view = display_.players[p];
    slot_file.SetText(slot::kNames + p - 1, view.name);
    slot_file.SetText(slot::kCellNames + p - 1, view.cell_name);
    slot_file.SetText(slot::kCashLabels + p - 1, view.cash);
    slot_file.SetText(slot::kCapitalLabels + p - 1, view.capital);
    slot_file.SetNumber(slot::kTokens + 2 * (p - 1), view.token.x);
    slot_file.SetNumber(slot::kTokens + 2 * (p - 1) + 1, view.token.y);
    slot_file.SetNumber(slot::kPositions + p - 1, state_.Position[p]);
    slot_file.SetNumber(slot::kPoliceHold + p - 1, state_.PoliceHold[p]);
    const int loan = p == 1 ? slot::kLoan1 : slot::kLoan2;
    slot_file.SetNumber(loan, state_.LoanAmount[p]);
    slot_file.SetNumber(loan + 1, state_.LoanLaps[p]);
    slot_file.SetNumber(loan + 2, state_.LoanRate[p]);
    slot_file.SetNumber(loan + 3, state_.LoanActive[p]);
    slot_file.SetNumber(loan + 4, state_.LoanCell[p]);
    slot_file.SetNumber(slot::kDebtTurns + p - 1, state_.DebtTurns[p]);
    slot_file.SetNumber(slot::kSkipLoanLap + p - 1, state_.SkipLoanLap[p]);
    slot_file.SetNumber(slot::kGuards + p - 1, state_.Guards[p]);
    slot_file.SetNumber(slot::kLoanRepaid + p - 1, state_.LoanRepaid[p]);
    slot_file.SetNumber(slot::kLoanDebt + p - 1, state_.LoanDebt[p]);
  }
  slot_file.SetNumber(slot::kFirmsBought, state_.FirmsBought);
  slot_file.SetNumber(slot::kFinalPhaseLatch, state_.FinalPhaseLatch);
  for (int i = 0; i < 4; ++i) {
    slot_file.SetNumber(slot::kMoney + i, store.ReadInt(kMoney[i]));
    slot_file.SetNumber(slot::kMoneyAgain + i, store.ReadInt(kMoneyAgain[i]));
    slot_file.SetNumber(slot::kStrongbox + i, store.ReadInt(kStrongbox[i]));
  }
  for (int i = 0; i < 4; ++i)
    slot_file.SetNumber(slot::kCasinoTotals + i, store.ReadInt(kCasino[i]));
  // Until the first publication tick of a game the store names no player.
  slot_file.SetNumber(slot::kGamer,
                      store.HasValue("Gamer") ? store.ReadInt("Gamer") : state_.ActivePlayer);
  for (int cell = 1; cell <= kCellCount; ++cell) {
    slot_file.SetNumber(slot::kCellStates + cell - 1, state_.CellState[cell]);
    slot_file.SetNumber(slot::kShopCounts + cell - 1, state_.ShopCount[cell]);
  }
  for (int group = 1; group <= kGroupCount; ++group) {
    slot_file.SetNumber(slot::kMonopolies + group - 1, state_.GroupMonopoly[group]);
  }
  for (int i = 0; i < kFirmCount; ++i) {
    const CellView& cell = display_.cells[FirmCells()[i]];
    slot_file.SetText(slot::kChargeLabels + i, cell.charge_label);
    slot_file.SetNumber(slot::kShopBars + i, cell.shop_bar);
  }
  slot_file.SetNumber(slot::kFinalBarPosition, display_.final_bar.position);
  slot_file.SetNumber(slot::kFinalBarMaximum, display_.final_bar.maximum);
  slot_file.SetNumber(slot::kFinalPhase, state_.FinalPhase);
  slot_file.SetNumber(slot::kFinalMinutes, state_.FinalMinutes);
  slot_file.SetNumber(slot::kFinalSeconds, state_.FinalSeconds);
  slot_file.SetNumber(slot::kVsComputer, state_.VsComputer);
  slot_file.SetNumber(slot::kClock, state_.ClockHours);
  slot_file.SetNumber(slot::kClock + 1, state_.ClockMinutes);
  slot_file.SetNumber(slot::kClock + 2, state_.ClockSeconds);
  return slot_file;
}

void Engine::SpeedButton4Click() {
  GameStore& store = Store();
  store.WriteText("LoadDel", "load");
  if (SaveListExists() && CountPlainLines(kSaveListFile) == 0) {
    Box("Внимание!", kNoSavedGame, BoxIcon::Warning);
    return;
  }
  CallModule(ModuleId::SlotPicker, main_window_);
  if (store.ReadText("LoadGame").empty()) return;  // the dialog was cancelled
  RestoreSavedGame();
  journal_.Clear();
  Note("Загружена игра «" + store.ReadText("LoadGame") + "»");
  ContinueLoadedGame();
}

void Engine::ContinueLoadedGame() {
  GameStore& store = Store();
  store.WriteFlag("Computer", state_.VsComputer == 1);
  display_.buttons.remove = true;
  state_.ActivePlayer = 1;
  display_.winner_panel.visible = false;
  display_.winner_panel.animating = false;
  display_.intro_panel_visible = false;
  Effect(sounds::kBackToIntro);
  display_.buttons.finish = true;
  display_.buttons.start = false;
  display_.player_panel_enabled = true;
  display_.speed_panel_enabled = true;
  display_.switches_panel_enabled = true;
  display_.players[1].die.visible = display_.players[2].die.visible = false;
  store.WriteFlag("SendRec", false);
  state_.GameWasLoaded = 1;
  state_.CurrentCell = state_.Position[1];
  if (IsFirm(state_.CurrentCell)) state_.StandGroup[1] = GroupOfCell(state_.CurrentCell);
  display_.buttons.save = true;
  display_.buttons.load = false;
  display_.clock_label.visible = true;
  display_.clock_label.text = GameClockText();
  display_.analog_clock_visible = false;
  services_.pacing.StartTimer(TimerId::GameClock, 1000);
  store.WriteText("Name1", display_.players[1].name);
  store.WriteText("Name2", display_.players[2].name);
  if (store.ReadInt("Gamer") == 0) store.WriteInt("Gamer", 1);
  TellObservers([&](GameObserver& o) { o.GameStarted(*this); });
  GiveTurn(store.ReadInt("Gamer") == 1 ? 1 : 2);
}

void Engine::RestoreSavedGame() {
  GameStore& store = Store();
  const std::string name = store.ReadText("LoadGame");
  if (const auto problem = SlotNameProblem(name)) {
    throw RuntimeError("Игра не загружена: " + *problem + " (\"" + name + "\").");
  }
  RestoreSavedGame(std::filesystem::path(kSavesFolder) / name);
}

void Engine::RestoreSavedGame(const std::filesystem::path& file) {
  GameStore& store = Store();
  // The whole file is read and checked before anything of the running game
  // changes, so a damaged file leaves the board as it was.
  const SlotFile slot_file = SlotFile::FromLines(LoadScrambledLines(file), file, IsFirm);
  // Built aside from the running game and checked whole before it is used.
  GameState next = state_;
  DisplayModel shown = display_;
  std::vector<std::pair<const char*, std::int32_t>> writes;
  bool countdown = false;

  for (int p = 1; p <= 2; ++p) {
    PlayerView& view = shown.players[p];
    view.name = slot_file.Text(slot::kNames + p - 1);
    view.cell_name = slot_file.Text(slot::kCellNames + p - 1);
    view.cash = slot_file.Text(slot::kCashLabels + p - 1);
    view.capital = slot_file.Text(slot::kCapitalLabels + p - 1);
    view.token = {slot_file.Number(slot::kTokens + 2 * (p - 1)),
                  slot_file.Number(slot::kTokens + 2 * (p - 1) + 1)};
    next.Position[p] = slot_file.Number(slot::kPositions + p - 1);
    next.PoliceHold[p] = slot_file.Number(slot::kPoliceHold + p - 1);
    const int loan = p == 1 ? slot::kLoan1 : slot::kLoan2;
    next.LoanAmount[p] = slot_file.Number(loan);
    next.LoanLaps[p] = slot_file.Number(loan + 1);
    next.LoanRate[p] = slot_file.Number(loan + 2);
    next.LoanActive[p] = slot_file.Number(loan + 3);
    next.LoanCell[p] = slot_file.Number(loan + 4);
    next.DebtTurns[p] = slot_file.Number(slot::kDebtTurns + p - 1);
  }
  next.FirmsBought = slot_file.Number(slot::kFirmsBought);
  next.FinalPhaseLatch = slot_file.Number(slot::kFinalPhaseLatch);

  next.Cash[1] = slot_file.Number(slot::kMoney);
  next.Capital[1] = slot_file.Number(slot::kMoney + 1);
  next.Cash[2] = slot_file.Number(slot::kMoney + 2);
  next.Capital[2] = slot_file.Number(slot::kMoney + 3);
  for (int i = 0; i < 4; ++i)
    writes.emplace_back(kStrongbox[i], slot_file.Number(slot::kStrongbox + i));
  writes.emplace_back("NAL1", next.Cash[1]);
  writes.emplace_back("NAL2", next.Cash[2]);
  writes.emplace_back("MNAL1", next.Cash[1]);
  writes.emplace_back("MNAL2", next.Cash[2]);
  writes.emplace_back("KAP1", next.Capital[1]);
  writes.emplace_back("KAP2", next.Capital[2]);
  writes.emplace_back("MKAP1", next.Capital[1]);
  writes.emplace_back("MKAP2", next.Capital[2]);

  for (int cell = 1; cell <= kCellCount; ++cell) {
    next.CellState[cell] = slot_file.Number(slot::kCellStates + cell - 1);
  }
  for (int group = 1; group <= kGroupCount; ++group) {
    next.GroupMonopoly[group] = slot_file.Number(slot::kMonopolies + group - 1);
  }
  // A monopoly mark only where one player holds the whole group, as the
  // rules set it: a monopoly sale on any other group would clear the
  // opponent's firms and miscount the firms bought.
  for (int group = 1; group <= kGroupCount; ++group) {
    const auto cells = GroupCells(group);
    const Int owner = Owner(next.CellState[cells[0]]);
    bool held = owner != 0;
    for (const int cell : cells) held = held && Owner(next.CellState[cell]) == owner;
    if (next.GroupMonopoly[group] == 1 && !held) {
      throw FileError(file, "сохранённая игра повреждена (строка " +
                                std::to_string(slot::kMonopolies + group - 1) +
                                ": монополия без всей группы у одного владельца)");
    }
  }
  for (int cell = 1; cell <= kCellCount; ++cell) {
    const Int code = next.CellState[cell];
    if (code == 0) continue;  // stays as the preceding reset drew it
    PaintCellFrame(shown, cell, Owner(code) == 1 ? kColourLime : kColourRed);
    if (code >= 3) ShowBranchMark(shown, cell, true);
  }
  for (int cell = 1; cell <= kCellCount; ++cell) {
    next.ShopCount[cell] = slot_file.Number(slot::kShopCounts + cell - 1);
  }
  for (int i = 0; i < kFirmCount; ++i) {
    CellView& cell = shown.cells[FirmCells()[i]];
    cell.charge_label = slot_file.Text(slot::kChargeLabels + i);
    SetShopBar(shown, FirmCells()[i], slot_file.Number(slot::kShopBars + i));
  }

  // The position goes in before the maximum, so it is cut to the maximum
  // the bar has at this moment.
  BarView& bar = shown.final_bar;
  const int position = slot_file.Number(slot::kFinalBarPosition);
  if (position != 0) {
    bar.position = std::clamp(position, 0, bar.maximum);
    bar.visible = true;
    shown.countdown_label.visible = true;
    countdown = true;
  } else {
    bar.position = 0;
    bar.visible = false;
    shown.countdown_label.visible = false;
  }
  bar.maximum = slot_file.Number(slot::kFinalBarMaximum);
  bar.position = std::min(bar.position, bar.maximum);

  next.FinalPhase = slot_file.Number(slot::kFinalPhase);
  next.FinalMinutes = slot_file.Number(slot::kFinalMinutes);
  next.FinalSeconds = slot_file.Number(slot::kFinalSeconds);
  next.VsComputer = slot_file.Number(slot::kVsComputer);
  writes.emplace_back("Computer", next.VsComputer != 0 ? 1 : 0);
  next.ClockHours = slot_file.Number(slot::kClock);
  next.ClockMinutes = slot_file.Number(slot::kClock + 1);
  next.ClockSeconds = slot_file.Number(slot::kClock + 2);
  for (int p = 1; p <= 2; ++p) {
    next.SkipLoanLap[p] = slot_file.Number(slot::kSkipLoanLap + p - 1);
    next.Guards[p] = slot_file.Number(slot::kGuards + p - 1);
    next.LoanRepaid[p] = slot_file.Number(slot::kLoanRepaid + p - 1);
    next.LoanDebt[p] = slot_file.Number(slot::kLoanDebt + p - 1);
  }
  for (int i = 0; i < 5; ++i)
    writes.emplace_back(kCasino[i], slot_file.Number(slot::kCasinoTotals + i));
  // The loan desk shows a loan's rate from the store: the loaded loans'
  // rates replace whatever an earlier game (or none) left there.
  writes.emplace_back("proc1", next.LoanRate[1]);
  writes.emplace_back("proc2", next.LoanRate[2]);

  // The loaded game must be one the rules can reach; only then does the
  // running game change, the store in one transaction and the state at once.
  const auto violations = CheckInvariants(next, shown);
  if (!violations.empty()) {
    throw FileError(file, "сохранённая игра повреждена (" + violations.front() + ")");
  }
  GameReplaced();
  {
    const StoreBatch batch(store);  // no waits inside
    for (const auto& [value_name, value] : writes) store.WriteInt(value_name, value);
  }
  state_ = next;
  display_ = shown;
  shown_figures_.fill(INT64_MIN);  // the labels now show the file's texts
  if (countdown) services_.pacing.StartTimer(TimerId::FinalCountdown, 1000);
}

void Engine::SpeedButton5Click() {
  Store().WriteText("LoadDel", "del");
  if (!SaveListExists()) return;
  if (CountPlainLines(kSaveListFile) == 0) {
    Box("Внимание!", kNothingToDelete, BoxIcon::Warning);
    return;
  }
  CallModule(ModuleId::SlotPicker, main_window_);
  if (!SaveListExists()) display_.buttons.load = false;
}

}  // namespace kap
