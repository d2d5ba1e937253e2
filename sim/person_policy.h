#pragma once

#include "core/action_images.h"
#include "sim/headless_game.h"

namespace kap::sim {

// A simple stand-in for the person playing player 1 in self-play. In order:
//  1. a loan with cash at least 150000 above what is owed: pay it all;
//     with 60000 to 150000 above: pay the desk's minimum part (a fifth of
//     the principal), unless the desk refused that part last time;
//  2. in debt on a plain firm outside a monopoly: sell it; in debt by more
//     than 100000 on a monopoly firm: sell the monopoly;
//  3. cash below 40000 and no loan: take a loan of 200000;
//  4. on a branch firm in the final phase, or on a shop firm below ten
//     shops, with shop cost + 50000 in hand and no loan: open a shop;
//  5. on a plain firm of its own monopoly, no loan, half the price + 50000
//     in hand: build a branch;
//  6. on a free firm with price + 20000 in hand and buying not locked: buy;
//  7. in the final phase, behind in capital with more than 400000 in cash
//     and under ten minutes left: buy time;
//  8. every 25th turn with more than 300000 in cash: hand 5000 over;
//  9. otherwise: throw.
// Before every click the person thinks for 300 ms of virtual time.
// Modules answer with simple defaults: the casino is played with a stake
// of 10000 when the player has more than 50000 (the person draws below 17
// and then stands), the mafia is paid unless a guard saves the money, the
// race returns a draw of -2..2 times 5000, the strongbox gives nothing, and
// the firm exchange is accepted every second time with the money unchanged.
class PersonPolicy {
 public:
  explicit PersonPolicy(HeadlessGame& game);
  // Chooses and runs player 1's next handler; returns the action taken.
  Action PlayTurn();
  static constexpr int kThinkMs = 300;

 private:
  HeadlessGame& game_;
  int turns_ = 0;
  int exchanges_ = 0;
  bool part_refused_ = false;
};

}  // namespace kap::sim
