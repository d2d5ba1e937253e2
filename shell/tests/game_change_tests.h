#pragma once

#include <QObject>

namespace kap::shell::testing {

// Bottom-bar commands from the mouse, the keyboard and the deferred queue
// against the buttons the window shows.
class CommandDoorTest : public QObject {
  Q_OBJECT
 private slots:
  void EachCommandRunsExactlyWhenItsButtonIsOffered();
  void SwitchKeysFollowTheirSwitches();
  void ADeferredCommandIsAskedAgainWhenItRuns();
};

// A new, loaded, won or finished game against the earlier game's timers,
// and a store that fails on every tick.
class GameChangeTest : public QObject {
  Q_OBJECT
 private slots:
  void EveryChangeLeavesNoTimerOfTheEarlierGame();
  void AStoreFailingOnEveryTickGivesOneErrorBox();
};

}  // namespace kap::shell::testing
