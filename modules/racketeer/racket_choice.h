#pragma once

namespace kap::racketeer {

// What the game asks ("Obrok", "Protection") and what goes back.
struct Racket {
  int demand = 0;  // "Obrok"
  int guards = 0;  // "Protection"
};

enum class Answer { Pay, SendGuard };

// Pay: the demand stands and the guards stay. Send a guard: nothing is paid
// and one guard fewer comes back. Without a guard only paying is possible.
Racket Settle(Racket asked, Answer answer);

// The computer's rule: it sends a guard whenever it has one.
Answer ComputerAnswer(Racket asked);

}  // namespace kap::racketeer
