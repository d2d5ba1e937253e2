/*
 * Tests the card room, a game against the house to 21. A scripted randomness queue supplies card
 * positions in draw order, and the store holds the stake, the active player and pause settings. A
 * virtual clock measures the pauses, and a recording sound object counts the card sounds. Each
 * test queues cards, builds a room, then calls Enter, Open, draws or stands, and Exit, and reads
 * the payout back from the store.
 */
#include <gtest/gtest.h>

#include "bridge/installation.h"
#include "modules/cardroom/card_room.h"
#include "testing/recorders.h"
#include "testing/scripted_randomness.h"
#include "testing/virtual_clock.h"
#include "tests/support/temp_dir.h"

namespace kap {
namespace {

// Card positions: rank = position mod 13 + 1; ten to king count 10.
constexpr int kAce = 0, kTwo = 1, kSix = 5, kSeven = 6, kEight = 7, kNine = 8, kTen = 9;
constexpr int kJack = 10, kQueen = 11, kKing = 12;
// Adding kSuit gives the same rank in another suit, so it is a different card from a used one.
constexpr int kSuit = 13;

class CardRoomTest : public ::testing::Test {
 protected:
  // Player 1 is a person staking 100000 with 5 already in WinIgrok1. The music flag goes under the
  // user tools key, then OpenGameStore(false) returns to the game key for the later reads and
  // writes.
  CardRoomTest() {
    EnsureGameKey(store_);
    store_.WriteInt("Gamer", 1);
    store_.WriteFlag("Computer", false);
    store_.WriteInt("ScreenLeftPos", 10);
    store_.WriteInt("ScreenTopPos", 20);
    store_.WriteInt("Stavka", 100000);
    store_.WriteInt("WinIgrok1", 5);
    store_.WriteInt("WinIgrok2", 0);
    store_.OpenKey(kUserToolsKey, true);
    store_.WriteFlag("Music", false);
    store_.OpenGameStore(false);
  }

  // Cards are queued before construction and consumed in order: two house cards, then each draw.
  CardRoom Room(std::initializer_list<int> cards) {
    for (int card : cards) random_.Queue(card);
    return CardRoom(store_, clock_, sound_, random_);
  }

  // Declared first, so it is constructed before store_ and destroyed after it.
  testing::TempDir dir_;
  GameStore store_;
  testing::VirtualClock clock_;
  testing::RecordingSound sound_;
  testing::ScriptedRandomness random_;
};

// With a stake of 100000, a win pays 200000, twenty-one pays 250000 and a loss pays 0. In the
// seven-card case, aces count 1: the house holds 1+1, draws 1, 1, 2, 2, 2 up to seven cards
// totalling 10, and stops, so the player's 19 wins.
TEST_F(CardRoomTest, ResultsPayTheirShareOfTheStakeAndSayWhy) {
  const struct {
    const char* what;
    std::initializer_list<int> cards;  // house, house, then as drawn
    std::vector<std::string> moves;
    Money win;
    const char* verdict;
  } cases[] = {
      {"the house goes over 21",
       {kTen, kSix, kJack, kNine, kQueen},
       {"draw", "draw", "stand"},
       200000,
       "Перебор у казино: 26, больше 21. Игрок выиграл 200000."},
      {"twenty-one",
       {kTen, kSix, kJack, kQueen, kAce},
       {"draw", "draw", "draw"},
       250000,
       "Очко: у игрока 21. Игрок выиграл 250000."},
      {"bust",
       {kTen, kSix, kJack, kQueen, kTwo},
       {"draw", "draw", "draw"},
       0,
       "Перебор: у игрока 22, больше 21. Выиграло казино."},
      {"house 20 against 19",
       {kTen, kTen + kSuit, kJack, kNine},
       {"draw", "draw", "stand"},
       0,
       "У казино 20, у игрока 19: у казино больше. Выиграло казино."},
      {"ties go to the house",
       {kTen, kTen + kSuit, kJack, kQueen},
       {"draw", "draw", "stand"},
       0,
       "У казино 20, у игрока 20: при равенстве выигрывает казино."},
      {"the house draws level",
       {kTen, kTwo, kJack, kSix, kSix + kSuit},
       {"draw", "draw", "stand"},
       0,
       "У казино 18, у игрока 16: у казино больше. Выиграло казино."},
      {"seven house cards stay below",
       {kAce, kAce + kSuit, kTen, kNine, kAce + 2 * kSuit, kAce + 3 * kSuit, kTwo, kTwo + kSuit,
        kTwo + 2 * kSuit},
       {"draw", "draw", "stand"},
       200000,
       "У казино семь карт и 10, у игрока 19: у игрока больше. Игрок выиграл 200000."},
  };
  for (const auto& c : cases) {
    CardRoom room = Room(c.cards);
    room.Enter();
    room.Open();
    // Open deals the house's cards only.
    EXPECT_EQ(room.GetView().verdict, "") << c.what << ": nothing is decided yet";
    for (const auto& move : c.moves) move == "draw" ? room.DrawForPlayer() : room.Stand();
    ASSERT_NE(room.GetResult(), CardRoom::Result::Open) << c.what;
    EXPECT_TRUE(room.GetView().exit_enabled) << c.what;
    EXPECT_EQ(room.GetView().verdict, c.verdict) << c.what;
    // Once a result is set, a further draw changes nothing.
    room.DrawForPlayer();  // the deck no longer responds
    room.Exit();
    EXPECT_EQ(store_.ReadInt("Win"), c.win) << c.what;
    // Exit adds the win to WinIgrok1, so it is reset for the next case.
    store_.WriteInt("WinIgrok1", 5);
  }
}

TEST_F(CardRoomTest, TwentyOneHalvesRoundToEven) {
  // Twenty-one pays 2.5 × 30001 = 75002.5, which rounds to the even 75002; WinIgrok1 becomes 5 +
  // 75002.
  store_.WriteInt("Stavka", 30001);
  CardRoom room = Room({kTen, kSix, kJack, kQueen, kAce});
  room.Enter();
  room.Open();
  room.DrawForPlayer();
  room.DrawForPlayer();
  room.DrawForPlayer();
  room.Exit();
  EXPECT_EQ(store_.ReadInt("Win"), 75002);
  EXPECT_EQ(store_.ReadInt("WinIgrok1"), 75007);
}

TEST_F(CardRoomTest, UsedCardsAreDrawnAgain) {
  // The second and third tens are the used card again. The house ends with 10 + 6 = 16, and all
  // four tries play the card sound.
  CardRoom room = Room({kTen, kTen, kTen, kSix});
  room.Enter();
  room.Open();
  EXPECT_EQ(room.HouseTotal(), 16);
  int card_sounds = 0;
  for (const auto& played : sound_.played) card_sounds += played.file == "sound/snd8.wav";
  EXPECT_EQ(card_sounds, 4) << "each try at a used card draws again";
}

TEST_F(CardRoomTest, TheComputerDrawsUntilAheadWithEighteenToTwenty) {
  store_.WriteInt("Gamer", 2);
  store_.WriteFlag("Computer", true);
  // House 10 + 8 = 18. The computer: 10 + 8 = 18 is not above it, so it
  // draws again: an ace, 19, above 18: it stands; the house draws a king.
  CardRoom room = Room({kTen, kEight, kJack, kEight + kSuit, kAce, kKing});
  room.Enter();
  room.Open();
  // Open alone plays the whole visit for the computer. The house's 18 plus a king gives 28, and
  // WinIgrok2 goes from 0 to 200000.
  EXPECT_TRUE(room.Closed()) << "the computer's visit closes by itself";
  EXPECT_EQ(room.PlayerTotal(), 19);
  EXPECT_EQ(room.HouseTotal(), 28);
  EXPECT_EQ(store_.ReadInt("Win"), 200000);
  EXPECT_EQ(store_.ReadInt("WinIgrok2"), 200000);
  EXPECT_EQ(room.GetView().verdict, "Перебор у казино: 28, больше 21. Компьютер выиграл 200000.");
}

TEST_F(CardRoomTest, TheComputerStandsOnNineteenAgainstSeventeen) {
  store_.WriteInt("Gamer", 2);
  store_.WriteFlag("Computer", true);
  // House 10 + 7 = 17. The computer holds 10 + 9 = 19 with two cards and stands; the house draws
  // the third ten and reaches 27.
  CardRoom room = Room({kTen, kSeven, kTen + kSuit, kNine, kTen + 2 * kSuit});
  room.Enter();
  room.Open();
  EXPECT_EQ(room.PlayerTotal(), 19);
  EXPECT_EQ(room.GetView().player.size(), 2u);
  EXPECT_EQ(room.GetView().house.size(), 3u);
  EXPECT_EQ(room.GetView().verdict, "Перебор у казино: 27, больше 21. Компьютер выиграл 200000.");
}

TEST_F(CardRoomTest, PausesAndSilenceComeFromTheStore) {
  {
    CardRoom room = Room({kTen, kSix});
    room.Enter();
    // Enter writes a pause of 3000 when the value is missing. Open's 6000 ms is 3000 for each of
    // the two house cards.
    EXPECT_EQ(store_.ReadInt("Win21speed"), 3000) << "created when missing";
    const auto before = clock_.NowMs();
    room.Open();
    EXPECT_EQ(clock_.NowMs() - before, 6000);
  }
  store_.WriteInt("Win21speed", 0);
  store_.OpenKey(kUserToolsKey, false);
  store_.WriteFlag("Music", true);
  store_.OpenGameStore(false);
  sound_.played.clear();
  CardRoom room = Room({kTen, kSix, kJack, kQueen, kTwo});
  room.Enter();
  const auto before = clock_.NowMs();
  room.Open();
  room.DrawForPlayer();
  room.DrawForPlayer();
  room.DrawForPlayer();
  // A pause of 0 advances no virtual time over a full game.
  EXPECT_EQ(clock_.NowMs(), before);
  EXPECT_TRUE(sound_.played.empty());
}

}  // namespace
}  // namespace kap
