/*
 * Checks how LoadSettings reads and creates the user preferences in a game store inside a
 * temporary folder, and how it changes the display through a fake mode that records each screen
 * size it tested and applied. The fixture creates the game key first. Load swaps in a new fake
 * reporting the given desktop size, so tested and applied sizes are counted per load. Every load
 * uses the same store, so a later load sees what earlier loads and SetUserTool wrote.
 */
#include <gtest/gtest.h>

#include "bridge/installation.h"
#include "persistence/settings.h"
#include "testing/recorders.h"
#include "tests/support/temp_dir.h"

namespace kap {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() { EnsureGameKey(store_); }

  Settings Load(ScreenSize desktop) {
    mode_ = std::make_unique<testing::FakeDisplayMode>(desktop);
    return LoadSettings(store_, *mode_);
  }

  // Creates the user-tools sub key if it is missing, then goes back to the game key so the next
  // load starts where LoadSettings expects.
  void SetUserTool(const char* name, int value) {
    store_.OpenGameStore(false);
    store_.OpenKey(kUserToolsKey, true);
    store_.WriteInt(name, value);
    store_.OpenGameStore(false);
  }

  // Members are built in declaration order, so the temporary folder exists before store_ is
  // constructed; keep dir_ above store_.
  testing::TempDir dir_;
  GameStore store_;
  std::unique_ptr<testing::FakeDisplayMode> mode_;
};

// At 1280x1024, the first start records the original size as wd/hd, applies 1024x768 once, creates
// every flag as 0 and sets Variant and CompLevel to 2.
TEST_F(SettingsTest, FirstStartCreatesTheDefaultsAndTakesOverTheDisplay) {
  const Settings settings = Load({1280, 1024});
  EXPECT_EQ(settings.DisplayChanged, 1);
  EXPECT_EQ(settings.ScreenWidth, 1280);
  EXPECT_EQ(settings.ScreenHeight, 1024);
  ASSERT_EQ(mode_->applied.size(), 1u);
  EXPECT_EQ(mode_->applied[0], (ScreenSize{1024, 768}));
  EXPECT_TRUE(settings.TakeOverWindow);
  EXPECT_EQ(settings.Variant, 2);
  EXPECT_EQ(settings.CompLevel, 2);
  EXPECT_EQ(settings.SoundOff, 0);

  EXPECT_EQ(store_.CurrentKeyPath(), "SYSTEM\\CurrentControlSet\\Control\\Kapitalia");
  ASSERT_TRUE(store_.OpenKey(kUserToolsKey, false));
  for (const char* flag : kUserToolsFlags) EXPECT_EQ(store_.ReadInt(flag), 0) << flag;
  EXPECT_EQ(store_.ReadInt("wd"), 1280);
  EXPECT_EQ(store_.ReadInt("hd"), 1024);
  EXPECT_EQ(store_.ReadInt("Variant"), 2);
  EXPECT_EQ(store_.ReadInt("CompLevel"), 2);
}

// 1024x600 and 800x768 each match one side of 1024x768, so no mode is tested; only 1920x1080
// differs in both.
TEST_F(SettingsTest, TheModeChangesOnlyWhenBothDimensionsDiffer) {
  const struct {
    ScreenSize desktop;
    bool changed;
  } cases[] = {
      {{1024, 768}, false}, {{1024, 600}, false}, {{800, 768}, false}, {{1920, 1080}, true}};
  for (const auto& c : cases) {
    const Settings settings = Load(c.desktop);
    EXPECT_EQ(mode_->tested.size(), c.changed ? 1u : 0u) << c.desktop.width;
    EXPECT_TRUE(settings.TakeOverWindow) << "the window fills the screen either way";
  }
}

// The fake is built here so test_result can be set before loading; DisplayChanged is still 1
// although nothing is applied.
TEST_F(SettingsTest, AFailedModeChangeKeepsGoing) {
  mode_ = std::make_unique<testing::FakeDisplayMode>(ScreenSize{1600, 900});
  mode_->test_result = false;
  const Settings settings = LoadSettings(store_, *mode_);
  EXPECT_EQ(settings.DisplayChanged, 1);
  EXPECT_TRUE(mode_->applied.empty()) << "a mode that fails its test is never applied";
}

// With Screen set to 1, a 1280x1024 desktop is left alone and the window is not taken over; Music
// 1 becomes SoundOff, Rating HideRating, Speed KeepSpeed.
TEST_F(SettingsTest, PreferencesBecomeRunTimeFlags) {
  Load({1024, 768});
  SetUserTool("Screen", 1);
  SetUserTool("Music", 1);
  SetUserTool("Rating", 1);
  SetUserTool("Speed", 1);
  SetUserTool("Variant", 4);
  SetUserTool("CompLevel", 3);
  const Settings settings = Load({1280, 1024});
  EXPECT_EQ(settings.DisplayChanged, 0);
  EXPECT_TRUE(mode_->tested.empty());
  EXPECT_FALSE(settings.TakeOverWindow);
  EXPECT_EQ(settings.SoundOff, 1);
  EXPECT_EQ(settings.HideRating, 1);
  EXPECT_EQ(settings.KeepSpeed, 1);
  EXPECT_EQ(settings.Variant, 4);
  EXPECT_EQ(settings.CompLevel, 3);

  SetUserTool("CompLevel", 1);
  // ReloadCompLevel rereads only the level and leaves the store at the game key.
  EXPECT_EQ(ReloadCompLevel(store_), 1);
  EXPECT_EQ(store_.CurrentKeyPath(), "SYSTEM\\CurrentControlSet\\Control\\Kapitalia");
}

// A wrong-kind value throws StoreError instead of being replaced. In a fresh store, missing flags
// come back as 0 and the present Rating 1 is kept.
TEST_F(SettingsTest, ALostFlagIsRecreatedAsFalse) {
  Load({1024, 768});
  // Simulate a sub key that exists without "Music" and "Screen".
  store_.OpenGameStore(false);
  store_.OpenKey(kUserToolsKey, false);
  store_.WriteText("Music", "ignored");  // a value of the wrong kind stays an error
  store_.OpenGameStore(false);
  EXPECT_THROW(Load({1024, 768}), StoreError);

  testing::TempDir fresh;
  GameStore store;
  EnsureGameKey(store);
  store.OpenKey(kUserToolsKey, true);
  store.WriteInt("Rating", 1);  // the other five are missing
  testing::FakeDisplayMode mode({1024, 768});
  EXPECT_EQ(LoadSettings(store, mode).HideRating, 1);
  store.OpenKey(kUserToolsKey, false);
  for (const char* flag : {"Speed", "Resaving", "Animation", "Music", "Screen"}) {
    EXPECT_EQ(store.ReadInt(flag), 0) << flag;
  }
}

}  // namespace
}  // namespace kap
