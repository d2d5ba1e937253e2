#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "actions/player_actions.h"
#include "computer/computer_opponent.h"
#include "core/autosave.h"
#include "core/engine.h"

namespace kap {

// What the bottom bar, the intro panel and the winner panel ask the game for.
enum class GameCommand { Start, Save, Load, Delete, Finish, WinnerPanel, Records, About, Settings };

// The one door from the window into the rules: commands in, read-only views
// out. Every command is safe to call at any time, also from inside a wait of
// another handler (a nested event loop): what may not run twice is refused,
// what the person still wants done is deferred until the running handler
// returns, and the rest stays live (docs/ARCHITECTURE.md has the table). A
// failure reaches the error box and the program goes on.
class Game {
 public:
  Game(EngineServices services, std::filesystem::path store_file);

  // The owner id passed to modules that are owned by the main window.
  void SetMainWindow(std::uint32_t owner_id) { engine_.SetMainWindow(owner_id); }
  // Start-up after the settings were read: timers on, the first reset.
  void StartUp(const Settings& settings);

  // The image of an action in a player's panel. Does nothing unless the
  // image is offered to the player whose turn it is and no handler runs.
  void Click(int player, Action action);
  // Whether the button or panel that gives `command` is offered now: a grey
  // button, or a winner panel that is not shown, gives nothing. Every
  // command below asks it when it is given and again when a deferred one
  // finally runs (the game may have ended or changed in between).
  bool Offered(GameCommand command) const;
  // Bottom bar and intro panel.
  void ClickStart();   // "Начать игру!" and the intro's start zone
  void ClickSave();    // "Сохранить игру"
  void ClickLoad();    // "Загрузить игру"
  void ClickDelete();  // "Удалить игру"
  void ClickFinish();  // "Завершить игру"
  void ClickWinnerPanel();
  void ClickRecords();  // "Рекорды Kapitalia" and the intro's records zone
  void ClickAbout();    // "О программе..."
  // "Настройки программы" and the intro's settings zone. True when the
  // settings dialog asked for an update check now.
  bool ClickSettings();

  // Hiding the window in the tray stops the game's clocks; showing it again
  // restarts those that ran.
  void HideToTray();
  void RestoreFromTray();
  void SetMusicSwitch(bool on) { engine_.Display().music = on; }
  void SetBoardAnimation(bool on);
  void SetSpeedSlider(int value) { engine_.SetSpeedSlider(value); }
  // The main window's top-left corner on the screen, for the publication.
  void WindowMoved(int left, int top);
  // The scrolling line has scrolled to its end.
  void ScrollingPanelStopped() { engine_.Display().scrolling_panel.visible = false; }

  // The autosave (the window's games keep one; headless runs do not).
  void EnableAutosave();
  // Continues the autosave as a load would; a damaged one is reported once
  // and removed. Deferred while a handler runs.
  void ResumeAutosave();
  // The person declined to continue it.
  void DropAutosave() { RemoveAutosave(); }
  // Before the program closes: the running game is written when no handler
  // is in the middle of a turn (otherwise the last hand-over's copy stays).
  void SaveBeforeClosing();
  // Another observer of the game's course (the statistics).
  void AddObserver(GameObserver* observer) { engine_.AddObserver(observer); }

  const GameState& State() const { return engine_.State(); }
  bool PublicationIdle() const { return engine_.PublicationIdle(); }
  const DisplayModel& Display() const { return engine_.Display(); }
  const Settings& CurrentSettings() const { return engine_.CurrentSettings(); }
  const Journal& GameJournal() const { return engine_.GameJournal(); }
  // A handler is running (the window is inside one of its waits).
  bool Busy() const { return engine_.Busy(); }

 private:
  friend class GameDriver;
  // A command that changes the game: runs now, or after the running handler.
  void Deferred(GameCommand command, void (Engine::*handler)());
  // A command that opens a dialog of its own: refused while a handler runs.
  bool Refused();

  Engine engine_;
  PlayerActions actions_;
  ComputerOpponent computer_;
  std::unique_ptr<Autosave> autosave_;
  bool clock_was_running_ = false;
  bool countdown_was_running_ = false;
  std::uint64_t hidden_game_ = 0;  // the game that was current when hidden
};

// Full access for the headless runner and tests, which set up positions and
// look inside; the window never uses it.
class GameDriver {
 public:
  explicit GameDriver(Game& game) : game_(game) {}
  Engine& GetEngine() { return game_.engine_; }
  PlayerActions& Actions() { return game_.actions_; }

 private:
  Game& game_;
};

}  // namespace kap
