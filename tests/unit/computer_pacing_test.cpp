// The computer's actions are paced so that a person sees each happen: the
// pause goes through the pacing seam (virtual time here) and follows the
// token-speed slider.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bridge/game_store.h"
#include "sim/headless_game.h"
#include "tests/support/temp_dir.h"

namespace kap {
namespace {

TEST(ComputerPacingTest, TheComputerHoldsStillOnItsCellBeforeBuyingAsLongAsTheSliderSays) {
  for (const int slider : {101, 300}) {
    testing::TempDir dir;
    sim::HeadlessGame game(dir.Path() / "game", KAP_SHIPPED_SAVES_DIR);
    {
      GameStore settings;
      settings.OpenGameStore(false);
      settings.OpenKey(kUserToolsKey, true);
      settings.WriteInt("CompLevel", 1);
    }
    game.modules->QueueAnswer(ModuleId::NewGameBox,
                              {{"Computer", 1}, {"Mon1", std::string("Анна")}, {"Dice", 0}});
    game.GetGame().ClickStart();
    game.GetGame().SetSpeedSlider(slider);
    // The person throws, the computer walks to the free Tchibo (cell 7);
    // on its next turn it buys it.
    game.dice.QueueFace(DieId::Player1, 2);
    game.dice.QueueFace(DieId::Player2, 6);
    game.GetGame().Click(1, Action::Throw);
    ASSERT_EQ(game.GetGame().State().Position[2], 7);
    game.clock.PumpingDelay(1000);  // the panel is enabled again on the clock's tick

    struct Seen {
      int acting_cell;
      std::int64_t at_ms;
    };
    std::vector<Seen> waits;
    game.clock.on_wait = [&] {
      waits.push_back({game.GetGame().Display().acting_cell, game.clock.NowMs()});
    };
    game.GetGame().Click(1, Action::Buy);
    game.clock.on_wait = nullptr;
    ASSERT_EQ(game.GetGame().State().CellState[7], 2) << slider;

    const auto marked =
        std::find_if(waits.begin(), waits.end(), [](const Seen& s) { return s.acting_cell == 7; });
    ASSERT_NE(marked, waits.end()) << "no pause with the cell marked, slider " << slider;
    EXPECT_GE(game.clock.NowMs() - marked->at_ms, 4 * slider);
    EXPECT_EQ(game.GetGame().Display().acting_cell, 0) << "the mark goes with the action";
  }
}

}  // namespace
}  // namespace kap
