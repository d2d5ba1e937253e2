// The autosave: written at every hand-over, resumed after a kill, removed
// when the game ends, a damaged one refused once.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "core/autosave.h"
#include "persistence/scrambler.h"
#include "persistence/slot_file.h"
#include "sim/headless_game.h"
#include "tests/support/temp_dir.h"

namespace kap {
namespace {

// The folder given by the build through KAP_SHIPPED_SAVES_DIR, passed to every HeadlessGame the
// tests open.
const std::filesystem::path kShipped = KAP_SHIPPED_SAVES_DIR;

// dir_ is declared before game_, so the game is destroyed before the temporary folder is removed
// and the previous working folder restored.
class AutosaveTest : public ::testing::Test {
 protected:
  AutosaveTest() { Open(); }

  // A program start in the same folder (the one before it was killed).
  void Open() {
    // Opening a second HeadlessGame on the same folder is how a test stands in for a program
    // restart.
    game_ = std::make_unique<sim::HeadlessGame>(dir_.Path() / "game", kShipped);
    game_->GetGame().EnableAutosave();
  }
  void Start() {
    // The answer is queued before the click so the new-game module call finds it and names the
    // players Ада and Бен.
    game_->modules->QueueAnswer(ModuleId::NewGameBox,
                                {{"Computer", 0}, {"Mon1", "Ада"}, {"Mon2", "Бен"}, {"Dice", 0}});
    game_->GetGame().ClickStart();
  }
  void Throw(int player, int face) {
    // The face is queued on the player's own die before the click, so the throw settles on it.
    game_->dice.QueueFace(player == 1 ? DieId::Player1 : DieId::Player2, face);
    game_->GetGame().Click(player, Action::Throw);
  }
  const GameState& State() { return game_->GetEngine().State(); }

  testing::TempDir dir_;
  std::unique_ptr<sim::HeadlessGame> game_;
};

TEST_F(AutosaveTest, EveryHandOverIsWrittenAndAKilledGameComesBackThere) {
  EXPECT_FALSE(AutosaveExists()) << "nothing before a game starts";
  Start();
  ASSERT_TRUE(AutosaveExists());
  Throw(1, 3);
  game_->GetGame().Click(1, Action::Buy);  // the turn goes to player 2
  Throw(2, 2);
  game_->GetGame().Click(2, Action::Buy);
  Throw(1, 5);
  game_->clock.PumpingDelay(4000);  // the clock runs on after the hand-over
  ASSERT_EQ(State().ActivePlayer, 2);

  // The file is read after the clock ran on, to check it still holds the game as it was at the
  // hand-over.
  const auto lines = LoadScrambledLines(kAutosaveFile);
  ASSERT_EQ(lines.size(), std::size_t{slot::kLineCount});
  // Slot constants are 1-based line numbers, hence the minus one.
  EXPECT_EQ(lines[slot::kGamer - 1], "2") << "the turn is with whoever got it";
  const GameState at_hand_over = State();

  game_.reset();  // killed: no close, no save
  Open();
  // Player 1 still on cell 1 shows that nothing was resumed on its own at start-up.
  EXPECT_EQ(State().Position[1], 1) << "a fresh start shows the intro";
  game_->GetGame().ResumeAutosave();
  const GameState& resumed = State();
  EXPECT_EQ(resumed.ActivePlayer, 2);
  EXPECT_EQ(resumed.Position, at_hand_over.Position);
  EXPECT_EQ(resumed.Cash, at_hand_over.Cash);
  EXPECT_EQ(resumed.Capital, at_hand_over.Capital);
  EXPECT_EQ(resumed.CellState, at_hand_over.CellState);
  EXPECT_EQ(resumed.FirmsBought, at_hand_over.FirmsBought);
  // The clock as it was at the hand-over, not as it ran on.
  EXPECT_LT(resumed.ClockSeconds + 60 * resumed.ClockMinutes,
            at_hand_over.ClockSeconds + 60 * at_hand_over.ClockMinutes);
  EXPECT_EQ(game_->GetEngine().Display().players[1].name, "Ада");
  // Resuming a sound autosave must raise no error box at all.
  for (const auto& box : game_->dialogs.boxes) EXPECT_FALSE(box.error) << box.text;
  // And it plays on from there.
  Throw(2, 4);
  EXPECT_EQ(State().Position[2], at_hand_over.Position[2] + 4);
}

TEST_F(AutosaveTest, AGameThatEndsRemovesIt) {
  // Finished by the person.
  Start();
  Throw(1, 3);
  ASSERT_TRUE(AutosaveExists());
  // Both ways a game ends must remove the file: the person finishing it, and a win.
  game_->GetGame().ClickFinish();
  EXPECT_FALSE(AutosaveExists());

  // Won.
  Start();
  Throw(1, 3);
  ASSERT_TRUE(AutosaveExists());
  Engine& engine = game_->GetEngine();
  // Player 2's bankruptcy is forced through engine.Entry, so the game ends with a winner without
  // being played out.
  engine.Entry([&] { engine.Bankruptcy(2); });
  EXPECT_TRUE(engine.Display().winner_panel.visible);
  EXPECT_FALSE(AutosaveExists());
}

TEST_F(AutosaveTest, ADamagedAutosaveIsReportedOnceAndRemoved) {
  Start();
  Throw(1, 3);
  auto lines = LoadScrambledLines(kAutosaveFile);
  game_.reset();
  // Two damaged files: one with a word in place of the positions line, and one with just two
  // lines.
  const std::vector<std::vector<std::string>> damaged = {
      [&] {
        auto l = lines;
        l[slot::kPositions - 1] = "сорок";
        return l;
      }(),
      {"не", "игра"},  // a line file, but not a game the rules can reach
  };
  for (const auto& bad : damaged) {
    SaveScrambledLines(kAutosaveFile, bad);
    Open();
    const GameState before = State();
    game_->GetGame().ResumeAutosave();
    // The whole GameState is compared, so a refused resume must leave the intro exactly as it was.
    EXPECT_EQ(State(), before) << "the intro stays as it was";
    ASSERT_EQ(game_->dialogs.boxes.size(), 1u);
    // The single box must name the file that was refused.
    EXPECT_NE(game_->dialogs.boxes[0].text.find("autosave.sav"), std::string::npos)
        << game_->dialogs.boxes[0].text;
    EXPECT_FALSE(AutosaveExists());
    // Reset so the next damaged file is met by a fresh start.
    game_.reset();
  }
  // Bytes that are no line file at all.
  { std::ofstream(kAutosaveFile, std::ios::binary) << std::string(64, '\xff'); }
  Open();
  game_->GetGame().ResumeAutosave();
  // Unreadable bytes are reported in one box too and the file is removed.
  EXPECT_EQ(game_->dialogs.boxes.size(), 1u);
  EXPECT_FALSE(AutosaveExists());
}

TEST_F(AutosaveTest, NoSlotMayTakeTheAutosavesName) {
  Start();
  Throw(1, 3);
  const auto autosave = LoadScrambledLines(kAutosaveFile);
  // The slot module answers with the autosave's own name; the save is refused and the autosave
  // must stay line for line as it was.
  game_->modules->QueueAnswer(ModuleId::SlotWriter, {{"SaveGame", "autosave"}});
  game_->GetGame().ClickSave();
  ASSERT_FALSE(game_->dialogs.boxes.empty());
  EXPECT_NE(game_->dialogs.boxes.back().text.find("занято автосохранением"), std::string::npos)
      << game_->dialogs.boxes.back().text;
  EXPECT_EQ(LoadScrambledLines(kAutosaveFile), autosave);
}

TEST_F(AutosaveTest, ClosingWritesTheRunningGameAndTheIntroLeavesNoneBehind) {
  // On the intro panel, closing writes nothing.
  game_->GetGame().SaveBeforeClosing();
  EXPECT_FALSE(AutosaveExists()) << "no game runs on the intro panel";
  Start();
  Throw(1, 3);
  game_->GetGame().Click(1, Action::Buy);  // after the hand-over
  ASSERT_EQ(State().ActivePlayer, 2);
  const GameState before_close = State();
  game_->GetGame().SaveBeforeClosing();
  // Reset stands in for the program closing, so only what SaveBeforeClosing wrote can be resumed.
  game_.reset();
  Open();
  game_->GetGame().ResumeAutosave();
  EXPECT_EQ(State().CellState, before_close.CellState);
  EXPECT_EQ(State().Cash, before_close.Cash);
  EXPECT_EQ(State().ActivePlayer, 2);
}

}  // namespace
}  // namespace kap
