/*
 * Validates a swap offer and works out the cash each side ends with. Settle checks the offer with
 * OfferProblem, then moves the price difference from player 1's cash to player 2's. It refuses a
 * result where the payer goes below zero or either total leaves the 32-bit range, and copies the
 * capitals through unchanged.
 */
#include "modules/swapdesk/swap_rule.h"

#include <limits>

namespace kap::swapdesk {

namespace {

bool FitsMoney(std::int64_t value) {
  return value >= std::numeric_limits<std::int32_t>::min() &&
         value <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

std::optional<std::string> OfferProblem(const SwapOffer& offer) {
  if (offer.firm1.empty() || offer.firm2.empty()) return "В предложении не указаны фирмы.";
  if (offer.price1 <= 0 || offer.price2 <= 0 || !FitsMoney(offer.price1) ||
      !FitsMoney(offer.price2)) {
    return "В предложении неверные цены фирм.";
  }
  return std::nullopt;
}

std::variant<Settlement, std::string> Settle(const SwapOffer& offer, const Money& before) {
  if (const auto problem = OfferProblem(offer)) return *problem;
  Settlement s;
  // Example: price1 30000 and price2 50000 give 20000 paid by player 1; swapped prices give
  // -20000, received.
  s.player1_pays = offer.price2 - offer.price1;
  s.after = before;
  s.after.cash1 -= s.player1_pays;
  s.after.cash2 += s.player1_pays;
  if (s.player1_pays > 0 && s.after.cash1 < 0) return std::string("Не хватает денег на доплату.");
  if (s.player1_pays < 0 && s.after.cash2 < 0)
    return std::string("У соперника не хватает денег на доплату.");
  if (!FitsMoney(s.after.cash1) || !FitsMoney(s.after.cash2)) {
    return std::string("Сумма доплаты слишком велика.");
  }
  return s;
}

}  // namespace kap::swapdesk
