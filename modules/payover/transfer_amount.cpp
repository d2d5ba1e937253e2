/*
 * Checks a transfer amount against the player's cash, and adds amounts to a running total that
 * stops at INT_MAX.
 */
#include "modules/payover/transfer_amount.h"

#include <cstdint>
#include <limits>

namespace kap::payover {

std::string Refusal(long long amount, int cash) {
  // Having no cash is reported before anything about the amount.
  if (cash < 1) return "У Вас нет наличных для перевода.";
  if (amount < 1) return "Сумма перевода — не меньше 1.";
  if (amount > cash) return "Это больше Ваших наличных.";
  return {};
}

int AddToTotal(int total, int amount) {
  // The sum is taken in 64 bits, so a result above INT_MAX is clamped instead of overflowing.
  const std::int64_t sum = std::int64_t{total} + amount;
  return sum > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                               : static_cast<int>(sum);
}

}  // namespace kap::payover
