/*
 * A queued face overrides where the die stopped; otherwise the shown face stands.
 */
#include "testing/scripted_dice.h"

namespace kap::testing {

int ScriptedDice::Settle(DieId die, int shown) {
  auto& queue = queued_[static_cast<int>(die)];
  if (queue.empty()) return shown;
  const int face = queue.front();
  queue.pop_front();
  return face;
}

}  // namespace kap::testing
