// The autosave: written at every hand-over, resumed at the next start.
#include "core/autosave.h"

#include <filesystem>

#include "core/engine.h"
#include "persistence/scrambler.h"
#include "persistence/slot_file.h"

namespace kap {

void Autosave::TurnHandedOver(Engine& engine, int player) {
  Write(engine, player);
}

void Autosave::GameFinished(Engine&) {
  RemoveAutosave();
}

void Autosave::WriteNow(Engine& engine) {
  Write(engine, engine.State().ActivePlayer == 2 ? 2 : 1);
}

void Autosave::Write(Engine& engine, int gamer) {
  try {
    SaveScrambledLines(kAutosaveFile, HandOverSavedGame(engine, gamer).Lines());
  } catch (const RuntimeError& error) {
    // The game matters more than its copy: it goes on without one.
    if (failure_reported_) return;
    failure_reported_ = true;
    engine.Box("Внимание!",
               std::string("Автосохранение не записано: ") + error.what() +
                   "\nИгра продолжается без него.",
               BoxIcon::Warning);
  }
}

SlotFile HandOverSavedGame(Engine& engine, int player) {
  SlotFile file = engine.CurrentSavedGame();
  // A load hands the turn to this line's player: the one who gets it now,
  // not the one who last moved.
  file.SetNumber(slot::kGamer, player);
  // The store's copies of the money follow on the next publication tick;
  // in the middle of a handler the record is the one that is current.
  const GameState& state = engine.State();
  const Money money[] = {state.Cash[1], state.Capital[1], state.Cash[2], state.Capital[2]};
  const Money again[] = {state.Cash[1], state.Cash[2], state.Capital[1], state.Capital[2]};
  for (int i = 0; i < 4; ++i) {
    file.SetNumber(slot::kMoney + i, money[i]);
    file.SetNumber(slot::kMoneyAgain + i, again[i]);
  }
  return file;
}

bool AutosaveExists() {
  std::error_code ec;
  return std::filesystem::is_regular_file(kAutosaveFile, ec);
}

void RemoveAutosave() {
  std::error_code ec;
  std::filesystem::remove(kAutosaveFile, ec);
}

void ResumeAutosave(Engine& engine) {
  try {
    engine.RestoreSavedGame(kAutosaveFile);
  } catch (const RuntimeError&) {
    RemoveAutosave();  // reported once, never offered again
    throw;
  }
  engine.ContinueLoadedGame();
}

}  // namespace kap
