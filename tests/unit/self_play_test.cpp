// A failed self-play game played in a throwaway scratch folder is copied to
// the run's folder for a look: the copy must hold the store as the game left
// it, including what the game's accessor still held back.

#include <gtest/gtest.h>

#include <filesystem>

#include "bridge/game_store.h"
#include "persistence/text_files.h"
#include "sim/self_play.h"
#include "sim/self_play_game.h"
#include "tests/support/temp_dir.h"

namespace kap {
namespace {

TEST(SelfPlayTest, AHungGameLeavesItsWholeStoreForALook) {
  testing::TempDir dir;
  SetStoreOpenOptions(
      {.exclusive_to_process = true, .no_flush = true, .commit_when_looked_at = true});
  SetFileFlushes(false);
  sim::SelfPlayOptions options;
  options.folder = dir.Path() / "run";
  options.scratch = dir.Path() / "scratch";
  options.shipped_saves = KAP_SHIPPED_SAVES_DIR;
  options.seed = 3;
  options.max_actions = 40;  // far too few for a game: it counts as a hang
  const sim::GameResult result = sim::PlayGame(options, 2, 0);
  SetStoreOpenOptions({});
  SetFileFlushes(true);

  ASSERT_EQ(result.failure.rfind("hang:", 0), 0u) << result.failure;
  const auto kept = options.folder / "selfplay-seed3" / "level2-game0";
  EXPECT_FALSE(std::filesystem::exists(options.scratch / "selfplay-seed3" / "level2-game0"));
  GameStore copy(kept / kStoreFileName);
  copy.OpenGameStore(false);
  // The report lists the store as the game's own accessor saw it.
  for (const char* name : {"NAL1", "NAL2", "KAP1", "KAP2", "Gamer", "SpeedMov"}) {
    const std::string line = "\"" + std::string(name) + "\": " + std::to_string(copy.ReadInt(name));
    EXPECT_NE(result.failure.find(line), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace kap
