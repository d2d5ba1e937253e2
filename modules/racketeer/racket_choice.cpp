/*
 * Applies an answer: sending an existing guard clears the demand and costs that guard; otherwise
 * the demand stands.
 */
#include "modules/racketeer/racket_choice.h"

namespace kap::racketeer {

Racket Settle(Racket asked, Answer answer) {
  if (answer == Answer::SendGuard && asked.guards > 0) return {0, asked.guards - 1};
  return asked;
}

Answer ComputerAnswer(Racket asked) {
  return asked.guards > 0 ? Answer::SendGuard : Answer::Pay;
}

}  // namespace kap::racketeer
