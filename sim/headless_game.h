#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "computer/game.h"
#include "testing/fake_calendar.h"
#include "testing/recorders.h"
#include "testing/scripted_dice.h"
#include "testing/scripted_modules.h"
#include "testing/scripted_randomness.h"
#include "testing/virtual_clock.h"

namespace kap::sim {

// The game with headless seams (virtual time, scripted randomness, dice and
// modules, recorded sounds and boxes) over the real store and files in a
// folder of its own, which becomes the working folder.
class HeadlessGame {
 public:
  // Prepares the folder: creates it, "saves/" and the shipped records table
  // and user file when missing (copied from `shipped_saves`).
  HeadlessGame(const std::filesystem::path& folder, const std::filesystem::path& shipped_saves);

  Game& GetGame() { return *game_; }
  Engine& GetEngine() { return GameDriver(*game_).GetEngine(); }
  PlayerActions& Actions() { return GameDriver(*game_).Actions(); }

  testing::VirtualClock clock;
  testing::ScriptedRandomness draws;
  testing::ScriptedDice dice;
  testing::FakeCalendar calendar;
  testing::RecordingSound sound;
  testing::RecordingDialogs dialogs;
  std::unique_ptr<testing::ScriptedModules> modules;
  testing::FakeDisplayMode display_mode;

 private:
  std::unique_ptr<Game> game_;
};

}  // namespace kap::sim
