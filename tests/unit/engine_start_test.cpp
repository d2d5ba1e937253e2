// The engine's start: a fresh store, the first new game, the rolling die.
#include <gtest/gtest.h>

#include "core/die_face.h"
#include "sim/headless_game.h"
#include "tests/support/temp_dir.h"

namespace kap {
namespace {

TEST(DieTest, SuccessiveFacesAlwaysDiffer) {
  const struct {
    int shown, drawn, face;
  } cases[] = {{3, 3, 2}, {1, 1, 2}, {6, 6, 5}, {2, 5, 5}, {4, 1, 1}, {2, 2, 1}};
  for (const auto& c : cases) EXPECT_EQ(NextDieFace(c.shown, c.drawn), c.face);
  for (int shown = 1; shown <= 6; ++shown) {
    for (int drawn = 1; drawn <= 6; ++drawn) {
      const int face = NextDieFace(shown, drawn);
      EXPECT_NE(face, shown);
      EXPECT_GE(face, 1);
      EXPECT_LE(face, 6);
    }
  }
}

TEST(EngineStartTest, AFreshInstallationCreatesTheNewGameValuesOnly) {
  testing::TempDir dir;
  sim::HeadlessGame game(dir.Path() / "game", KAP_SHIPPED_SAVES_DIR);
  GameStore& store = game.GetEngine().Store();
  EXPECT_EQ(store.ReadInt("NAL1"), 250000);
  EXPECT_EQ(store.ReadInt("NAL2"), 250000);
  EXPECT_EQ(store.ReadInt("KAP1"), 0);
  EXPECT_EQ(store.ReadInt("KAP2"), 0);
  EXPECT_EQ(store.ReadText("UpdatePeriod"), "everytime");
  EXPECT_EQ(store.ReadInt("exchng"), 0);
  for (const char* name : {"Polic1", "Saf2", "WinIgrok1", "kred", "payoverToComp", "CancelKredit"}) {
    EXPECT_TRUE(store.HasValue(name)) << name;
  }
  // Values only the outside modules write do not exist yet.
  for (const char* name : {"Casino", "Dice", "Mon1", "Mon2", "Stavka", "Win", "Obrok"}) {
    EXPECT_FALSE(store.HasValue(name)) << name;
  }
  // Between games the intro panel is up and the analogue clock shows.
  const DisplayModel& display = game.GetEngine().Display();
  EXPECT_TRUE(display.intro_panel_visible);
  EXPECT_TRUE(display.analog_clock_visible);
  EXPECT_FALSE(display.buttons.save);
  EXPECT_FALSE(display.buttons.load) << "no saved-game list yet";
}

}  // namespace
}  // namespace kap
