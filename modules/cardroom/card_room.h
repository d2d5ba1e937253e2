#pragma once

#include <array>
#include <string>
#include <vector>

#include "bridge/game_store.h"
#include "core/money.h"
#include "core/seams/pacing.h"
#include "core/seams/randomness.h"
#include "core/seams/sound.h"

namespace kap {

// One visit to the card room without widgets: a game of twenty-one between
// the acting player and the house for the stake in the store. A dialog puts
// itself on top; the headless runner presses its buttons directly.
class CardRoom {
 public:
  struct Card {
    int suit = 0;  // 0..3
    int rank = 1;  // 1 ace .. 13 king
    int value = 0;
  };
  enum class Result { Open, PlayerWins, PlayerLoses };

  struct View {
    std::vector<Card> player;  // top row, at most seven
    std::vector<Card> house;   // bottom row, at most seven
    bool deck_enabled = false;
    bool stand_shown = false;
    bool stand_enabled = false;
    int stand_place = 3;  // the place the stand button covers
    bool banner_shown = false;
    std::string banner = "   \r\n75000";
    bool exit_enabled = false;
    // Who won and why, in words; set with the result, before "Выход".
    std::string verdict;
    int left = 0;
    int top = 0;
  };

  CardRoom(GameStore& store, Pacing& pacing, SoundOutput& sound, Randomness& random)
      : store_(store), pacing_(pacing), sound_(sound), random_(random) {}

  // Entry: reads the acting player, the computer flag, the silence setting
  // and the pause (creating "Win21speed" as 3000 when it is missing).
  void Enter();
  // The opening: two house cards; for the computer its whole hand follows
  // and the room closes by itself.
  void Open();

  // A person's buttons.
  void DrawForPlayer();  // the deck
  void Stand();          // the stand button
  void Exit();           // "Выход", once the game of cards is decided

  // Writes "Win" and adds it to the player's total of winnings.
  void Close();

  bool Closed() const { return closed_; }
  Result GetResult() const { return result_; }
  bool ComputerPlays() const { return computer_ && player_ == 2; }
  int PlayerTotal() const { return player_total_; }
  int HouseTotal() const { return house_total_; }
  const View& GetView() const { return view_; }

 private:
  Card DrawCard();
  void Play(const char* file);
  void HousePlays();
  void PlayerLoses(std::string verdict);
  void PlayerWins(Money win, bool with_sound, std::string verdict);
  void ComputerHand();

  GameStore& store_;
  Pacing& pacing_;
  SoundOutput& sound_;
  Randomness& random_;
  std::array<int, 52> deck_{};
  View view_;
  int player_ = 1;
  bool computer_ = false;
  bool silent_ = false;
  int pause_ = 3000;
  Money stake_ = 0;
  int player_total_ = 0;
  int house_total_ = 0;
  int house_step_ = 1;
  Money win_ = 0;
  Result result_ = Result::Open;
  bool closed_ = false;
};

}  // namespace kap
