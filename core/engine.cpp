#include "core/engine.h"

#include <algorithm>
#include <cstdio>

#include "core/board.h"
#include "core/die_face.h"
#include "persistence/slot_file.h"
#include "persistence/text_files.h"
#include "persistence/text_numbers.h"

namespace kap {

Engine::Engine(EngineServices services, std::filesystem::path store_file)
    : services_(services), store_file_(std::move(store_file)) {
  services_.pacing.SetTimerSink(this);
  for (int p = 1; p <= 2; ++p) {
    state_.Position[p] = 1;
    display_.players[p].token = TokenPlace(p, 1);
    display_.players[p].rating.visible = true;
    for (const auto& spec : kActionImages) SetActionImage(p, spec.action, false);
  }
  state_.StepDelay = display_.speed_slider;
}

Engine::~Engine() {
  services_.pacing.SetTimerSink(nullptr);
}

GameStore& Engine::Store() {
  if (!store_) {
    store_ = std::make_unique<GameStore>(store_file_);
    store_->OpenGameStore(true);
  }
  return *store_;
}

TurnHooks& Engine::Hooks() {
  if (hooks_ == nullptr) throw RuntimeError("the player actions are not connected");
  return *hooks_;
}

void Engine::Entry(const std::function<void()>& handler) {
  entry_generations_.push_back(generation_);
  try {
    handler();
  } catch (const HandlerAbandoned&) {
    // Another entry ended this handler's game while it waited.
  } catch (const std::exception& error) {
    services_.dialogs.ErrorBox(error.what());
  }
  entry_generations_.pop_back();
  if (!entry_generations_.empty()) return;
  // Outermost entry done: what was deferred meanwhile runs now, in order.
  while (!deferred_.empty()) {
    std::function<void()> next = std::move(deferred_.front());
    deferred_.erase(deferred_.begin());
    Entry(next);
  }
}

void Engine::Defer(std::function<void()> handler) {
  if (!Busy()) {
    Entry(handler);
    return;
  }
  deferred_.push_back(std::move(handler));
}

void Engine::GameReplaced() {
  ++generation_;
  StopGameTimers();
  // The entry that replaced the game goes on with the new one.
  if (!entry_generations_.empty()) entry_generations_.back() = generation_;
}

void Engine::CheckStillCurrent() const {
  if (!entry_generations_.empty() && entry_generations_.back() != generation_) {
    throw HandlerAbandoned{};
  }
}

void Engine::Wait(int ms) {
  services_.pacing.PumpingDelay(ms);
  CheckStillCurrent();
}

void Engine::Box(std::string_view caption, std::string_view text, BoxIcon icon) {
  services_.dialogs.MessageBox(caption, text, icon);
  CheckStillCurrent();
}

void Engine::ApplySettings(const Settings& settings) {
  settings_ = settings;
  state_.Variant = settings.Variant;
  state_.CompLevel = settings.CompLevel;
  state_.SoundOff = settings.SoundOff;
  state_.HideRating = settings.HideRating;
  state_.KeepSpeed = settings.KeepSpeed;
  if (settings.TakeOverWindow) {
    display_.window.fixed_dialog_border = true;
    display_.window.fills_screen = true;
  }
}

void Engine::StartUp() {
  // A write cut short by a kill leaves its temporary file behind; another
  // copy of the game may be writing one right now, so only old ones go.
  RemoveStaleTemporaries(kSavesFolder, std::chrono::minutes(10));
  services_.pacing.StartTimer(TimerId::Publication, 100);
  ResetGame();
}

namespace {

// A failing tick is tried again this often until it works.
constexpr int kRetryPeriodMs = 2000;

int TickPeriod(TimerId timer) {
  switch (timer) {
    case TimerId::Publication:
      return 100;
    case TimerId::GameClock:
    case TimerId::FinalCountdown:
    case TimerId::UpdatePoll:
      return 1000;
    case TimerId::Die1Roll:
    case TimerId::Die2Roll:
    case TimerId::Lottery1Roll:
    case TimerId::Lottery2Roll:
      break;
  }
  return 75;
}

}  // namespace

void Engine::OnTimer(TimerId timer) {
  Entry([&] {
    try {
      switch (timer) {
        case TimerId::Publication:
          PublicationTick();
          break;
        case TimerId::GameClock:
          GameClock();
          break;
        case TimerId::FinalCountdown:
          FinalCountdownTick();
          break;
        case TimerId::UpdatePoll:
          break;  // the update check belongs to the shell
        case TimerId::Die1Roll:
          RollDieStep(DieId::Player1);
          break;
        case TimerId::Die2Roll:
          RollDieStep(DieId::Player2);
          break;
        case TimerId::Lottery1Roll:
          RollDieStep(DieId::Lottery1);
          break;
        case TimerId::Lottery2Roll:
          RollDieStep(DieId::Lottery2);
          break;
      }
    } catch (const std::exception& error) {
      TickFailed(timer, error.what());
      return;
    }
    TickWorked(timer);
  });
}

void Engine::TickFailed(TimerId timer, const char* message) {
  bool& failing = tick_failing_[static_cast<int>(timer)];
  // A fault that stays (a full disk, a store another program holds) would
  // otherwise bring a new box ten times a second, one after every dismissal.
  if (services_.pacing.TimerRunning(timer)) services_.pacing.StartTimer(timer, kRetryPeriodMs);
  if (failing) return;
  failing = true;
  services_.dialogs.ErrorBox(message);
}

void Engine::TickWorked(TimerId timer) {
  bool& failing = tick_failing_[static_cast<int>(timer)];
  if (!failing) return;
  failing = false;
  // Back to its own pace, unless the tick itself stopped it.
  if (services_.pacing.TimerRunning(timer)) services_.pacing.StartTimer(timer, TickPeriod(timer));
}

void Engine::Effect(const char* file) {
  if (state_.SoundOff == 0) services_.sound.PlayEffect(file);
}

void Engine::Voice(const char* file) {
  if (state_.SoundOff == 0) {
    services_.sound.PlayVoice(file);
    CheckStillCurrent();
  }
}

void Engine::ClearModuleAnswers(ModuleId id) {
  GameStore& store = Store();
  switch (id) {
    case ModuleId::SlotWriter:
      store.WriteText("SaveGame", "");
      break;
    case ModuleId::SlotPicker:
      store.WriteText("LoadGame", "");
      break;
    case ModuleId::CardWin:
      store.WriteInt("Casino", 0);
      break;
    case ModuleId::CardRoom:
    case ModuleId::RaceTrack:
      store.WriteInt("Win", 0);
      break;
    case ModuleId::PayOver:
      store.WriteInt("MoneyToCompetitor", 0);
      break;
    case ModuleId::SetupBox:
      store.WriteInt("UpdateNow", 0);
      break;
    default:
      break;  // no answer, or one the caller writes as the module's input
  }
}

void Engine::CallModule(ModuleId id, std::uint32_t owner) {
  ClearModuleAnswers(id);
  services_.modules.Call(id, owner);
  CheckStillCurrent();
}

void Engine::SetPoliceHold(int player, Int value) {
  state_.PoliceHold[player] = value;
  Store().WriteInt(player == 1 ? "Polic1" : "Polic2", value);
}

void Engine::AddMoney(int player, std::int64_t cash, std::int64_t capital) {
  state_.Cash[player] = WrapMoney(state_.Cash[player] + cash);
  state_.Capital[player] = WrapMoney(state_.Capital[player] + capital);
}

void Engine::Note(int player, std::string_view what) {
  const std::string& name = display_.players[player].name;
  std::string line = name.empty() ? "Игрок " + std::to_string(player) : name;
  line += ": ";
  line += what;
  journal_.Add(std::move(line));
}

void Engine::ShowStandingCell(int player) {
  display_.players[player].cell_name = std::string(CellPanelName(state_.Position[player]));
}

void Engine::ShowFigures() {
  for (int p = 1; p <= 2; ++p) {
    std::int64_t& cash = shown_figures_[2 * (p - 1)];
    std::int64_t& capital = shown_figures_[2 * (p - 1) + 1];
    // The publication shows the figures ten times a second: the labels are
    // rewritten only when a figure changed. They are written only here and
    // by a loaded game, which forgets what was shown.
    if (cash != state_.Cash[p]) {
      SetNumberText(display_.players[p].cash, state_.Cash[p]);
      cash = state_.Cash[p];
    }
    if (capital != state_.Capital[p]) {
      SetNumberText(display_.players[p].capital, state_.Capital[p]);
      capital = state_.Capital[p];
    }
  }
}

void Engine::SetActionImage(int player, Action action, bool offered) {
  ImageView& image = display_.players[player].actions[static_cast<int>(action)];
  const ImageForm form = offered ? ImageForm::Offered : ImageForm::Grey;
  // The panel is refreshed after every handler: most images stay as they are.
  if (!IsActionImageFile(image.file, action, form, player)) {
    image.file = ActionImageFile(action, form, player);
  }
  image.enabled = offered;
}

void Engine::SetSpeedSlider(int value) {
  // Limited to the slider's range only: its steps of 20 are the widget's own
  // moves, and a value set from code (the start value 200, a kept
  // "SpeedMov") must come back unchanged.
  value = std::clamp(value, 101, 300);
  display_.speed_slider = value;
  state_.StepDelay = value;
}

std::string Engine::GameClockText() const {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", state_.ClockHours, state_.ClockMinutes,
                state_.ClockSeconds);
  return text;
}

namespace {

TimerId RollTimer(DieId die) {
  switch (die) {
    case DieId::Player1:
      return TimerId::Die1Roll;
    case DieId::Player2:
      return TimerId::Die2Roll;
    case DieId::Lottery1:
      return TimerId::Lottery1Roll;
    case DieId::Lottery2:
      break;
  }
  return TimerId::Lottery2Roll;
}

int& DieFace(DisplayModel& display, DieId die) {
  switch (die) {
    case DieId::Player1:
      return display.players[1].die.face;
    case DieId::Player2:
      return display.players[2].die.face;
    case DieId::Lottery1:
      return display.lottery.face1;
    case DieId::Lottery2:
      break;
  }
  return display.lottery.face2;
}

}  // namespace

void Engine::StopGameTimers() {
  Pacing& pacing = services_.pacing;
  pacing.StopTimer(TimerId::GameClock);
  pacing.StopTimer(TimerId::FinalCountdown);
  display_.countdown_label.visible = false;
  // Stopped where they are: a settled face would draw for a game now gone.
  for (const DieId die : {DieId::Player1, DieId::Player2, DieId::Lottery1, DieId::Lottery2}) {
    pacing.StopTimer(RollTimer(die));
  }
  display_.players[1].die.rolling = display_.players[2].die.rolling = false;
  display_.lottery.rolling = false;
}

void Engine::RollDieStep(DieId die) {
  int& face = DieFace(display_, die);
  face = NextDieFace(face, services_.dice.Draw(die));
}

void Engine::StartRolling(DieId die) {
  RollDieStep(die);
  if (die == DieId::Player1 || die == DieId::Player2) {
    display_.players[die == DieId::Player1 ? 1 : 2].die.rolling = true;
  } else {
    display_.lottery.rolling = true;
  }
  services_.pacing.StartTimer(RollTimer(die), 75);
}

void Engine::StopRolling(DieId die) {
  if (!services_.pacing.TimerRunning(RollTimer(die))) return;  // already still
  services_.pacing.StopTimer(RollTimer(die));
  int& face = DieFace(display_, die);
  face = services_.dice.Settle(die, face);
  if (die == DieId::Player1 || die == DieId::Player2) {
    display_.players[die == DieId::Player1 ? 1 : 2].die.rolling = false;
  } else if (!services_.pacing.TimerRunning(TimerId::Lottery1Roll) &&
             !services_.pacing.TimerRunning(TimerId::Lottery2Roll)) {
    display_.lottery.rolling = false;
  }
}

}  // namespace kap
