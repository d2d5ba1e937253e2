// The store as the game opens it and as a throwaway self-play folder opens it
// (kept to the process, commits held back until someone looks) must look the
// same to every participant.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "bridge/game_store.h"
#include "bridge/store_tick.h"
#include "tests/support/temp_dir.h"

namespace kap {
namespace {

class StoreModesTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (Throwaway()) {
      SetStoreOpenOptions(
          {.exclusive_to_process = true, .no_flush = true, .commit_when_looked_at = true});
    }
  }
  void TearDown() override { SetStoreOpenOptions({}); }
  static bool Throwaway() { return GetParam(); }

  testing::TempDir dir_;
};

TEST_P(StoreModesTest, EveryAccessorSeesEveryWriteAtOnce) {
  GameStore game;
  game.OpenGameStore(true);
  GameStore module;
  module.OpenGameStore(true);
  game.WriteInt("NAL1", 250000);
  game.WriteText("Mon1", "Игрок 1");
  game.WriteTimeOfDay("Time", 0.25);
  EXPECT_EQ(module.ReadInt("NAL1"), 250000);
  EXPECT_EQ(module.ReadText("Mon1"), "Игрок 1");
  EXPECT_EQ(module.ReadTimeOfDay("Time"), 0.25);
  module.WriteInt("Win", 7);
  game.WriteInt("NAL1", 1);  // the game writes on while the module's write is held
  EXPECT_EQ(game.ReadInt("Win"), 7);
  EXPECT_EQ(module.ReadInt("NAL1"), 1);
  // The last write of a name wins, whoever wrote it and of whatever kind.
  game.WriteInt("Both", 1);
  module.WriteInt("Both", 2);
  game.WriteInt("IntThenText", 5);
  game.WriteText("IntThenText", "текст");
  game.WriteText("TextThenInt", "текст");
  game.WriteInt("TextThenInt", 6);
  EXPECT_EQ(game.ReadInt("Both"), 2);
  EXPECT_EQ(module.ReadText("IntThenText"), "текст");
  EXPECT_EQ(module.ReadInt("TextThenInt"), 6);
  // The wrong kind is refused the same way, and every name is listed.
  EXPECT_THROW(module.ReadText("TextThenInt"), StoreError);
  EXPECT_THROW(module.ReadInt("IntThenText"), StoreError);
  EXPECT_TRUE(module.HasValue("both"));
  EXPECT_FALSE(module.HasValue("Never"));
  const auto names = module.ValueNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "TextThenInt"), 1);
  EXPECT_EQ(names.size(), 7u);
  // A key made by one accessor is there for another.
  ASSERT_TRUE(game.OpenKey("Sub", true));
  game.WriteInt("Deep", 9);
  ASSERT_TRUE(module.OpenKey("sub", false));
  EXPECT_EQ(module.ReadInt("Deep"), 9);
  EXPECT_EQ(module.CurrentKeyPath(), "SYSTEM\\CurrentControlSet\\Control\\Kapitalia\\sub");
  {
    GameStore late;  // a connection opened after the writes
    late.OpenGameStore(false);
    EXPECT_EQ(late.ReadInt("NAL1"), 1);
    EXPECT_EQ(late.ReadInt("Win"), 7);
  }
}

// Another writer between two equal ticks must not hide the game's value.
TEST_P(StoreModesTest, TheTickRewritesWhatAnotherAccessorChanged) {
  GameStore game;
  game.OpenGameStore(true);
  GameStore module;
  module.OpenGameStore(true);
  const std::pair<const char*, std::int32_t> tick[] = {{"NAL1", 250000}, {"Gamer", 1}};
  EXPECT_TRUE(PublishTick(game, tick));
  EXPECT_FALSE(PublishTick(game, tick)) << "unchanged: nothing written";
  module.WriteInt("Unrelated", 3);
  const bool rewritten = PublishTick(game, tick);
  // Kept to the process, the store knows which value the module wrote.
  if (Throwaway()) {
    EXPECT_FALSE(rewritten);
  }
  module.WriteInt("nal1", 5);  // names are compared without case
  EXPECT_TRUE(PublishTick(game, tick));
  EXPECT_EQ(module.ReadInt("NAL1"), 250000);
  EXPECT_EQ(module.ReadInt("Gamer"), 1);
  EXPECT_EQ(module.ReadInt("Unrelated"), 3);
}

// Unchanged ticks answer from the file's stamps without asking SQLite; a
// write by another accessor must still be seen at the very next tick, however
// many quiet ticks came before it (quiet runs shorter and longer than the
// stretch after which SQLite is asked anyway).
TEST_P(StoreModesTest, AnotherWriteAfterQuietTicksIsSeenAtTheNextTick) {
  GameStore game;
  game.OpenGameStore(true);
  GameStore module;
  module.OpenGameStore(true);
  const std::pair<const char*, std::int32_t> tick[] = {{"NAL1", 250000}, {"Gamer", 1}};
  EXPECT_TRUE(PublishTick(game, tick));
  for (const int quiet : {0, 1, 5, 9, 10, 11, 23}) {
    for (int i = 0; i < quiet; ++i) EXPECT_FALSE(PublishTick(game, tick)) << quiet;
    module.WriteInt("NAL1", 1000 + quiet);  // same size, same moment as the last write
    EXPECT_TRUE(PublishTick(game, tick)) << "after " << quiet << " quiet ticks";
    EXPECT_EQ(module.ReadInt("NAL1"), 250000) << quiet;
  }
}

TEST_P(StoreModesTest, AnAbandonedTransactionTakesOnlyItsOwnWrites) {
  GameStore game;
  game.OpenGameStore(true);
  game.WriteInt("Before", 1);
  {
    StoreTransaction batch(game);
    ASSERT_TRUE(batch.Active());
    game.WriteInt("Inside", 2);
  }  // not committed
  GameStore reader;
  reader.OpenGameStore(false);
  EXPECT_EQ(reader.ReadInt("Before"), 1);
  EXPECT_FALSE(reader.HasValue("Inside"));
  // What the game believes it wrote went with the transaction.
  const std::pair<const char*, std::int32_t> tick[] = {{"Inside", 2}};
  EXPECT_TRUE(PublishTick(game, tick));
  EXPECT_EQ(reader.ReadInt("Inside"), 2);
}

TEST_P(StoreModesTest, TheFileHoldsEveryWriteWhenCopiedOrClosed) {
  {
    GameStore game;
    game.OpenGameStore(true);
    game.WriteInt("Copied", 1);
    CommitPendingStoreWrites();
    std::filesystem::create_directory("copy");
    for (const char* suffix : {"", "-wal"}) {
      const std::filesystem::path file = std::string(kStoreFileName) + suffix;
      if (std::filesystem::exists(file)) std::filesystem::copy_file(file, "copy" / file);
    }
    game.WriteInt("Closed", 2);
  }
  SetStoreOpenOptions({});
  for (const std::filesystem::path& file :
       {std::filesystem::path(kStoreFileName), std::filesystem::path("copy") / kStoreFileName}) {
    GameStore reader(file);
    reader.OpenGameStore(false);
    EXPECT_EQ(reader.ReadInt("Copied"), 1) << file;
  }
  GameStore reader;
  reader.OpenGameStore(false);
  EXPECT_EQ(reader.ReadInt("Closed"), 2);
}

INSTANTIATE_TEST_SUITE_P(Modes, StoreModesTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& mode) {
                           return mode.param ? "Throwaway" : "Shared";
                         });

}  // namespace
}  // namespace kap
