#pragma once

namespace kap {

class Engine;

// Told of a game's course by the engine: the autosave and the statistics
// follow a game through it without the rules knowing about them. Called
// inside the running handler; an observer must not wait.
class GameObserver {
 public:
  virtual ~GameObserver() = default;
  // A new game was set up, or a saved one restored, just before its first
  // hand-over.
  virtual void GameStarted(Engine& engine) = 0;
  // `player` is about to get the turn; nothing of the turn has run yet.
  virtual void TurnHandedOver(Engine& engine, int player) = 0;
  // The game is over: a winner was declared or the person finished it.
  virtual void GameFinished(Engine& engine) = 0;
};

}  // namespace kap
