#pragma once

#include <string>

namespace kap::payover {

// The refusal in Russian for an amount to hand over from `cash`, or "" when
// it may be handed over: at least 1, at most the giver's cash.
std::string Refusal(long long amount, int cash);

// The running total handed to the computer, which never wraps round.
int AddToTotal(int total, int amount);

}  // namespace kap::payover
