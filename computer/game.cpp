#include "computer/game.h"

#include "core/sounds.h"

namespace kap {

Game::Game(EngineServices services, std::filesystem::path store_file)
    : engine_(services, std::move(store_file)), actions_(engine_), computer_(engine_, actions_) {}

void Game::StartUp(const Settings& settings) {
  engine_.ApplySettings(settings);
  engine_.Entry([&] { engine_.StartUp(); });
}

void Game::Click(int player, Action action) {
  if (engine_.Busy() || (player != 1 && player != 2)) return;
  const DisplayModel& display = engine_.Display();
  const ImageView& image = display.players[player].actions[static_cast<int>(action)];
  // A grey image, a disabled panel or the other player's image: the click
  // cannot have come from the window as the person sees it.
  if (!display.player_panel_enabled || !image.enabled) return;
  if (player != engine_.State().ActivePlayer) return;
  engine_.Entry([&] { actions_.Click(player, action); });
}

bool Game::Offered(GameCommand command) const {
  const DisplayModel& display = engine_.Display();
  switch (command) {
    case GameCommand::Start:
      return display.buttons.start;
    case GameCommand::Save:
      return display.buttons.save;
    case GameCommand::Load:
      return display.buttons.load;
    case GameCommand::Delete:
      return display.buttons.remove;
    case GameCommand::Finish:
      return display.buttons.finish;
    case GameCommand::WinnerPanel:
      return display.winner_panel.visible;
    case GameCommand::Records:
    case GameCommand::About:
    case GameCommand::Settings:
      break;  // their buttons are never grey
  }
  return true;
}

void Game::Deferred(GameCommand command, void (Engine::*handler)()) {
  if (!Offered(command)) return;
  engine_.Defer([this, command, handler] {
    // Asked again: the handlers before it may have ended or replaced the game.
    if (Offered(command)) (engine_.*handler)();
  });
}

bool Game::Refused() {
  if (!engine_.Busy()) return false;
  engine_.Effect(sounds::kRefused);
  return true;
}

void Game::ClickStart() {
  Deferred(GameCommand::Start, &Engine::StartNewGame);
}

void Game::ClickSave() {
  Deferred(GameCommand::Save, &Engine::SpeedButton3Click);
}

void Game::ClickLoad() {
  Deferred(GameCommand::Load, &Engine::SpeedButton4Click);
}

void Game::ClickDelete() {
  Deferred(GameCommand::Delete, &Engine::SpeedButton5Click);
}

void Game::ClickFinish() {
  Deferred(GameCommand::Finish, &Engine::EndGameByUser);
}

void Game::ClickWinnerPanel() {
  Deferred(GameCommand::WinnerPanel, &Engine::EndGameByUser);
}

void Game::EnableAutosave() {
  if (autosave_) return;
  autosave_ = std::make_unique<Autosave>();
  engine_.AddObserver(autosave_.get());
}

void Game::ResumeAutosave() {
  engine_.Defer([this] { kap::ResumeAutosave(engine_); });
}

void Game::SaveBeforeClosing() {
  // "Сохранить" is offered exactly while a game runs.
  if (!autosave_ || engine_.Busy() || !engine_.Display().buttons.save) return;
  autosave_->WriteNow(engine_);
}

void Game::ClickRecords() {
  if (!Offered(GameCommand::Records) || Refused()) return;
  engine_.Entry([&] { engine_.CallModule(ModuleId::HallOfFame, engine_.MainWindow()); });
}

void Game::ClickAbout() {
  if (!Offered(GameCommand::About) || Refused()) return;
  engine_.Entry([&] { engine_.CallModule(ModuleId::InfoPane, engine_.MainWindow()); });
}

bool Game::ClickSettings() {
  if (!Offered(GameCommand::Settings) || Refused()) return false;
  bool update_now = false;
  engine_.Entry([&] {
    engine_.CallModule(ModuleId::SetupBox, engine_.MainWindow());
    update_now = engine_.Store().ReadInt("UpdateNow") == 1;
  });
  return update_now;
}

void Game::HideToTray() {
  Pacing& pacing = engine_.Services().pacing;
  hidden_game_ = engine_.GameGeneration();
  clock_was_running_ = pacing.TimerRunning(TimerId::GameClock);
  countdown_was_running_ = pacing.TimerRunning(TimerId::FinalCountdown);
  pacing.StopTimer(TimerId::GameClock);
  if (engine_.State().FinalPhase == 1) pacing.StopTimer(TimerId::FinalCountdown);
}

void Game::RestoreFromTray() {
  // Only the clocks that ran before hiding, and only for that same game: a
  // game started, loaded or won meanwhile has set its own clocks, and one
  // that ended must not be counted down (and won) a second time.
  Pacing& pacing = engine_.Services().pacing;
  if (engine_.GameGeneration() == hidden_game_) {
    if (clock_was_running_) pacing.StartTimer(TimerId::GameClock, 1000);
    if (countdown_was_running_ && engine_.State().FinalPhase == 1) {
      pacing.StartTimer(TimerId::FinalCountdown, 1000);
    }
  }
  clock_was_running_ = countdown_was_running_ = false;
}

void Game::SetBoardAnimation(bool on) {
  DisplayModel& display = engine_.Display();
  display.board_animation = on;
  display.board_animating = on;
}

void Game::WindowMoved(int left, int top) {
  engine_.Display().window.left = left;
  engine_.Display().window.top = top;
}

}  // namespace kap
