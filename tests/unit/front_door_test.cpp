// The window's door into the rules: stale and forged clicks, the engine's
// one store accessor, the reset's batch of store writes, the publication.
#include <gtest/gtest.h>

#include <functional>

#include "sim/headless_game.h"
#include "tests/support/temp_dir.h"

namespace kap {
namespace {

void StartTwoPeople(sim::HeadlessGame& game) {
  game.modules->QueueAnswer(ModuleId::NewGameBox, {{"Computer", 0},
                                                   {"Mon1", std::string("Анна")},
                                                   {"Mon2", std::string("Борис")},
                                                   {"Dice", 0}});
  game.GetGame().ClickStart();
}

TEST(FrontDoorTest, ClicksTheWindowCouldNotSendDoNothing) {
  testing::TempDir dir;
  sim::HeadlessGame game(dir.Path() / "game", KAP_SHIPPED_SAVES_DIR);
  StartTwoPeople(game);
  Game& door = game.GetGame();
  ASSERT_EQ(door.State().ActivePlayer, 1);
  const GameState before = door.State();
  const DisplayModel shown = door.Display();
  const std::size_t sounds = game.sound.played.size();
  const struct {
    int player;
    Action action;
  } clicks[] = {
      {2, Action::Throw},    // the other player's image
      {1, Action::Repay},    // grey: no loan to repay
      {1, Action::BuyTime},  // grey: no final phase
      {3, Action::Throw},    // no such player
      {0, Action::Buy},      // no such player
  };
  for (const auto& click : clicks) door.Click(click.player, click.action);
  EXPECT_EQ(game.sound.played.size(), sounds) << "not even the click sound";
  EXPECT_TRUE(door.State() == before);
  EXPECT_TRUE(door.Display() == shown);
  EXPECT_TRUE(game.dialogs.boxes.empty());
  // The offered image works.
  game.dice.QueueFace(DieId::Player1, 2);
  door.Click(1, Action::Throw);
  EXPECT_EQ(door.State().Position[1], 3);
}

TEST(FrontDoorTest, TheStoreAccessorOutlivesEveryReset) {
  testing::TempDir dir;
  sim::HeadlessGame game(dir.Path() / "game", KAP_SHIPPED_SAVES_DIR);
  GameStore& held = game.GetEngine().Store();
  StartTwoPeople(game);
  game.GetGame().ClickFinish();
  StartTwoPeople(game);
  EXPECT_EQ(&game.GetEngine().Store(), &held);
  EXPECT_EQ(held.CurrentKeyPath(), "SYSTEM\\CurrentControlSet\\Control\\Kapitalia");
  // What another participant writes between games is read, not shadowed by
  // what the accessor remembers having written.
  {
    GameStore module;
    module.OpenGameStore(true);
    module.WriteInt("NAL1", 7);
  }
  EXPECT_EQ(held.ReadInt("NAL1"), 7);
  game.GetGame().ClickFinish();
  EXPECT_EQ(held.ReadInt("NAL1"), 250000);
}

// Most publication ticks find nothing changed and skip their work; every
// change still reaches the store by the next ticks, the game's own and
// another writer's alike.
TEST(PublicationTest, EveryChangeReachesTheStoreAtTheNextTicks) {
  testing::TempDir dir;
  sim::HeadlessGame game(dir.Path() / "game", KAP_SHIPPED_SAVES_DIR);
  StartTwoPeople(game);
  Engine& engine = game.GetEngine();
  GameState& state = engine.State();
  game.clock.PumpingDelay(1000);  // quiet ticks
  struct Case {
    const char* why;
    std::function<void()> change;
    const char* name;
    int expected;
  };
  const Case cases[] = {
      {"a player's cash", [&] { state.Cash[1] = 1234; }, "NAL1", 1234},
      {"a player's capital", [&] { state.Capital[2] = 4321; }, "KAP2", 4321},
      {"another program's write",
       [] {
         GameStore other;
         other.OpenGameStore(true);
         other.WriteInt("NAL1", 7);
       },
       "NAL1", 1234},
      {"a loan of the second player",
       [&] {
         state.LoanActive[2] = 1;
         state.LoanAmount[2] = 1000;
         state.LoanDebt[2] = 50;
       },
       "KreditDolg", 1050},
      {"the window moved", [&] { game.GetGame().WindowMoved(30, 40); }, "ScreenTopPos", 40},
      {"the active player", [&] { state.ActivePlayer = 2; }, "Gamer", 2},
  };
  GameStore reader;
  reader.OpenGameStore(false);
  for (const Case& c : cases) {
    c.change();
    game.clock.PumpingDelay(250);
    EXPECT_EQ(reader.ReadInt(c.name), c.expected) << c.why;
  }
}

TEST(StoreBatchTest, WritesLandTogetherAndSurviveAFailure) {
  testing::TempDir dir;
  GameStore writer;
  writer.OpenGameStore(true);
  GameStore reader;
  reader.OpenGameStore(true);
  try {
    const StoreBatch batch(writer);
    EXPECT_TRUE(batch.Active());
    writer.WriteInt("a", 1);
    writer.WriteInt("b", 2);
    EXPECT_FALSE(reader.HasValue("a")) << "not visible before the batch ends";
    throw std::runtime_error("handler failed half-way");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(reader.ReadInt("a"), 1);
  EXPECT_EQ(reader.ReadInt("b"), 2);
  // A store busy with another writer: the batch does not start and the
  // writes go one by one.
  StoreTransaction other(reader);
  ASSERT_TRUE(other.Active());
  const StoreBatch busy(writer);
  EXPECT_FALSE(busy.Active());
}

}  // namespace
}  // namespace kap
