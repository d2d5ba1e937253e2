// The token-speed slider's values through the game: StepDelay follows the
// slider, and the speed kept in "SpeedMov" comes back as it was.

#include <gtest/gtest.h>

#include "shell/sound/speed_slider.h"
#include "shell/sound/tests/test_waves.h"
#include "sim/headless_game.h"

namespace kap::sound {
namespace {

// The last three rows check clamping and a return into range: 50 lies below the range and reads
// back as kSpeedMin, 1000 above it reads back as kSpeedMax, and 200 then passes through unchanged.
// Each row checks both the slider shown and the engine's StepDelay, so the two cannot drift apart.
TEST(TokenSpeed, StepDelayFollowsTheSliderWithinItsRange) {
  testing::TempFolder folder;
  sim::HeadlessGame game(folder.path() / "game", KAP_PROGRAM_DIR "/saves");
  Engine& engine = game.GetEngine();
  EXPECT_EQ(engine.Display().speed_slider, kSpeedStart);
  EXPECT_EQ(engine.State().StepDelay, kSpeedStart);
  const struct {
    int set, shown;
  } cases[] = {{220, 220},      {kSpeedMin, kSpeedMin}, {kSpeedMax, kSpeedMax},
               {50, kSpeedMin}, {1000, kSpeedMax},      {200, 200}};
  for (const auto& c : cases) {
    game.GetGame().SetSpeedSlider(c.set);
    EXPECT_EQ(engine.Display().speed_slider, c.shown) << c.set;
    EXPECT_EQ(engine.State().StepDelay, c.shown) << c.set;
  }
}

TEST(TokenSpeed, AKeptSpeedComesBackAsItWasAtTheNextGame) {
  testing::TempFolder folder;
  sim::HeadlessGame game(folder.path() / "game", KAP_PROGRAM_DIR "/saves");
  Engine& engine = game.GetEngine();
  // With KeepSpeed on, a speed set on the slider is expected to be stored and brought back by
  // ResetGame.
  engine.State().KeepSpeed = 1;
  for (int speed : {kSpeedStart, 240, kSpeedMax}) {
    game.GetGame().SetSpeedSlider(speed);
    game.clock.PumpingDelay(100);  // the publication writes "SpeedMov"
    ASSERT_EQ(engine.Store().ReadInt("SpeedMov"), speed);
    // Dropping the slider to kSpeedMin before the reset means a matching value afterwards can only
    // have come from "SpeedMov", not from what the slider still held.
    game.GetGame().SetSpeedSlider(kSpeedMin);
    engine.ResetGame();
    EXPECT_EQ(engine.Display().speed_slider, speed);
    EXPECT_EQ(engine.State().StepDelay, speed);
  }
}

}  // namespace
}  // namespace kap::sound
