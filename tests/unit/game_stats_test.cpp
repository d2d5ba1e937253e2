// Statistics of a game: the JSON of a scripted game against figures worked
// out by hand, and the chance to win played out from a position.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "persistence/slot_file.h"
#include "persistence/text_files.h"
#include "sim/headless_game.h"
#include "sim/playouts.h"
#include "sim/scenario_runner.h"
#include "sim/stats_commands.h"
#include "stats/game_stats.h"
#include "tests/support/temp_dir.h"

namespace kap {
namespace {

const std::filesystem::path kShipped = KAP_SHIPPED_SAVES_DIR;

// Six turns: both buy a firm of the first group, then player 2 lands on
// player 1's Ritter Sport (price 20000, rent a quarter: 5000).
constexpr const char* kScript = R"(new
dice 1 3
click 1 throw
dice 2 2
click 2 throw
click 1 buy
click 2 buy
dice 1 2
click 1 throw
dice 2 1
click 2 throw
expect Position[2] 4
)";

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(GameStatsTest, AScriptedGamesJsonHoldsTheFiguresWorkedOutByHand) {
  testing::TempDir dir;
  { std::ofstream(dir.Path() / "game.kap") << kScript; }
  std::ostringstream out;
  ASSERT_EQ(sim::PlayScriptWithStats(dir.Path() / "game.kap", dir.Path() / "game",
                                     dir.Path() / "stats.json", out),
            0)
      << out.str();
  const std::string json = ReadText(dir.Path() / "stats.json");
  const char* expected[] = {
      // Cash and capital after every turn, with the throws.
      R"({"turn": 0, "mover": 0, "next": 1, "die": 0, "cash": [250000, 250000], "capital": [0, 0]})",
      R"({"turn": 1, "mover": 1, "next": 2, "die": 3, "cash": [250000, 250000], "capital": [0, 0]})",
      R"({"turn": 2, "mover": 2, "next": 1, "die": 2, "cash": [250000, 250000], "capital": [0, 0]})",
      R"({"turn": 3, "mover": 1, "next": 2, "die": 0, "cash": [230000, 250000], "capital": [20000, 0]})",
      R"({"turn": 4, "mover": 2, "next": 1, "die": 0, "cash": [230000, 235000], "capital": [20000, 15000]})",
      R"({"turn": 5, "mover": 1, "next": 2, "die": 2, "cash": [230000, 235000], "capital": [20000, 15000]})",
      R"({"turn": 6, "mover": 2, "next": 1, "die": 1, "cash": [235000, 230000], "capital": [25000, 10000]})",
      // The largest changes, named.
      R"("1": [{"player": 1, "turn": 3, "amount": 20000, "cause": "покупка"}, {"player": 1, "turn": 6, "amount": 5000, "cause": "плата за фирму"}])",
      R"("2": [{"player": 2, "turn": 4, "amount": 15000, "cause": "покупка"}, {"player": 2, "turn": 6, "amount": -5000, "cause": "плата за фирму"}])",
      // Dice against 3.5 a throw, and the rent.
      R"("1": {"throws": 2, "dice_total": 5, "dice_expected": 7.0000, "rent_paid": 0, "rent_received": 5000)",
      R"("2": {"throws": 2, "dice_total": 3, "dice_expected": 7.0000, "rent_paid": 5000, "rent_received": 0)",
      R"("finished": false)",
  };
  for (const char* text : expected)
    EXPECT_NE(json.find(text), std::string::npos) << text << "\n" << json;
  EXPECT_EQ(json.find(R"("turn": 7)"), std::string::npos) << "six turns only";
}

TEST(GameStatsTest, LargestChangesGoBySizeEitherWayAndKeepTheirTurnOrderAmongEquals) {
  testing::TempDir dir;
  sim::HeadlessGame game(dir.Path() / "game", kShipped);
  stats::GameStats stats;
  game.GetGame().AddObserver(&stats);
  game.modules->QueueAnswer(ModuleId::NewGameBox,
                            {{"Computer", 0}, {"Mon1", "Ада"}, {"Mon2", "Бен"}, {"Dice", 0}});
  game.GetGame().ClickStart();
  auto& engine = game.GetEngine();
  // Changes made between two hand-overs, as a handler would.
  const int deltas[] = {3000, -9000, 9000, 500};
  for (const int delta : deltas) {
    engine.State().Capital[1] += delta;
    engine.Entry([&] { engine.GiveTurn(1); });
  }
  const auto largest = stats.LargestChanges(1);
  ASSERT_EQ(largest.size(), 3u);
  EXPECT_EQ(largest[0].amount, -9000);
  EXPECT_EQ(largest[1].amount, 9000);
  EXPECT_EQ(largest[2].amount, 3000);
  EXPECT_EQ(largest[0].turn, 2);
  // A new game starts the figures afresh.
  game.GetGame().ClickFinish();
  EXPECT_TRUE(stats.Finished());
  game.modules->QueueAnswer(ModuleId::NewGameBox,
                            {{"Computer", 0}, {"Mon1", "Ада"}, {"Mon2", "Бен"}, {"Dice", 0}});
  game.GetGame().ClickStart();
  EXPECT_EQ(stats.Turns().size(), 1u);
  EXPECT_TRUE(stats.Changes().empty());
}

class PlayoutsTest : public ::testing::Test {
 protected:
  // The positions of the scripted game's hand-overs.
  PlayoutsTest() {
    sim::HeadlessGame game(dir_.Path() / "game", kShipped);
    game.GetGame().AddObserver(&stats_);
    std::ostringstream out;
    sim::ScenarioRunner runner(game, out);
    EXPECT_EQ(runner.Run(sim::ParseScript(kScript)), 0) << out.str();
  }
  testing::TempDir dir_;
  stats::GameStats stats_{/*keep_positions=*/true};
};

TEST_F(PlayoutsTest, TheSameSeedGivesTheSameChancesAndAWonPositionIsCertain) {
  ASSERT_EQ(stats_.Positions().size(), 7u);
  sim::PlayoutOptions options;
  options.playouts = 6;
  options.seed = 11;
  sim::Playouts playouts(dir_.Path() / "playouts", kShipped, options);
  const auto first = playouts.Estimate(stats_.Positions()[6], 6);
  const auto again = playouts.Estimate(stats_.Positions()[6], 6);
  EXPECT_EQ(first.playouts, 6);
  EXPECT_EQ(first.player1, again.player1);
  EXPECT_EQ(first.player2, again.player2);
  EXPECT_LE(first.player1 + first.player2, 1.0);
  EXPECT_EQ(first.turn, 6);

  // Player 2 about to get the turn deep in debt for the fifth time, with
  // nothing whose sale could pay it: the rules declare player 1 the winner.
  auto won = stats_.Positions()[6];
  won[slot::kGamer - 1] = "2";
  won[slot::kMoney + 2 - 1] = "-900000";
  won[slot::kMoneyAgain + 1 - 1] = "-900000";
  won[slot::kDebtTurns + 1 - 1] = "4";
  const auto certain = playouts.Estimate(won, 6);
  EXPECT_EQ(certain.player1, 1.0);
  EXPECT_EQ(certain.player2, 0.0);
}

}  // namespace
}  // namespace kap
