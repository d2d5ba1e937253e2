/*
 * Holds the race rules the dialog uses: stake checks, settling, the computer's bet, and drawing a
 * race with all its frames from an injected Randomness.
 */
#include "modules/racetrack/race_model.h"

#include <algorithm>
#include <cstdint>

namespace kap::racetrack {

std::string Refusal(long long stake, int cash) {
  // The checks run in this order. A stake of 150 with cash of 5000 passes three checks and fails
  // the hundreds check. Any stake with cash below 100 gets the cash message.
  if (cash < kStakeUnit) return "Для ставки нужно хотя бы 100 наличными.";
  if (stake < kStakeUnit) return "Ставка — не меньше 100.";
  if (stake > cash) return "Ставка больше Ваших наличных.";
  if (stake > kMaxStake) return "Ставки принимаются до 1 000 000.";
  if (stake % kStakeUnit != 0) return "Ставка — в целых сотнях.";
  return {};
}

int Settle(const Bet& bet, int winner) {
  if (bet.stake <= 0) return 0;
  if (bet.runner != winner) return -bet.stake;
  // The product is taken in 64 bits. A stake of 1000 on runner 3 pays 7000, a gain of 6000.
  const std::int64_t payout = std::int64_t{bet.stake} * kRunners[bet.runner].payout_tenths / 10;
  return static_cast<int>(payout - bet.stake);
}

Bet ComputerBet(int cash) {
  if (cash < kStakeUnit) return {};
  const int tenth = cash / 10 / kStakeUnit * kStakeUnit;
  // Cash of 550 gives a tenth of 0, which is raised to 100. Cash of 2 000 000 000 is capped at 1
  // 000 000.
  return {0, std::clamp(tenth, kStakeUnit, std::min(kMaxStake, cash / kStakeUnit * kStakeUnit))};
}

Race RunRace(Randomness& draws) {
  Race race;
  int roll = draws.Uniform(1, 100);
  for (int i = 0; i < kRunnerCount; ++i) {
    // A roll of 40 skips runner 0 (1 to 35), leaves 5, and lands on runner 1.
    if (roll <= kRunners[i].chance) {
      race.winner = i;
      break;
    }
    roll -= kRunners[i].chance;
  }
  // Each runner covers the track in its own number of ticks, the winner in
  // the fewest, with uneven steps so the field changes places on the way.
  std::array<std::vector<int>, kRunnerCount> steps;
  const int best = draws.Uniform(36, 44);
  int longest = best;
  for (int i = 0; i < kRunnerCount; ++i) {
    const int ticks = i == race.winner ? best : best + draws.Uniform(1, 12);
    longest = std::max(longest, ticks);
    for (int t = 0; t < ticks; ++t) steps[i].push_back(draws.Uniform(1, 6));
  }
  std::array<int, kRunnerCount> total{};
  for (int i = 0; i < kRunnerCount; ++i) {
    for (int s : steps[i]) total[i] += s;
  }
  std::array<int, kRunnerCount> run{};
  for (int t = 0; t < longest; ++t) {
    std::array<int, kRunnerCount> frame{};
    for (int i = 0; i < kRunnerCount; ++i) {
      if (t < static_cast<int>(steps[i].size())) run[i] += steps[i][t];
      // Only a runner's last step shows 1000. The winner has strictly fewer ticks than the others,
      // so it reaches 1000 first.
      frame[i] = t + 1 >= static_cast<int>(steps[i].size()) ? 1000 : run[i] * 999 / total[i];
    }
    race.frames.push_back(frame);
  }
  return race;
}

}  // namespace kap::racetrack
