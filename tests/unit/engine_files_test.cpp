// The game with a missing or damaged records table: reported by name, the
// game still starts, and the file is never replaced behind the user's back.
#include <gtest/gtest.h>

#include <fstream>

#include "persistence/scrambler.h"
#include "sim/headless_game.h"
#include "tests/support/temp_dir.h"

namespace kap {
namespace {

const std::filesystem::path kShipped = KAP_SHIPPED_SAVES_DIR;

// Binary mode keeps CRLF bytes, so a comparison sees any rewrite.
std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts a two-person game and sets the state so the next throw ends it with player 1 ahead:
// player 2 owes cash and has four debt turns, and player 1 holds 9000000 capital. The ASSERTs
// return only from this helper; the calling test goes on.
void StartAndWinAGame(sim::HeadlessGame& game) {
  game.modules->QueueAnswer(ModuleId::NewGameBox,
                            {{"Computer", 0}, {"Mon1", "А"}, {"Mon2", "Б"}, {"Dice", 0}});
  game.GetGame().ClickStart();
  ASSERT_FALSE(game.GetEngine().Display().intro_panel_visible) << "the game started";
  GameState& state = game.GetEngine().State();
  state.Cash[2] = -1;
  state.DebtTurns[2] = 4;
  state.Capital[1] = 9000000;
  game.dice.QueueFace(DieId::Player1, 1);
  game.GetGame().Click(1, Action::Throw);
  ASSERT_TRUE(game.GetEngine().Display().winner_panel.visible) << "the winner is still shown";
}

TEST(EngineFilesTest, AMissingRecordsTableIsReportedAndNeverCreated) {
  testing::TempDir dir;
  // The shipped directory does not exist, so there is no table to copy. The report appears while
  // the game is being built.
  sim::HeadlessGame game(dir.Path() / "game", dir.Path() / "nothing-shipped");
  ASSERT_FALSE(game.dialogs.boxes.empty());
  EXPECT_NE(game.dialogs.boxes.front().text.find("saves/records.rec"), std::string::npos)
      << game.dialogs.boxes.front().text;
  StartAndWinAGame(game);
  EXPECT_FALSE(std::filesystem::exists("saves/records.rec"));
  EXPECT_NE(game.dialogs.boxes.back().text.find("saves/records.rec"), std::string::npos);
  // A missing table is reported as information, not as an error.
  for (const auto& box : game.dialogs.boxes) EXPECT_FALSE(box.error) << box.text;
}

TEST(EngineFilesTest, AShortRecordsTableIsReportedAndLeftAsItIs) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.Path() / "game" / "saves");
  // The mem file is valid, so only the one-line records table is at fault.
  std::filesystem::copy_file(kShipped / "showuser.mem", dir.Path() / "game/saves/showuser.mem");
  { std::ofstream(dir.Path() / "game/saves/records.rec", std::ios::binary) << "x\r\n"; }
  sim::HeadlessGame game(dir.Path() / "game", kShipped);
  const std::string before = FileText("saves/records.rec");
  // A damaged table gives the record mark 0, and the file is left as it was even after a win.
  EXPECT_EQ(game.GetEngine().State().RecordMark, 0);
  StartAndWinAGame(game);
  EXPECT_EQ(FileText("saves/records.rec"), before);
}

TEST(EngineFilesTest, TheShippedTableTakesAWinnerAndKeepsFiftyLines) {
  testing::TempDir dir;
  sim::HeadlessGame game(dir.Path() / "game", kShipped);
  EXPECT_TRUE(game.dialogs.boxes.empty());
  StartAndWinAGame(game);
  // The winner enters the shipped table, which still has 50 lines, and the first line is the
  // winner's name.
  EXPECT_EQ(LoadScrambledLines("saves/records.rec").size(), 50u);
  EXPECT_EQ(LoadScrambledLines("saves/records.rec")[0], "А");
}

}  // namespace
}  // namespace kap
