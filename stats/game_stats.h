#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/game_observer.h"
#include "core/game_state.h"

namespace kap::stats {

// What moved a player's capital during a turn, as the statistics name it.
enum class Cause {
  Purchase,    // firms, branches or shops bought
  Sale,        // firms sold by the player
  ForcedSale,  // firms sold by the rules for a debt
  Loan,
  LoanRepaid,
  CardRoom,
  Race,
  Mafia,
  Surprise,
  Strongbox,
  Rent,      // paid or received for a landing on a firm
  Opponent,  // the other player's turn did it otherwise
  Other,
};
// The cause in words, for the window and the JSON.
const char* CauseWords(Cause cause);

// Both players' figures after one turn; index 1 and 2 (0 unused).
struct TurnFigures {
  int turn = 0;   // 0 is the start, before anyone moved
  int mover = 0;  // whose turn it was (0 for the start)
  int next = 0;   // who got the turn after it
  int die = 0;    // the mover's throw, 0 when the turn had none
  std::array<Money, 3> cash{};
  std::array<Money, 3> capital{};
};

struct CapitalChange {
  int player = 0;
  int turn = 0;
  std::int64_t amount = 0;
  Cause cause = Cause::Other;
};

// Each player's luck over the game; index 1 and 2.
struct Luck {
  std::array<int, 3> throws{};
  std::array<std::int64_t, 3> dice_total{};
  std::array<std::int64_t, 3> rent_paid{};
  std::array<std::int64_t, 3> rent_received{};
  std::array<std::int64_t, 3> side_games{};  // the card room and the race, net cash
  std::array<std::int64_t, 3> surprises{};   // surprises, the mafia and the strongbox, net cash
  // What the throws would total on average (a die shows 3.5).
  double Expected(int player) const { return 3.5 * throws[player]; }
};

// Follows one game through the engine's hand-overs: the figures after every
// turn, what changed the capitals, the luck, and the game at every hand-over
// in the saved-game layout (the positions the chance of winning is played
// out from). A new game or a restored one starts it afresh.
class GameStats : public GameObserver {
 public:
  // With `keep_positions` every hand-over's saved game is kept for playouts.
  explicit GameStats(bool keep_positions = false) : keep_positions_(keep_positions) {}

  void GameStarted(Engine& engine) override;
  void TurnHandedOver(Engine& engine, int player) override;
  void GameFinished(Engine& engine) override;

  const std::vector<TurnFigures>& Turns() const { return turns_; }
  const std::vector<CapitalChange>& Changes() const { return changes_; }
  const Luck& GetLuck() const { return luck_; }
  // The saved-game lines at each turn's hand-over (Turns()[i] for i >= 0).
  const std::vector<std::vector<std::string>>& Positions() const { return positions_; }
  bool Finished() const { return finished_; }
  // Counts the games followed: a consumer of the positions notices a new one.
  int GameNumber() const { return game_number_; }
  int Winner() const { return winner_; }
  // A player's largest capital changes, largest first (by size), at most `count`.
  std::vector<CapitalChange> LargestChanges(int player, std::size_t count = 3) const;

 private:
  void CloseTurn(Engine& engine, int next);

  bool keep_positions_;
  int game_number_ = 0;
  bool running_ = false;
  bool finished_ = false;
  int winner_ = 0;
  int holder_ = 0;               // who has the turn now
  std::int64_t moves_seen_ = 0;  // the engine's move count at the hand-over
  GameState before_{};           // the record at the last hand-over
  std::vector<TurnFigures> turns_;
  std::vector<CapitalChange> changes_;
  Luck luck_;
  std::vector<std::vector<std::string>> positions_;
};

}  // namespace kap::stats
