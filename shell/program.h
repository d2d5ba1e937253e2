#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "bridge/module_caller.h"
#include "computer/game.h"
#include "core/seams/random_dice.h"
#include "core/seams/system_randomness.h"
#include "shell/main_window.h"
#include "shell/pictures.h"
#include "shell/qt_pacing.h"
#include "shell/qt_services.h"
#include "shell/window_fit.h"
#include "stats/game_stats.h"

namespace kap::shell {

// Shows why the program cannot start (an error box over no window).
void ShowStartFailure(const QString& message);

// The game program assembled: the real seams, the game, the pictures and
// the main window. It lives until the process ends.
class Program {
 public:
  // Makes the sound output once the pacing exists (a voice waits through
  // it). A null factory or result, and a null `display_mode`, give silence
  // and a desktop that keeps its mode.
  using SoundFactory = std::function<std::unique_ptr<SoundOutput>(QtPacing& pacing)>;
  Program(ModuleCaller& modules, const SoundFactory& make_sound,
          std::unique_ptr<DisplayModeService> display_mode);
  ~Program();

  // The main window's creation (FormCreate): the pictures, the settings,
  // the update schedule and the first game reset; then the window is shown.
  // On a missing picture shows the error box and returns false.
  bool CreateMainWindow(WindowServices services);

  Game& GetGame() { return *game_; }
  MainWindow* Window() { return window_.get(); }
  QtPacing& Pacing() { return pacing_; }
  DisplayModeService& DisplayMode() { return *display_mode_; }
  Dialogs& MessageBoxes() { return dialogs_; }
  Calendar& Clock() { return calendar_; }
  // "Статистика партии", made on first use and raised when open.
  void ShowStatistics();
  const stats::GameStats& Statistics() const { return stats_; }

 private:
  QtPacing pacing_;
  ClockSeededRandomness draws_;
  ClockSeededRandomness die_draws_;
  RandomDice dice_{die_draws_};
  SystemCalendar calendar_;
  std::unique_ptr<SoundOutput> sound_;
  QtDialogs dialogs_;
  std::unique_ptr<DisplayModeService> display_mode_;
  std::unique_ptr<FittingDisplayMode> fitting_mode_;  // over display_mode_
  // Observes the game: made before it, gone after it. Keeps every
  // hand-over's position for the chance to win.
  stats::GameStats stats_{/*keep_positions=*/true};
  std::unique_ptr<Game> game_;
  QPointer<QDialog> stats_window_;
  QPointer<QObject> chances_;
  Pictures pictures_;
  std::unique_ptr<MainWindow> window_;
};

}  // namespace kap::shell
