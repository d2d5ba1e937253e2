#pragma once

#include <array>
#include <random>
#include <string>
#include <vector>

#include "core/seams/randomness.h"

namespace kap::racetrack {

// The cockroach race: five runners, a pick and a stake, an outcome drawn
// from an injected source so a fixed seed gives a fixed race.

struct Runner {
  const char* name;
  int chance;         // percent; the five add up to 100
  int payout_tenths;  // what a winning stake returns, in tenths of the stake
};

inline constexpr int kRunnerCount = 5;
// Each pays a little less than its chance would make fair, as a track does.
inline constexpr std::array<Runner, kRunnerCount> kRunners = {{
    {"Шустрик", 35, 25},
    {"Усач", 25, 35},
    {"Рыжик", 20, 45},
    {"Прусак", 12, 70},
    {"Торпеда", 8, 110},
}};

inline constexpr int kStakeUnit = 100;       // stakes are whole hundreds
inline constexpr int kMaxStake = 1'000'000;  // the track's limit

struct Bet {
  int runner = 0;  // 0..4
  int stake = 0;   // 0: no bet
};

// The refusal in Russian, or "" when the bet may be placed.
std::string Refusal(long long stake, int cash);
// The signed amount the bettor's cash changes by: the winnings above the
// stake when the pick wins, minus the stake otherwise.
int Settle(const Bet& bet, int winner);
// The computer's rule: it backs the favourite with a tenth of its cash in
// whole hundreds (at least 100, at most the track's limit); no bet below 100.
Bet ComputerBet(int cash);

// One race: the winner, and each runner's place on the track (0..1000) at
// every tick until the last one is home. The winner reaches 1000 first.
struct Race {
  int winner = 0;
  std::vector<std::array<int, kRunnerCount>> frames;
};
Race RunRace(Randomness& draws);

// The real source: a Mersenne twister, seeded once; tests give the seed.
class SeededDraws : public Randomness {
 public:
  explicit SeededDraws(unsigned seed) : engine_(seed) {}
  int Uniform(int lo, int hi) override {
    return std::uniform_int_distribution<int>(lo, hi)(engine_);
  }
  void Reseed() override { engine_.seed(std::random_device{}()); }

 private:
  std::mt19937 engine_;
};

}  // namespace kap::racetrack
