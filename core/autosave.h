#pragma once

#include <string>

#include "core/game_observer.h"
#include "persistence/slot_file.h"

namespace kap {

// The running game's own saved game: it takes no slot and never appears in
// the slot list.
inline constexpr const char* kAutosaveFile = "saves/autosave.sav";

// Keeps the autosave: the game as it stands at every hand-over, removed when
// the game is over. A write that fails is reported once and the game goes on.
class Autosave : public GameObserver {
 public:
  void GameStarted(Engine&) override {}
  void TurnHandedOver(Engine& engine, int player) override;
  void GameFinished(Engine& engine) override;

  // Writes the running game now (before the program closes), with the turn
  // with whoever has it.
  void WriteNow(Engine& engine);

 private:
  void Write(Engine& engine, int gamer);
  bool failure_reported_ = false;
};

// The game at the hand-over to `player` as a saved game a load continues
// with that player's turn.
SlotFile HandOverSavedGame(Engine& engine, int player);

bool AutosaveExists();
void RemoveAutosave();
// Restores the autosave as a load does and continues it. A damaged or
// unreadable autosave is removed and the error goes on to the caller (the
// entry shows it once).
void ResumeAutosave(Engine& engine);

}  // namespace kap
