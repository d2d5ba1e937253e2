// Saved games through the engine: round trips, damaged and unsafe files.
#include <gtest/gtest.h>

#include <fstream>

#include "core/invariants.h"
#include "persistence/cp1251.h"
#include "persistence/scrambler.h"
#include "persistence/slot_file.h"
#include "persistence/text_files.h"
#include "sim/headless_game.h"
#include "sim/module_visits.h"
#include "tests/support/temp_dir.h"

namespace kap {
namespace {

const std::filesystem::path kShipped = KAP_SHIPPED_SAVES_DIR;

class SavedGamesTest : public ::testing::Test {
 protected:
  SavedGamesTest() : game_(dir_.Path() / "game", kShipped) {
    game_.modules->QueueAnswer(ModuleId::NewGameBox,
                               {{"Computer", 0}, {"Mon1", "Ада"}, {"Mon2", "Бен"}, {"Dice", 0}});
    game_.GetGame().ClickStart();
    // Some play: a purchase each and a loan for player 2.
    Throw(1, 3);
    Throw(2, 2);
    game_.GetGame().Click(1, Action::Buy);
    game_.GetGame().Click(2, Action::Buy);
    game_.draws.Queue(5);
    game_.modules->QueueAnswer(ModuleId::LoanDesk, {{"Otkaz", 0}, {"kred", 70000}});
    game_.GetGame().Click(2, Action::TakeLoan);
    Throw(1, 5);
  }

  void Throw(int player, int face) {
    game_.dice.QueueFace(player == 1 ? DieId::Player1 : DieId::Player2, face);
    game_.GetGame().Click(player, Action::Throw);
  }
  void Save(const std::string& name) {
    game_.modules->QueueAnswer(ModuleId::SlotWriter, {{"SaveGame", name}});
    game_.GetGame().ClickSave();
    // The real dialog lists the save, which offers the load button later.
    if (!std::filesystem::exists("saves/SaveList.slt")) {
      std::ofstream("saves/SaveList.slt") << name << "\r\n";
    }
  }
  void Load(const std::string& file) {
    game_.modules->QueueAnswer(ModuleId::SlotPicker, {{"LoadGame", file}});
    game_.GetGame().ClickLoad();
  }
  std::string LastBox() const {
    return game_.dialogs.boxes.empty() ? "" : game_.dialogs.boxes.back().text;
  }

  testing::TempDir dir_;
  sim::HeadlessGame game_;
};

TEST_F(SavedGamesTest, SaveLoadAndSaveAgainGiveTheSameLines) {
  Save("A");
  const auto first = LoadScrambledLines("saves/A.sav");
  ASSERT_EQ(first.size(), 218u);
  game_.GetGame().ClickFinish();
  Load("A.sav");
  EXPECT_TRUE(CheckInvariants(game_.GetEngine().State()).empty());
  game_.clock.PumpingDelay(200);
  Save("B");
  EXPECT_EQ(LoadScrambledLines("saves/B.sav"), first);
  for (const auto& box : game_.dialogs.boxes) EXPECT_FALSE(box.error) << box.text;
}

TEST_F(SavedGamesTest, ADialogThatNeverAnswersReplaysNoEarlierSave) {
  Save("A");
  const auto saved = [&] {
    int n = 0;
    for (const auto& played : game_.sound.played) n += played.file == "sound/sav.wav";
    return n;
  };
  ASSERT_EQ(saved(), 1);
  std::filesystem::remove("saves/A.sav");
  game_.GetGame().ClickSave();  // no answer queued: the dialog failed to open
  EXPECT_FALSE(std::filesystem::exists("saves/A.sav"));
  EXPECT_EQ(saved(), 1);
}

TEST_F(SavedGamesTest, AGameEndingWhileTheSaveDialogIsOpenStillGetsItsFile) {
  Engine& engine = game_.GetEngine();
  const GameState asked = engine.State();
  // The person names the save; meanwhile the countdown (here a bankruptcy)
  // ends the game the dialog was opened for.
  game_.modules->QueueBehaviour(ModuleId::SlotWriter, [&](GameStore& store) {
    store.WriteText("SaveGame", "late");
    engine.Entry([&] { engine.Bankruptcy(2); });
  });
  game_.GetGame().ClickSave();
  ASSERT_TRUE(game_.GetEngine().Display().winner_panel.visible);
  // The list's entry has its file, holding the game as it was when asked.
  ASSERT_TRUE(std::filesystem::exists("saves/late.sav"));
  const auto lines = LoadScrambledLines("saves/late.sav");
  ASSERT_EQ(lines.size(), 218u);
  EXPECT_EQ(lines[slot::kPositions - 1], std::to_string(asked.Position[1]));
  for (const auto& box : game_.dialogs.boxes) EXPECT_FALSE(box.error) << box.text;
}

TEST_F(SavedGamesTest, ADamagedOrMissingFileLeavesTheRunningBoardExactlyAsItWas) {
  Save("good");
  const auto good = LoadScrambledLines("saves/good.sav");
  game_.GetGame().ClickFinish();  // the load button is offered between games
  const struct {
    int line;
    const char* value;
    const char* why;
  } damages[] = {
      {13, "сорок", "line 13"},     // not a number
      {45, "7", "line 45"},         // cell state outside 0..6
      {47, "2", "line 47"},         // owner on the surprise cell 5
      {97, "11", "line 97"},        // shop count outside 0..10
      {98, "1", "line 98"},         // shops on a cell without shops
      {14, "43", "line 14"},        // position outside 1..42
      {140, "дорого", "line 140"},  // a charge label that is not a number
      // Counters the game cannot hold: they would overflow or break a rule
      // on the next move, surprise or countdown tick.
      {9, "2147483000", "token pixel near the 32-bit limit"},
      {18, "2147483647", "loan laps near the limit"},
      {208, "2147483647", "guards near the limit"},
      {15, "99", "police hold"},
      {20, "7", "loan flag"},
      {199, "2", "final-phase flag"},
      {198, "-5", "negative bar maximum"},
      {21, "43", "loan cell outside the board"},
      {202, "9", "opponent kind"},
      {214, "7", "whose turn"},
      // Found by the saved-game fuzz harness: a monopoly mark on a group the
      // players share let a monopoly sale clear the opponent's firm.
      {85, "1", "monopoly mark on a group not held whole"},
  };
  for (const auto& damage : damages) {
    auto lines = good;
    lines[damage.line - 1] = damage.value;
    SaveScrambledLines("saves/bad.sav", lines);
    const GameState state_before = game_.GetEngine().State();
    const DisplayModel display_before = game_.GetEngine().Display();
    Load("bad.sav");
    EXPECT_EQ(game_.GetEngine().State(), state_before) << damage.why;
    EXPECT_EQ(game_.GetEngine().Display(), display_before) << damage.why;
    EXPECT_NE(LastBox().find("saves/bad.sav"), std::string::npos) << LastBox();
    EXPECT_NE(LastBox().find("строка " + std::to_string(damage.line)), std::string::npos)
        << LastBox();
  }
  const GameState state_before = game_.GetEngine().State();
  Load("missing.sav");
  EXPECT_EQ(game_.GetEngine().State(), state_before);
  EXPECT_NE(LastBox().find("saves/missing.sav"), std::string::npos) << LastBox();
}

TEST_F(SavedGamesTest, AGameTheRulesCannotReachIsRefusedWhole) {
  Save("good");
  const auto good = LoadScrambledLines("saves/good.sav");
  game_.GetGame().ClickFinish();
  const struct {
    std::vector<std::pair<int, const char*>> lines;
    const char* why;
  } cases[] = {
      {{{9, "100"}}, "token 1 drawn away from its cell"},
      {{{29, "5"}}, "firms bought against firms owned"},
      {{{140, "1"}}, "charge label against the charge"},
      {{{48, "1"}}, "frame of a firm owned without its purchase counted"},
  };
  for (const auto& c : cases) {
    auto lines = good;
    for (const auto& [line, value] : c.lines) lines[line - 1] = value;
    SaveScrambledLines("saves/bad.sav", lines);
    const GameState state_before = game_.GetEngine().State();
    const DisplayModel display_before = game_.GetEngine().Display();
    const GameStore& store = game_.GetEngine().Store();
    const int cash_in_store = store.ReadInt("NAL1");
    Load("bad.sav");
    EXPECT_EQ(game_.GetEngine().State(), state_before) << c.why;
    EXPECT_EQ(game_.GetEngine().Display(), display_before) << c.why;
    EXPECT_EQ(store.ReadInt("NAL1"), cash_in_store) << c.why << ": no store write either";
    EXPECT_NE(LastBox().find("повреждена"), std::string::npos) << c.why << ": " << LastBox();
  }
  // A missing line reads 0; where 0 makes an impossible game the file is
  // refused like a wrong one (here the final bar's maximum).
  auto lines = good;
  lines.resize(197);
  SaveScrambledLines("saves/short.sav", lines);
  Load("short.sav");
  EXPECT_NE(LastBox().find("строка 198"), std::string::npos) << LastBox();
}

TEST_F(SavedGamesTest, NamesCannotForgeLinesOfTheFiles) {
  // From the new-game dialog: control characters go at that boundary.
  game_.GetGame().ClickFinish();
  game_.modules->QueueAnswer(ModuleId::NewGameBox, {{"Computer", 0},
                                                    {"Mon1", std::string("Ан\r\nна\t")},
                                                    {"Mon2", std::string("Бен\n2147483647")},
                                                    {"Dice", 0}});
  game_.GetGame().ClickStart();
  EXPECT_EQ(game_.GetEngine().Display().players[1].name, "Анна");
  EXPECT_EQ(game_.GetEngine().Display().players[2].name, "Бен2147483647");
  // And every writer of a line file refuses a line holding a break.
  SaveScrambledLines("saves/lines.sav", {"one", "two"});
  EXPECT_THROW(SaveScrambledLines("saves/lines.sav", {"one", "t\nwo"}), FileError);
  EXPECT_EQ(LoadScrambledLines("saves/lines.sav"), (std::vector<std::string>{"one", "two"}));
}

// Found by the saved-game fuzz harness: such a name loaded, and then the
// game could never be saved again.
TEST_F(SavedGamesTest, ANameHoldingALineBreakIsRefusedWhenRead) {
  Save("good");
  std::vector<std::string> lines;
  for (const auto& line : LoadScrambledLines("saves/good.sav")) lines.push_back(Utf8ToCp1251(line));
  game_.GetGame().ClickFinish();
  for (const char* name : {"Бен\rчужой", "Бен\nчужой"}) {
    lines[1] = Utf8ToCp1251(name);
    std::ofstream("saves/bad.sav", std::ios::binary) << EncodeScrambledLines(lines);
    const GameState state_before = game_.GetEngine().State();
    Load("bad.sav");
    EXPECT_EQ(game_.GetEngine().State(), state_before);
    EXPECT_NE(LastBox().find("строка 2"), std::string::npos) << LastBox();
  }
}

TEST_F(SavedGamesTest, UnsafeNamesFromTheStoreAreRefusedAndNothingIsWritten) {
  const char* const names[] = {"../outside", "/tmp/abs", "a\\b", "..", "tab\there"};
  for (const char* name : names) {
    Save(name);
    EXPECT_NE(LastBox().find("Игра не сохранена"), std::string::npos) << name;
  }
  game_.GetGame().ClickFinish();  // the load button is offered between games
  for (const char* name : names) {
    const GameState state_before = game_.GetEngine().State();
    Load(name);
    EXPECT_NE(LastBox().find("Игра не загружена"), std::string::npos) << name;
    EXPECT_EQ(game_.GetEngine().State(), state_before) << name;
  }
  EXPECT_FALSE(std::filesystem::exists("outside.sav"));
  EXPECT_FALSE(std::filesystem::exists("/tmp/abs.sav"));
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator("saves")) {
    files += entry.path().extension() == ".sav" ? 1 : 0;
  }
  EXPECT_EQ(files, 0);
}

TEST_F(SavedGamesTest, AShortFileLoadsWithZerosForTheMissingLines) {
  Save("full");
  auto lines = LoadScrambledLines("saves/full.sav");
  lines.resize(200);
  SaveScrambledLines("saves/short.sav", lines);
  game_.GetGame().ClickFinish();
  Load("short.sav");
  const GameState& state = game_.GetEngine().State();
  EXPECT_EQ(state.LoanDebt[2], 0) << "line 218 counts as 0";
  EXPECT_EQ(state.ClockHours + state.ClockMinutes + state.ClockSeconds, 0);
  EXPECT_EQ(state.CellState[4], 1);
  EXPECT_EQ(state.ActivePlayer, 1) << "\"Gamer\" 0 hands the turn to player 1";
}

// Found by the saved-game fuzz harness: the desk reads a loan's rate from
// the store, which the load did not write.
TEST_F(SavedGamesTest, ALoadedLoanBringsItsRateToTheDesk) {
  game_.draws.Queue(9);
  game_.modules->QueueAnswer(ModuleId::LoanDesk, {{"Otkaz", 0}, {"kred", 70000}});
  game_.GetEngine().Entry([&] { game_.Actions().Click(2, Action::TakeLoan); });
  Save("loan");
  const Int rate = game_.GetEngine().State().LoanRate[2];
  ASSERT_EQ(game_.GetEngine().State().LoanActive[2], 1);
  const auto saved = std::filesystem::absolute("saves/loan.sav");

  // The same installation, where another game's loan left its rate.
  game_.GetGame().ClickFinish();
  game_.GetEngine().Store().WriteInt("proc2", rate + 7);
  Load("loan.sav");
  EXPECT_EQ(game_.GetEngine().Store().ReadInt("proc2"), rate);

  // A fresh installation that never saw a loan: player 2 pays it back.
  sim::HeadlessGame fresh(dir_.Path() / "fresh", kShipped);
  std::filesystem::copy_file(saved, "saves/loan.sav");
  fresh.modules->QueueAnswer(ModuleId::SlotPicker, {{"LoadGame", "loan.sav"}});
  fresh.GetGame().ClickLoad();
  sim::QueueLoanDeskVisit(fresh, {sim::DeskChoice::Kind::PayAll, 0});
  fresh.GetEngine().Entry([&] { fresh.Actions().Click(2, Action::Repay); });
  for (const auto& box : fresh.dialogs.boxes) EXPECT_FALSE(box.error) << box.text;
  EXPECT_EQ(fresh.GetEngine().State().LoanActive[2], 0);
}

TEST_F(SavedGamesTest, TheFinalBarTakesItsPositionBeforeItsMaximum) {
  Save("final");
  auto lines = LoadScrambledLines("saves/final.sav");
  lines[196] = "3700";  // position
  lines[197] = "4200";  // maximum, with bought time
  lines[198] = "1";
  SaveScrambledLines("saves/final.sav", lines);
  game_.GetGame().ClickFinish();
  game_.GetEngine().Display().final_bar.maximum = 3600;
  Load("final.sav");
  const BarView& bar = game_.GetEngine().Display().final_bar;
  EXPECT_EQ(bar.position, 3600) << "cut to the maximum the bar had when the position went in";
  EXPECT_EQ(bar.maximum, 4200);
  EXPECT_TRUE(bar.visible);
  EXPECT_TRUE(game_.clock.TimerRunning(TimerId::FinalCountdown));
}

TEST_F(SavedGamesTest, DeletingTheLastGameSwitchesTheLoadButtonOff) {
  WriteFileAtomically("saves/SaveList.slt", "one\r\n");
  game_.GetEngine().Display().buttons.load = true;
  game_.modules->QueueBehaviour(ModuleId::SlotPicker, [](GameStore& store) {
    EXPECT_EQ(store.ReadText("LoadDel"), "del");
    std::filesystem::remove("saves/SaveList.slt");
  });
  game_.GetGame().ClickDelete();
  EXPECT_FALSE(game_.GetEngine().Display().buttons.load);
}

}  // namespace
}  // namespace kap
