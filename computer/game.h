#pragma once

#include <cstdint>
#include <filesystem>

#include "actions/player_actions.h"
#include "computer/computer_opponent.h"
#include "core/engine.h"

namespace kap {

// The rules engine with its player actions and the computer opponent, and
// the entries through which a click reaches it. Every entry is safe to call at any time: a failure
// is shown in the error box and the program goes on.
class Game {
 public:
  Game(EngineServices services, std::filesystem::path store_file)
      : engine_(services, std::move(store_file)), actions_(engine_), computer_(engine_, actions_) {}

  Engine& GetEngine() { return engine_; }
  PlayerActions& Actions() { return actions_; }
  GameState& State() { return engine_.State(); }
  DisplayModel& Display() { return engine_.Display(); }

  void StartUp(const Settings& settings) {
    engine_.ApplySettings(settings);
    engine_.Entry([&] { engine_.StartUp(); });
  }
  // The image of an action in a player's panel.
  void Click(int player, Action action) {
    engine_.Entry([&] { actions_.Click(player, action); });
  }
  // "Начать игру!" and the start zone of the intro panel.
  void ClickStart() {
    engine_.Entry([&] { engine_.StartNewGame(); });
  }
  // "Сохранить игру", "Загрузить игру", "Удалить игру".
  void ClickSave() {
    engine_.Entry([&] { engine_.SpeedButton3Click(); });
  }
  void ClickLoad() {
    engine_.Entry([&] { engine_.SpeedButton4Click(); });
  }
  void ClickDelete() {
    engine_.Entry([&] { engine_.SpeedButton5Click(); });
  }
  // The scrolling line of a refused transfer has scrolled to its end.
  void ScrollingPanelStopped() { engine_.Display().scrolling_panel.visible = false; }
  // "Завершить игру" and a click on the winner panel.
  void ClickFinish() {
    engine_.Entry([&] { engine_.EndGameByUser(); });
  }

 private:
  Engine engine_;
  PlayerActions actions_;
  ComputerOpponent computer_;
};

}  // namespace kap
