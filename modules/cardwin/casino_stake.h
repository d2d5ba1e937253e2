#pragma once

#include <string>
#include <vector>

namespace kap::cardwin {

// The stake is whole thousands, at least one thousand, never above the cash.
inline constexpr int kStakeUnit = 1000;

// The spin box's step: bigger steps for bigger purses, so a few presses
// cover the range.
int StepFor(int cash);
// The largest stake the cash allows (0 when even the smallest does not fit).
int MaxStake(int cash);
// Quick stakes offered as buttons: those of 5000, 10000, 25000, 50000 and
// 100000 that fit, in increasing order.
std::vector<int> Presets(int cash);
// The refusal in Russian for a typed stake, or "" when it may be played.
std::string Refusal(long long stake, int cash);

// The computer's rule: it plays only with more than 50000 in cash, and then
// stakes a tenth of its cash in whole thousands, from 5000 to 50000.
// Returns 0 when it does not play.
int ComputerStake(int cash);

}  // namespace kap::cardwin
