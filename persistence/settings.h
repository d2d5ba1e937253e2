#pragma once

#include "bridge/game_store.h"
#include "core/display_model.h"
#include "core/game_state.h"
#include "core/seams/display_mode.h"

namespace kap {

// What the start-up learns about the desktop, kept by the main window.
struct ScreenSettings {
  int DisplayChanged = 0;  // 1 when "Screen" was false at start-up
  int ScreenWidth = 0;
  int ScreenHeight = 0;
};

// The six true/false preferences of "UserTools", created together as false.
inline constexpr const char* kUserToolsFlags[] = {"Rating",    "Speed", "Resaving",
                                                  "Animation", "Music", "Screen"};

// The start-up step that reads the preferences: creates "UserTools" with its
// defaults when missing, takes over the display unless "Screen" is set, and
// copies the flags into the game state. Leaves the store on the game key.
ScreenSettings LoadSettings(GameStore& store, DisplayModeService& display_mode, GameState& state,
                            DisplayModel& display);

// Reads "CompLevel" from "UserTools" again, as every new game does, and
// reopens the game key without creating it.
void ReloadCompLevel(GameStore& store, GameState& state);

}  // namespace kap
