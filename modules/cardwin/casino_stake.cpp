/*
 * Turns a cash amount into the casino's stake choices: the spin step, the largest whole-thousand
 * stake, preset buttons, the refusal text, and the computer's own stake.
 */
#include "modules/cardwin/casino_stake.h"

#include <algorithm>

namespace kap::cardwin {

int StepFor(int cash) {
  if (cash < 50000) return 1000;
  if (cash < 500000) return 5000;
  return 10000;
}

int MaxStake(int cash) {
  // For example, cash 5001 gives 5000.
  return cash < kStakeUnit ? 0 : cash / kStakeUnit * kStakeUnit;
}

std::vector<int> Presets(int cash) {
  std::vector<int> out;
  for (int stake : {5000, 10000, 25000, 50000, 100000}) {
    if (stake <= cash) out.push_back(stake);
  }
  return out;
}

std::string Refusal(long long stake, int cash) {
  if (stake < kStakeUnit) return "Ставка — не меньше 1 000.";
  if (stake > cash) return "Ставка больше Ваших наличных.";
  if (stake % kStakeUnit != 0) return "Ставка — в целых тысячах.";
  return {};
}

int ComputerStake(int cash) {
  if (cash <= 50000) return 0;
  // Cash 129999 gives 12999, truncated to 12000; cash 900000 gives 90000, clamped down to 50000;
  // cash 50001 gives 5000.
  const int tenth = cash / 10 / kStakeUnit * kStakeUnit;
  return std::clamp(tenth, 5000, 50000);
}

}  // namespace kap::cardwin
