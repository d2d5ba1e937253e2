#pragma once

#include "bridge/game_store.h"
#include "persistence/display_mode.h"

namespace kap {

// The six true/false preferences of "UserTools", created together as false.
inline constexpr const char* kUserToolsFlags[] = {"Rating",    "Speed", "Resaving",
                                                  "Animation", "Music", "Screen"};

// What the start-up makes of the preferences.
struct Settings {
  // Copied into the game state.
  int Variant = 2;
  int CompLevel = 2;
  int SoundOff = 0;
  int HideRating = 0;
  int KeepSpeed = 0;
  // Kept by the main window.
  int DisplayChanged = 0;  // 1 when "Screen" was false at start-up
  int ScreenWidth = 0;
  int ScreenHeight = 0;
  // The main window gets a fixed dialog border and fills the screen.
  bool TakeOverWindow = false;
};

// The start-up step that reads the preferences: creates "UserTools" with its
// defaults when missing and takes over the display unless "Screen" is set.
// Leaves the store on the game key.
Settings LoadSettings(GameStore& store, DisplayModeService& display_mode);

// Reads "CompLevel" from "UserTools" again, as every new game does, and
// reopens the game key without creating it.
int ReloadCompLevel(GameStore& store);

}  // namespace kap
