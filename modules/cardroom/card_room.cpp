/*
 * Plays one round of twenty-one against the house, for the user or for the computer. Enter must
 * run first: it fills the deck and reads the settings, and DrawCard only returns a card from a
 * nonzero deck slot. Open deals the house two cards and then either plays the computer's whole
 * hand and closes, or enables the deck and stand controls for the user. DrawForPlayer and Stand
 * drive the hand, HousePlays draws for the house, and PlayerWins or PlayerLoses set `result_`, the
 * verdict and the view. Close then writes the win to the store once.
 */
#include "modules/cardroom/card_room.h"

#include <utility>

namespace kap {

namespace {
constexpr const char* kCardSound = "sound/snd8.wav";
constexpr const char* kLossSound = "sound/oops!.wav";
constexpr const char* kWinSound = "sound/snd20.wav";

std::string Points(int total) {
  return std::to_string(total);
}

// Who plays against the house, as the verdict names them.
struct Side {
  std::string name;  // "Игрок выиграл"
  std::string of;    // "у игрока 21"
};

Side SideOf(bool computer) {
  return computer ? Side{"Компьютер", "компьютера"} : Side{"Игрок", "игрока"};
}

// The house beats or ties the player: ties go to the house.
std::string HouseAhead(int house, int player, const Side& side) {
  const std::string both = "У казино " + Points(house) + ", у " + side.of + " " + Points(player);
  if (house == player) return both + ": при равенстве выигрывает казино.";
  return both + ": у казино больше. Выиграло казино.";
}

std::string Won(Money win, const Side& side) {
  return side.name + " выиграл " + std::to_string(win) + ".";
}
}  // namespace

void CardRoom::Enter() {
  // A full deck, suit by suit: ace 1 to nine, then four cards of 10.
  for (int i = 0; i < 52; ++i) {
    const int rank = i % 13 + 1;
    deck_[i] = rank >= 10 ? 10 : rank;
  }
  computer_ = store_.ReadFlag("Computer");
  // Any stored value other than 2 counts as player 1.
  player_ = store_.ReadInt("Gamer") == 2 ? 2 : 1;
  view_.left = store_.ReadInt("ScreenLeftPos") + 80;
  view_.top = store_.ReadInt("ScreenTopPos") + 106;
  // The order matters: Music is read under the user tools key, so "Computer", "Gamer" and the
  // screen position are read before the switch, and the game store is reopened before "Win21speed"
  // is read.
  store_.OpenKey(kUserToolsKey, false);
  // When this flag is set, Play makes no sound.
  silent_ = store_.ReadFlag("Music");
  store_.OpenGameStore(false);
  // A missing speed is written as 3000 first, so `pause_` is 3000 on a first visit.
  if (!store_.HasValue("Win21speed")) store_.WriteInt("Win21speed", 3000);
  pause_ = store_.ReadInt("Win21speed");
}

void CardRoom::Play(const char* file) {
  if (!silent_) sound_.PlayEffect(file);
}

CardRoom::Card CardRoom::DrawCard() {
  for (;;) {
    // The draw is retried until it hits an unused slot, and the card sound plays on every try,
    // including rejected ones. At most seven house and seven player cards are drawn in a round, so
    // some of the 52 slots stay unused.
    random_.Reseed();
    const int position = random_.Uniform(0, 51);
    Play(kCardSound);
    if (deck_[position] == 0) continue;  // the card is used: draw again
    const Card card{position / 13, position % 13 + 1, deck_[position]};
    deck_[position] = 0;
    return card;
  }
}

void CardRoom::Open() {
  stake_ = store_.ReadInt("Stavka");
  view_.deck_enabled = view_.stand_enabled = false;
  for (int i = 0; i < 2; ++i) {
    const Card card = DrawCard();
    view_.house.push_back(card);
    house_total_ += card.value;
    pacing_.PumpingDelay(pause_);
  }
  // The next house card drawn will be the third.
  house_step_ = 3;
  // On the computer's path, delays stand in for the room's timers.
  if (ComputerPlays()) {
    pacing_.PumpingDelay(600);  // the computer's timer
    ComputerHand();
    // The room's one-second timer closes the dialog once "Выход" is enabled.
    pacing_.PumpingDelay(1000);
    Close();
  } else {
    view_.deck_enabled = view_.stand_enabled = true;
  }
}

void CardRoom::DrawForPlayer() {
  // Draws are ignored once the room is closed, a result is set, or the deck is disabled.
  if (closed_ || result_ != Result::Open || !view_.deck_enabled) return;
  if (view_.player.size() >= 7) return;
  const Card card = DrawCard();
  view_.player.push_back(card);
  player_total_ += card.value;
  const int cards = static_cast<int>(view_.player.size());
  // Stand appears only after the second card, at place 3, and then moves one place per card: three
  // cards put it at place 4.
  if (cards == 2) {
    view_.stand_shown = true;
    view_.stand_place = 3;
  } else if (cards > 2) {
    view_.stand_place = cards + 1;  // 100 pixels on, onto the next place
  }
  if (player_total_ == 21) {
    // Twenty-one: two and a half times the stake, a half going to the even.
    view_.deck_enabled = view_.stand_enabled = false;
    // For example, a stake of 5 gives 25 / 2 = 12.5, which rounds to 12, and a stake of 3 gives
    // 7.5, which rounds to 8.
    const auto win = static_cast<Money>(DivRoundHalfEven(std::int64_t{stake_} * 5, 2));
    const Side side = SideOf(ComputerPlays());
    PlayerWins(win, true, "Очко: у " + side.of + " 21. " + Won(win, side));
  } else if (player_total_ > 21) {
    PlayerLoses("Перебор: у " + SideOf(ComputerPlays()).of + " " + Points(player_total_) +
                ", больше 21. Выиграло казино.");
  } else if (cards == 7) {
    view_.deck_enabled = view_.stand_enabled = false;
    pacing_.PumpingDelay(pause_);
    HousePlays();
  }
}

void CardRoom::Stand() {
  if (closed_ || result_ != Result::Open || !view_.stand_shown || !view_.stand_enabled) return;
  view_.deck_enabled = view_.stand_enabled = false;
  HousePlays();
}

void CardRoom::PlayerLoses(std::string verdict) {
  result_ = Result::PlayerLoses;
  view_.verdict = std::move(verdict);
  Play(kLossSound);
  view_.deck_enabled = view_.stand_enabled = false;
  view_.exit_enabled = true;
  pacing_.PumpingDelay(pause_);
}

void CardRoom::PlayerWins(Money win, bool with_sound, std::string verdict) {
  result_ = Result::PlayerWins;
  view_.verdict = std::move(verdict);
  win_ = win;
  // The banner is the amount shown on a new line.
  view_.banner = "\r\n" + std::to_string(win_);
  if (with_sound) Play(kWinSound);
  view_.banner_shown = true;
  view_.exit_enabled = true;
  pacing_.PumpingDelay(pause_);
}

void CardRoom::HousePlays() {
  const Side side = SideOf(ComputerPlays());
  // While the house still holds only its two dealt cards, it stands if it already matches or beats
  // the player. For example, house 18 against player 17 wins at once.
  if (house_step_ == 3 && house_total_ >= player_total_) {
    PlayerLoses(HouseAhead(house_total_, player_total_, side));
    return;
  }
  // The house draws its third to seventh cards, checking for a bust before checking whether it has
  // reached the player's total.
  for (; house_step_ <= 7; ++house_step_) {
    const Card card = DrawCard();
    view_.house.push_back(card);
    house_total_ += card.value;
    pacing_.PumpingDelay(pause_);
    if (house_total_ > 21) {
      PlayerWins(
          2 * stake_, true,
          "Перебор у казино: " + Points(house_total_) + ", больше 21. " + Won(2 * stake_, side));
      return;
    }
    if (house_total_ >= player_total_) {
      PlayerLoses(HouseAhead(house_total_, player_total_, side));
      return;
    }
  }
  // Seven house cards still below the player.
  PlayerWins(2 * stake_, false,
             "У казино семь карт и " + Points(house_total_) + ", у " + side.of + " " +
                 Points(player_total_) + ": у " + side.of + " больше. " + Won(2 * stake_, side));
}

void CardRoom::ComputerHand() {
  for (;;) {
    pacing_.PumpingDelay(pause_);
    if (result_ != Result::Open) return;
    // The computer stands on 18 to 20 only when it is ahead of the house's current total;
    // otherwise it draws. Holding 18 or more means at least two cards, so Stand is shown.
    if (player_total_ >= 18 && player_total_ <= 20 && player_total_ > house_total_) {
      view_.stand_enabled = true;
      Stand();
      return;
    }
    // Open cleared the deck flag, and DrawForPlayer refuses to draw without it.
    view_.deck_enabled = true;  // the computer clicks the deck itself
    DrawForPlayer();
  }
}

void CardRoom::Exit() {
  if (closed_ || !view_.exit_enabled) return;
  Close();
}

void CardRoom::Close() {
  // Both Exit and the computer path in Open reach this, and `closed_` keeps the store writes to a
  // single time.
  if (closed_) return;
  closed_ = true;
  store_.WriteInt("Win", win_);
  const std::string total = player_ == 1 ? "WinIgrok1" : "WinIgrok2";
  // The per-player running total is summed in 64 bits before WrapMoney. `win_` is then zeroed.
  store_.WriteInt(total, WrapMoney(std::int64_t{store_.ReadInt(total)} + win_));
  win_ = 0;
}

}  // namespace kap
